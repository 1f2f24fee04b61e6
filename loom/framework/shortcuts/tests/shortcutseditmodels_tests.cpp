#include "shortcutsfixture.h"

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "framework/global/modularity/qmlioccontext.h"
#include "framework/interactive/internal/interactive.h"
#include "framework/interactive/internal/interactiveuriregister.h"
#include "framework/interactive/tests/fixture.h"

#include "framework/shortcuts/view/editshortcutmodel.h"
#include "framework/shortcuts/view/shortcutsmodel.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
// The models resolve their window through the object they are handed to, as QML would.
template<typename Model>
class InWindow
{
public:
    explicit InWindow(const brio::modularity::ContextPtr& ctx)
        : model(new Model())
    {
        auto* marker = new QmlIoCContext(&engine);
        marker->ctx = ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(marker));
        QQmlEngine::setContextForObject(model.get(), engine.rootContext());
    }

    QQmlEngine engine;
    std::unique_ptr<Model> model;
};

class ShortcutsModelTest : public ShortcutsFixture
{
protected:
    void addAction(const char* code, const char* scCtx, const char* title, const char* description = "")
    {
        module->list.emplace_back(
            code, ui::UiCtxAny, scCtx, TranslatableString("action", title), TranslatableString("action", description));
    }

    int rowOf(const ShortcutsModel& model, const QString& title) const
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), ShortcutsModel::RoleTitle).toString() == title) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return -1;
    }

    static QItemSelection rows(const ShortcutsModel& model, std::initializer_list<int> list)
    {
        QItemSelection selection;
        for (const int row : list) {
            selection.select(model.index(row), model.index(row));
        }
        return selection;
    }

    QString sequenceOf(const ShortcutsModel& model, int row) const
    {
        return model.shortcuts().at(row).toMap().value("sequence").toString();
    }
};
} // namespace

TEST_F(ShortcutsModelTest, RowsListEveryActionThatCanHaveAShortcutSortedByTitle)
{
    addAction("copy", "any", "&Copy");
    addAction("zoom", "any", "Zoom", "Zoom to fit");
    addAction("apple", "any", "apple");
    addAction("off", CTX_DISABLED, "Off");
    addAction("plain", "project-focused", "Plain");
    writeText(userPath,
        "<Shortcuts><SC><key>copy</key><seq>Ctrl+C</seq></SC>"
        "<SC><key>zoom</key><seq>Ctrl+A</seq><seq>Ctrl+B</seq></SC></Shortcuts>");
    registerActions();
    reg->init();

    InWindow<ShortcutsModel> window(ctx);
    ShortcutsModel& model = *window.model;
    model.load();
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row) {
        titles << model.data(model.index(row), ShortcutsModel::RoleTitle).toString();
    }
    EXPECT_EQ(titles, QStringList({ "Copy", "Plain", "Zoom to fit", "apple" }));

    const int copy = rowOf(model, "Copy");
    EXPECT_EQ(model.data(model.index(copy), ShortcutsModel::RoleSearchKey).toString(), "copyCopyCtrl+C");
    const int zoom = rowOf(model, "Zoom to fit");
    EXPECT_EQ(model.data(model.index(zoom), ShortcutsModel::RoleSequence).toString(), "Ctrl+A; Ctrl+B");
    EXPECT_EQ(sequenceOf(model, zoom), "Ctrl+A, Ctrl+B");
    EXPECT_EQ(
        model.data(model.index(zoom), ShortcutsModel::RoleSearchKey).toString(), "zoomZoomZoom to fitCtrl+A; Ctrl+B");
    const QVariantMap plain = model.shortcuts().at(rowOf(model, "Plain")).toMap();
    EXPECT_EQ(plain.value("sequence").toString(), "");
    EXPECT_EQ(plain.value("context").toString(), "project-focused");
    EXPECT_FALSE(model.data(model.index(99), ShortcutsModel::RoleTitle).isValid());
    EXPECT_FALSE(model.data(model.index(copy), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.roleNames().size(), 4);

    // A change of the register reloads the rows, dropping edits not applied.
    model.setSelection(rows(model, { copy }));
    model.applySequenceToCurrentShortcut("F7");
    reg->reload();
    EXPECT_EQ(sequenceOf(model, rowOf(model, "Copy")), "Ctrl+C");
    EXPECT_FALSE(model.currentShortcut().isValid()) << "a reset leaves the old selection pointing nowhere";
}

