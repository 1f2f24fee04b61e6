#include "shortcutsfixture.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "framework/shortcuts/view/shortcutsinstancemodel.h"
#include "framework/shortcuts/view/shortcutsmodel.h"

#include "windowengine.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
QVariantMap autoRepeatMap(std::initializer_list<std::pair<const char*, bool>> entries)
{
    QVariantMap map;
    for (const auto& [key, repeat] : entries) {
        map.insert(key, repeat);
    }
    return map;
}
} // namespace

TEST_F(ShortcutsFixture, InstanceModelPublishesEachSequenceOnceAndFollowsTheRegister)
{
    // A sequence auto-repeats only when every holder allows it; contexts are not filtered.
    const char* records[][4] = {
        { "on-x", "any", "X", "1" },
        { "off-x", "any", "X", "0" },
        { "off-y", "any", "Y", "0" },
        { "on-y", "any", "Y", "1" },
        { "on-z", "project-focused", "Z", "1" },
        { "on-z2", "track-view", "Z", "1" },
    };
    QByteArray file = "<Shortcuts>";
    for (const auto& r : records) {
        module->add(r[0], r[1]);
        file += QByteArray("<SC><key>") + r[0] + "</key><seq>" + r[2] + "</seq><autorepeat>" + r[3]
            + "</autorepeat></SC>";
    }
    module->add("three", "any");
    module->add("none", "any");
    file += "<SC><key>three</key><seq>F1</seq><seq>F2</seq><seq>F3</seq></SC><SC><key>none</key></SC></Shortcuts>";
    writeText(userPath, file);
    registerActions();
    reg->init();

    WindowEngine window(ctx);
    QObject* root = window.create("import QtQml\nimport Loom.Shortcuts\nShortcutsInstanceModel {}");
    ASSERT_TRUE(root);
    auto* model = qobject_cast<ShortcutsInstanceModel*>(root);
    EXPECT_TRUE(model->shortcuts().isEmpty());
    EXPECT_TRUE(model->active()) << "read through to the register before init";

    QSignalSpy changed(model, &ShortcutsInstanceModel::shortcutsChanged);
    QSignalSpy activeChanged(model, &ShortcutsInstanceModel::activeChanged);
    model->init();
    model->init();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model->shortcuts(),
        autoRepeatMap(
            { { "F1", true }, { "F2", true }, { "F3", true }, { "X", false }, { "Y", false }, { "Z", true } }));

    changed.clear();
    ShortcutList list = reg->shortcuts();
    list.remove_if([](const Shortcut& sc) { return sc.action != "three"; });
    ASSERT_TRUE(reg->setShortcuts(list).success());
    EXPECT_EQ(changed.count(), 1) << "a second init adds no second subscription";
    EXPECT_EQ(model->shortcuts(), autoRepeatMap({ { "F1", true }, { "F2", true }, { "F3", true } }));

    changed.clear();
    reg->setActive(false);
    reg->setActive(false);
    EXPECT_EQ(activeChanged.count(), 1);
    EXPECT_FALSE(model->active());
    EXPECT_EQ(changed.count(), 0);

    actions::Actionable client;
    std::vector<std::string> dispatched;
    dispatcher->reg(&client, "three", [&](const actions::ActionCode& c) { dispatched.push_back(c); });
    model->activate("F2");
    EXPECT_EQ(dispatched, std::vector<std::string> { "three" });
}