TEST_F(ShortcutsModelTest, EditsOfSelectedRowsTakeSequencesFromOthers)
{
    addAction("a", "any", "A");
    addAction("b", "any", "B");
    addAction("c", "any", "C");
    writeText(userPath,
        "<Shortcuts><SC><key>a</key><seq>F2</seq></SC>"
        "<SC><key>b</key><seq>Ctrl+K</seq><seq>Ctrl+L</seq></SC>"
        "<SC><key>c</key><std>9</std><seq>Ctrl+K</seq></SC></Shortcuts>");
    registerActions();
    reg->init();
    InWindow<ShortcutsModel> window(ctx);
    ShortcutsModel& model = *window.model;
    model.load();
    QSignalSpy selectionChanged(&model, &ShortcutsModel::selectionChanged);

    model.setSelection(rows(model, { 0 }));
    model.setSelection(rows(model, { 0 }));
    EXPECT_EQ(selectionChanged.count(), 1);
    EXPECT_EQ(model.currentShortcut().toMap().value("title").toString(), "A");

    model.applySequenceToCurrentShortcut("Ctrl+K", 1);
    EXPECT_EQ(sequenceOf(model, 0), "Ctrl+K");
    EXPECT_EQ(sequenceOf(model, 1), "Ctrl+L");
    model.applySequenceToCurrentShortcut("Ctrl+K", 2);
    EXPECT_EQ(sequenceOf(model, 2), "");
    model.applySequenceToCurrentShortcut("", 7);
    EXPECT_EQ(sequenceOf(model, 0), "") << "one empty sequence text";

    // Two ranges: no current row, but clearing acts on both.
    model.setSelection(rows(model, { 0, 2 }));
    EXPECT_FALSE(model.currentShortcut().isValid());
    model.applySequenceToCurrentShortcut("F9");
    EXPECT_EQ(sequenceOf(model, 1), "Ctrl+L");
    model.setSelection(rows(model, { 1 }));
    model.clearSelectedShortcuts();
    EXPECT_EQ(sequenceOf(model, 1), "");

    ASSERT_TRUE(model.apply());
    EXPECT_TRUE(reg->shortcut("b").sequences.empty());
    EXPECT_EQ(reg->shortcut("a").sequences, std::vector<std::string> { "" });
}

// The default table gives file-save Ctrl+S; the others are in the user's file.
TEST_F(ShortcutsModelTest, ResetToDefaultTakesTheDefaultFromOverlappingRowsOnly)
{
    addAction("file-save", "project-focused", "A save");
    addAction("b-any", "any", "B any");
    addAction("c-other", "track-view", "C other");
    addAction("d-same", "project-focused", "D same");
    addAction("e-none", "project-focused", "E none");
    writeText(userPath,
        "<Shortcuts><SC><key>file-save</key><seq>F9</seq></SC>"
        "<SC><key>b-any</key><seq>Ctrl+S</seq></SC>"
        "<SC><key>c-other</key><seq>Ctrl+S</seq></SC>"
        "<SC><key>d-same</key><seq>Ctrl+S</seq><seq>Ctrl+T</seq></SC>"
        "<SC><key>e-none</key><std>9</std><seq>F4</seq></SC></Shortcuts>");
    registerActions();
    reg->init();
    InWindow<ShortcutsModel> window(ctx);
    ShortcutsModel& model = *window.model;
    model.load();

    model.setSelection(rows(model, { rowOf(model, "A save"), rowOf(model, "E none") }));
    model.resetToDefaultSelectedShortcuts();
    EXPECT_EQ(sequenceOf(model, rowOf(model, "A save")), "Ctrl+S");
    EXPECT_EQ(sequenceOf(model, rowOf(model, "B any")), "");
    EXPECT_EQ(sequenceOf(model, rowOf(model, "C other")), "Ctrl+S");
    EXPECT_EQ(sequenceOf(model, rowOf(model, "D same")), "Ctrl+S, Ctrl+T");
    EXPECT_EQ(sequenceOf(model, rowOf(model, "E none")), "") << "no default: emptied";
}

TEST_F(ShortcutsModelTest, ApplyThatCannotWriteKeepsTheEditsAndSaysWhy)
{
    addAction("a", "any", "A");
    registerActions();
    reg->init();
    InWindow<ShortcutsModel> window(ctx);
    ShortcutsModel& model = *window.model;
    model.load();
    model.setSelection(rows(model, { 0 }));
    model.applySequenceToCurrentShortcut("F3");

    ASSERT_TRUE(QDir().mkpath(userPath));
    apptest::LogCapture log;
    EXPECT_FALSE(model.apply());
    EXPECT_TRUE(log.contains("ERROR")) << log.content();
    EXPECT_EQ(sequenceOf(model, 0), "F3");
    EXPECT_TRUE(reg->shortcut("a").sequences.empty());
    QDir(userPath).removeRecursively();
}

namespace {
class EditShortcutModelTest : public ShortcutsFixture
{
protected:
    static QVariantMap object(const char* title, const char* sequence, const char* context)
    {
        return { { "title", title }, { "sequence", sequence }, { "context", context }, { "autoRepeat", true } };
    }
};
} // namespace

TEST_F(EditShortcutModelTest, KeyPressesBecomeOneCombination)
{
    struct Press
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    const Press presses[] = {
        { Qt::Key_Shift, Qt::ShiftModifier, "" },
        { Qt::Key_Control, Qt::ControlModifier, "" },
        { Qt::Key_CapsLock, Qt::NoModifier, "" },
        { Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+S" },
        { Qt::Key_Exclam, Qt::ShiftModifier, "!" },
        { Qt::Key_A, Qt::ShiftModifier, "Shift+A" },
        { Qt::Key_F5, Qt::ShiftModifier, "Shift+F5" },
        { Qt::Key_5, Qt::KeypadModifier, "5" },
        { Qt::Key_Tab, Qt::NoModifier, "Tab" },
        // Shift+Tab arrives as Backtab with Shift, and is a binding of its own.
        { Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab" },
    };
    for (const Press& p : presses) {
        EditShortcutModel model;
        model.inputKey(static_cast<Qt::Key>(p.key), p.modifiers);
        EXPECT_EQ(model.newSequence(), p.expected) << p.expected;
    }

    EditShortcutModel model;
    QSignalSpy changed(&model, &EditShortcutModel::newSequenceChanged);
    model.inputKey(Qt::Key_S, Qt::ControlModifier);
    model.inputKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(changed.count(), 1);
    model.inputKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(model.newSequence(), "Ctrl+D");
}

TEST_F(EditShortcutModelTest, ShiftTabTypedBackRequestsTheDefaultSequence)
{
    EditShortcutModel model;
    const QVariantMap edited = object("Previous panel", "", "any");
    model.load(edited, { edited });
    QSignalSpy requested(&model, &EditShortcutModel::applyNewSequenceRequested);
    model.inputKey(Qt::Key_Backtab, Qt::ShiftModifier);
    model.trySave();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), "Shift+Tab");
}

TEST_F(EditShortcutModelTest, ConflictsComeFromOverlappingContextsOnly)
{
    const QVariantMap edited = object("Edit", "Ctrl+E", "project-focused");
    const QVariantList all { edited, object("Any", "Ctrl+K", "any"), object("Blank", "Ctrl+L", ""),
        object("Same", "F1, Ctrl+M", "project-focused"), object("Other", "Ctrl+N", "track-view"),
        object("", "Ctrl+O", "any") };
    struct Case
    {
        int key;
        const char* warnedTitle;
    };
    const Case cases[] = {
        { Qt::Key_E, nullptr },
        { Qt::Key_K, "Any" },
        { Qt::Key_L, "Blank" },
        { Qt::Key_M, "Same" },
        { Qt::Key_N, nullptr },
        { Qt::Key_O, nullptr },
    };
    EditShortcutModel model;
    for (const Case& c : cases) {
        model.load(edited, all);
        model.inputKey(static_cast<Qt::Key>(c.key), Qt::ControlModifier);
        const QString expected
            = c.warnedTitle ? QString("This shortcut is already assigned to: <b>%1</b>").arg(c.warnedTitle) : QString();
        EXPECT_EQ(model.conflictWarning(), expected) << model.newSequence().toStdString();
    }

    // A holder without a title gives no warning: applied at once, and the other keeps it too.
    QSignalSpy requested(&model, &EditShortcutModel::applyNewSequenceRequested);
    model.trySave();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0), QVariantList({ "Ctrl+O", -1 }));
}