// The default table in a real window: key presses reach the handler through the live shortcuts, and
// nothing fires while the register is switched off.
TEST_F(ShortcutsFixture, LiveShortcutsOfTheDefaultTableReachTheHandlers)
{
    addDefaultTableActions();
    registerActions();
    reg->init();
    actions::Actionable client;
    std::vector<std::string> dispatched;
    for (const char* code :
        { "file-save", "action://trigger", "action://playback/toggle-play-stop", "action://record/stop" }) {
        dispatcher->reg(&client, code, [&](const actions::ActionCode& c) { dispatched.push_back(c); });
    }

    WindowEngine window(ctx);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.create(
        "import QtQuick\nimport Loom.Shortcuts\n"
        "Window { width: 200; height: 100; visible: true; property alias live: live; Shortcuts { id: live } }"));
    ASSERT_TRUE(quickWindow);
    quickWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(quickWindow));
    QObject* live = quickWindow->property("live").value<QObject*>();
    ASSERT_TRUE(live);

    const auto objects = [live]() {
        std::vector<QPointer<QObject>> list;
        const QQmlListReference ref(live, "objects");
        for (qsizetype i = 0; i < ref.count(); ++i) {
            list.emplace_back(ref.at(i));
        }
        return list;
    };
    auto* model = qobject_cast<ShortcutsInstanceModel*>(live->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    EXPECT_EQ(objects().size(), static_cast<size_t>(model->shortcuts().size()));
    for (const auto& o : objects()) {
        const QString key = o->property("sequence").toString();
        EXPECT_EQ(o->property("autoRepeat").toBool(), model->shortcuts().value(key).toBool()) << key.toStdString();
    }

    struct Press
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* sequence;
    };
    const Press presses[] = {
        { Qt::Key_S, Qt::ControlModifier, "Ctrl+S" },
        { Qt::Key_Space, Qt::NoModifier, "Space" },
    };
    const std::vector<QPointer<QObject>> before = objects();
    for (const bool active : { true, false, true }) {
        reg->setActive(active);
        for (const Press& p : presses) {
            dispatched.clear();
            QTest::keyClick(quickWindow, p.key, p.modifiers);
            // The controller picks one of the records holding the sequence.
            const std::string expected = controller->resolveAction(p.sequence);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(dispatched, active ? std::vector<std::string> { expected } : std::vector<std::string>())
                << p.sequence << " active " << active;
        }
    }
    EXPECT_EQ(objects(), before) << "switching does not rebuild";

    // A change of the register replaces every live shortcut; the old ones are gone.
    reg->reload();
    for (const auto& old : before) {
        ASSERT_FALSE(old.isNull());
        EXPECT_FALSE(old->property("enabled").toBool()) << "off before any new one exists";
    }
    // Deleted on the next turn of an event loop, as in the program.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](const QPointer<QObject>& o) { return o.isNull(); }));
    EXPECT_EQ(objects().size(), static_cast<size_t>(model->shortcuts().size()));
    dispatched.clear();
    QTest::keyClick(quickWindow, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dispatched, std::vector<std::string> { "file-save" });
}

namespace {
QObject* child(QObject* root, const char* name)
{
    QObject* found = root->findChild<QObject*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

QStringList shownTitles(QObject* list, const ShortcutsModel& model)
{
    QStringList titles;
    for (const QVariant& row : list->property("shownRows").toList()) {
        titles << model.data(model.index(row.toInt()), ShortcutsModel::RoleTitle).toString();
    }
    return titles;
}
} // namespace

// The editor page in a real window: it lists the rows, the search filters them in any case, and a
// shortcut typed into the edit dialog reaches the list model.
TEST_F(ShortcutsFixture, PageListsFiltersAndEditsThroughTheDialog)
{
    for (const auto& [code, title] : std::vector<std::pair<const char*, const char*>> {
             { "copy", "&Copy" }, { "paste", "&Paste" }, { "zoom-in", "Zoom in" }, { "untitled", "" } }) {
        module->list.emplace_back(
            code, ui::UiCtxAny, "any", TranslatableString("action", title), TranslatableString("action", ""));
    }
    writeText(userPath, "<Shortcuts><SC><key>copy</key><seq>Ctrl+C</seq></SC></Shortcuts>");
    registerActions();
    reg->init();

    WindowEngine window(ctx);
    QObject* root = window.create("import QtQuick\nimport Loom.Shortcuts\n"
                                  "Window { width: 600; height: 400; visible: true\n"
                                  "  property alias page: page\n"
                                  "  ShortcutsPage { id: page; anchors.fill: parent; shortcutCodeKey: \"  ZOOM \" } }");
    ASSERT_TRUE(root);
    QObject* page = root->property("page").value<QObject*>();
    auto* model = qobject_cast<ShortcutsModel*>(page->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    QObject* list = child(page, "ShortcutsList");
    QObject* top = child(page, "ShortcutsTopPanel");

    // The page opens filtered by the code it was given; blanks and case do not matter.
    EXPECT_EQ(shownTitles(list, *model), QStringList({ "Zoom in" }));
    EXPECT_EQ(child(page, "ShortcutSearchField")->property("text").toString(), "  ZOOM ");
    struct Case
    {
        const char* search;
        QStringList shown;
    };
    const Case cases[] = {
        { "", { "Copy", "Paste", "Zoom in" } }, // never the row without a title
        { "   ", { "Copy", "Paste", "Zoom in" } },
        { "ctrl+c", { "Copy" } },
        { "PASTE", { "Paste" } },
        { "nothing", {} },
    };
    for (const Case& c : cases) {
        QMetaObject::invokeMethod(top, "setSearchText", Q_ARG(QVariant, QString(c.search)));
        EXPECT_EQ(shownTitles(list, *model), c.shown) << c.search;
    }

    // Nothing selected: only import and export can be used.
    QMetaObject::invokeMethod(top, "setSearchText", Q_ARG(QVariant, QString()));
    for (const auto& [name, enabled] : std::vector<std::pair<const char*, bool>> { { "DefineShortcutButton", false },
             { "ClearShortcutsButton", false }, { "ResetButton", false }, { "ImportButton", true },
             { "ExportButton", true } }) {
        EXPECT_EQ(child(page, name)->property("enabled").toBool(), enabled) << name;
    }

    // Select Paste, open the dialog and type Ctrl+C: the dialog warns, Save asks first (no box can be
    // shown here, which counts as a refusal), so Paste keeps nothing; Ctrl+Shift+V is taken at once.
    const int paste = [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->data(model->index(row), ShortcutsModel::RoleTitle) == "Paste") {
                return row;
            }
        }
        return -1;
    }();
    QMetaObject::invokeMethod(list, "selectRow", Q_ARG(QVariant, paste), Q_ARG(QVariant, false));
    EXPECT_TRUE(model->currentShortcut().isValid());
    EXPECT_TRUE(child(page, "DefineShortcutButton")->property("enabled").toBool());
    EXPECT_TRUE(child(page, "ResetButton")->property("enabled").toBool());

    QMetaObject::invokeMethod(page, "startEditCurrentShortcut");
    auto* dialog = qobject_cast<QQuickWindow*>(page->property("dialog").value<QObject*>());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->title(), "Enter shortcut sequence");
    QObject* body = dialog->property("content").value<QObject*>();
    ASSERT_TRUE(body);
    QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(body->property("newShortcutText").toString(), "Ctrl+C");
    EXPECT_EQ(body->property("informationText").toString(), "This shortcut is already assigned to: <b>Copy</b>");
    // Tab is left to navigation: it never changes the sequence.
    QTest::keyClick(dialog, Qt::Key_Tab);
    EXPECT_EQ(body->property("newShortcutText").toString(), "Ctrl+C");

    QMetaObject::invokeMethod(body, "requestActive");
    QTest::keyClick(dialog, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(body->property("newShortcutText").toString(), "Ctrl+Shift+V");
    EXPECT_TRUE(body->property("informationText").toString().isEmpty());
    QMetaObject::invokeMethod(body, "saveRequested");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(model->shortcuts().at(paste).toMap().value("sequence").toString(), "Ctrl+Shift+V");

    // Clear empties the selected row; apply stores the edits in the register.
    QMetaObject::invokeMethod(list, "selectRow", Q_ARG(QVariant, paste), Q_ARG(QVariant, false));
    QMetaObject::invokeMethod(child(page, "ClearShortcutsButton"), "clicked");
    EXPECT_EQ(model->shortcuts().at(paste).toMap().value("sequence").toString(), "");
    QVariant applied;
    QMetaObject::invokeMethod(page, "apply", Q_RETURN_ARG(QVariant, applied));
    EXPECT_TRUE(applied.toBool());
    EXPECT_TRUE(reg->shortcut("paste").sequences.empty());
    EXPECT_EQ(reg->shortcut("copy").sequences, std::vector<std::string> { "Ctrl+C" });
}