TEST_F(EditShortcutModelTest, SavingWithoutTypingOrAfterClear)
{
    struct Case
    {
        const char* origin;
        bool clear;
        int typed;
        const char* requested;
    };
    const Case cases[] = {
        { "Ctrl+E", false, 0, "" },
        { "", false, 0, nullptr },
        { "Ctrl+E", true, 0, "" },
        { "", true, 0, nullptr },
        { "", true, Qt::Key_J, nullptr },
        { "Ctrl+E", false, Qt::Key_E, nullptr },
        { "Ctrl+E", false, Qt::Key_J, "Ctrl+J" },
    };
    for (const Case& c : cases) {
        EditShortcutModel model;
        QSignalSpy requested(&model, &EditShortcutModel::applyNewSequenceRequested);
        const QVariantMap edited = object("Edit", c.origin, "any");
        model.load(edited, { edited });
        if (c.clear) {
            model.clear();
            EXPECT_TRUE(model.cleared());
            EXPECT_EQ(model.originSequence(), c.origin) << "the origin is only hidden";
        }
        if (c.typed) {
            model.inputKey(static_cast<Qt::Key>(c.typed), Qt::ControlModifier);
        }
        model.trySave();
        if (c.requested) {
            ASSERT_EQ(requested.count(), 1) << c.origin << c.clear << c.typed;
            EXPECT_EQ(requested.at(0), QVariantList({ c.requested, -1 }));
        } else {
            EXPECT_EQ(requested.count(), 0) << c.origin << c.clear << c.typed;
        }
    }
}

// The question goes through the window's interactive service; a box that cannot be shown answers Cancel,
// and a refused reassignment requests nothing while the origin already holds the new text.
TEST_F(EditShortcutModelTest, ReassigningAskedAndRefusedRequestsNothing)
{
    auto interactive = std::make_shared<interactive::Interactive>(ctx);
    brio::modularity::contextIoc(ctx)->registerService<IInteractive>("test", interactive);
    InWindow<EditShortcutModel> window(ctx);
    EditShortcutModel& model = *window.model;
    const QVariantMap edited = object("Edit", "Ctrl+E", "any");
    model.load(edited, { edited, object("Kill", "Ctrl+K", "any") });
    QSignalSpy requested(&model, &EditShortcutModel::applyNewSequenceRequested);
    model.inputKey(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(model.conflictWarning(), "This shortcut is already assigned to: <b>Kill</b>");
    apptest::LogCapture log;
    model.trySave();
    // The failed opening names the box it was asked for.
    for (const char* part : { "type=WARNING", "contentTitle=Reassign shortcut", "withIcon=true", "textFormat=1",
             "text=This shortcut is already assigned to: <b>Kill</b><br><br>Are you sure you want to assign it to "
             "<b>Edit</b> instead?" }) {
        EXPECT_TRUE(log.contains(part)) << part;
    }
    EXPECT_EQ(requested.count(), 0) << "the answer comes later";
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        brio::async::threadQueuePool().drainCurrent();
    }
    EXPECT_EQ(requested.count(), 0);
    EXPECT_EQ(model.originSequence(), "Ctrl+K");
}

// Import and export go through the window's real file dialogs, answered here as the user would.
class ShortcutsFilesTest : public ShortcutsModelTest
{
protected:
    void SetUp() override
    {
        ShortcutsModelTest::SetUp();
        auto registerOfUris = std::make_shared<interactive::InteractiveUriRegister>();
        registerOfUris->registerQmlDialogUri(
            Uri(std::string("loom://interactive/selectfile")), "LoomTest.Dialogs", "SmallDialog");
        brio::modularity::globalIoc()->registerService<interactive::IInteractiveUriRegister>("test", registerOfUris);
        service = std::make_shared<interactive::Interactive>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<IInteractive>("test", service);
        provider = std::make_unique<interactivetest::QmlProvider>(service.get());
        // The service's promises are settled from the main thread's queue, as in the running program.
        drain.setInterval(1);
        QObject::connect(&drain, &QTimer::timeout, [] { brio::async::threadQueuePool().drainCurrent(); });
        drain.start();

        addAction("copy", "any", "&Copy");
        addAction("paste", "any", "&Paste");
        writeText(userPath, "<Shortcuts><SC><key>copy</key><seq>Ctrl+C</seq></SC></Shortcuts>");
        registerActions();
        reg->init();
    }

    void TearDown() override
    {
        drain.stop();
        provider.reset();
        interactivetest::spin(5);
        service.reset();
        ShortcutsModelTest::TearDown();
    }

    // Closes the next file dialog with this path, or cancels it when the path is empty.
    void answerNext(const QString& path)
    {
        const size_t before = service->stack().size();
        const QVariantMap ret = path.isEmpty() ? QVariantMap { { "errcode", 3 } }
                                               : QVariantMap { { "errcode", 0 }, { "value", path } };
        interactivetest::whenReady([this, before] { return service->stack().size() > before; },
            [this, ret] { provider->finish(provider->lastDialog(), ret); });
    }

    std::shared_ptr<interactive::Interactive> service;
    std::unique_ptr<interactivetest::QmlProvider> provider;
    QTimer drain;
    QTemporaryDir dir;
};

TEST_F(ShortcutsFilesTest, ExportWritesTheRegistersListAndImportTakesOnlyAShortcutsFile)
{
    ASSERT_TRUE(dir.isValid());
    InWindow<ShortcutsModel> window(ctx);
    ShortcutsModel& model = *window.model;
    model.load();
    const QString home = QString::fromStdString(
        brio::modularity::globalIoc()->resolve<IGlobalConfiguration>("test")->homePath().toStdString());

    // An edit not applied is not exported: the file holds the register's list.
    model.setSelection(rows(model, { rowOf(model, "Copy") }));
    model.applySequenceToCurrentShortcut("F7");
    const QString exported = dir.filePath("mine.xml");
    answerNext(exported);
    model.exportShortcutsToFile();
    QVariantMap p = provider->lastParams;
    EXPECT_EQ(p.value("title").toString(), "Export shortcuts");
    EXPECT_EQ(p.value("nameFilters").toStringList(), QStringList({ "Marigold shortcuts file (*.xml)" }));
    EXPECT_EQ(p.value("options").toInt(), 0) << "overwriting is confirmed";
    EXPECT_EQ(QUrl(p.value("currentFile").toString()).toLocalFile(), home);
    const QByteArray written = readText(exported);
    EXPECT_TRUE(written.contains("<seq>Ctrl+C</seq>"));
    EXPECT_FALSE(written.contains("F7"));

    // Cancelled dialogs change nothing.
    const QByteArray userBefore = readText(userPath);
    for (const bool importing : { true, false }) {
        answerNext(QString());
        importing ? model.importShortcutsFromFile() : model.exportShortcutsToFile();
        EXPECT_EQ(readText(userPath), userBefore);
    }
    EXPECT_EQ(sequenceOf(model, rowOf(model, "Copy")), "F7") << "no reload";

    // A file that is not a shortcuts file leaves the user's table and the rows, and is logged.
    const QString junk = dir.filePath("junk.xml");
    writeText(junk, "not a shortcuts file");
    {
        apptest::LogCapture log;
        answerNext(junk);
        model.importShortcutsFromFile();
        EXPECT_TRUE(log.contains("not a shortcuts file")) << log.content();
    }
    p = provider->lastParams;
    EXPECT_EQ(p.value("title").toString(), "Import shortcuts");
    EXPECT_EQ(p.value("nameFilters").toStringList(), QStringList({ "Marigold shortcuts file (*.xml)" }));
    EXPECT_EQ(QUrl(p.value("folder").toString()).toLocalFile(), home);
    EXPECT_EQ(readText(userPath), userBefore);
    EXPECT_EQ(sequenceOf(model, rowOf(model, "Copy")), "F7");

    // A real one replaces the user's table and reloads the rows.
    const QString theirs = dir.filePath("theirs.xml");
    writeText(theirs, "<Shortcuts><SC><key>paste</key><seq>Ctrl+V</seq></SC></Shortcuts>");
    answerNext(theirs);
    model.importShortcutsFromFile();
    EXPECT_EQ(readText(userPath), readText(theirs));
    EXPECT_EQ(sequenceOf(model, rowOf(model, "Paste")), "Ctrl+V");
    EXPECT_EQ(sequenceOf(model, rowOf(model, "Copy")), "");
}
