#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "framework/global/tests/memlog.h"
#include "framework/interactive/widgetdialogadapter.h"

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;
using brio::async::Promise;

namespace {
TestDialog* findTestDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<TestDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Answers the next test dialog once it has entered the stack.
void answerTestDialog(Interactive* service, std::function<void(TestDialog*)> answer)
{
    whenReady([service]() { return findTestDialog() && service->topWindowIsWidget(); },
        [answer]() { answer(findTestDialog()); });
}
} // namespace

TEST_F(InteractiveFixture, TestDialogByUriEndsByEachOfItsWays)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        const char* way;
        std::function<void(TestDialog*)> answer;
        int code;
    };
    const Case cases[] = {
        { "OK", [](TestDialog* d) { d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }, 0 },
        { "Cancel", [](TestDialog* d) { d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click(); }, 3 },
        { "Escape", [](TestDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, 3 },
        { "close button", [](TestDialog* d) { d->close(); }, 3 },
    };
    for (const Case& c : cases) {
        QString shownTitle;
        answerTestDialog(service.get(), [&](TestDialog* d) {
            shownTitle = d->findChild<QLabel*>("labelTestParam")->text();
            EXPECT_EQ(d->property("ioc_context").toInt(), 14);
            EXPECT_EQ(service->topWindow(), d->windowHandle());
            c.answer(d);
        });
        const RetVal<Val> result = service->openSync(UriQuery(std::string("loom://devtools/interactive/testdialog?title='And from its properties'")));
        EXPECT_EQ(result.ret.code(), c.code) << c.way;
        EXPECT_EQ(result.val.type(), Val::Type::Undefined) << c.way;
        EXPECT_EQ(shownTitle, "And from its properties") << c.way;
        EXPECT_TRUE(service->stack().empty()) << c.way;
        EXPECT_FALSE(service->topWindowIsWidget());
        ASSERT_TRUE(waitFor([] { return findTestDialog() == nullptr; }));
    }
}

// Only the dialog's own properties come from the query; "modal" is read by its text form.
TEST_F(InteractiveFixture, WidgetDialogParametersAndModality)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        const char* name;
        UriQuery query;
        Qt::WindowModality modality;
    };
    const Case cases[] = {
        { "absent", UriQuery(TEST_DIALOG), Qt::ApplicationModal },
        { "text true", UriQuery(TEST_DIALOG).withParam("modal", Val("true")), Qt::ApplicationModal },
        { "text false", UriQuery(TEST_DIALOG).withParam("modal", Val("false")), Qt::NonModal },
        { "bool true", UriQuery(TEST_DIALOG).withParam("modal", Val(true)), Qt::ApplicationModal },
        { "bool false", UriQuery(TEST_DIALOG).withParam("modal", Val(false)), Qt::NonModal },
    };
    for (const Case& c : cases) {
        MemLog log;
        Qt::WindowModality modality = Qt::NonModal;
        QString windowTitle;
        QSize size;
        answerTestDialog(service.get(), [&](TestDialog* d) {
            modality = d->windowModality();
            windowTitle = d->windowTitle();
            size = d->size();
            d->accept();
        });
        const UriQuery query = c.query.withParam("windowTitle", Val("Injected")).withParam("minimumWidth", Val(2000));
        EXPECT_TRUE(service->openSync(query).ret.success()) << c.name;
        EXPECT_EQ(modality, c.modality) << c.name;
        EXPECT_EQ(windowTitle, "TestDialog") << c.name;
        EXPECT_LT(size.width(), 2000) << c.name;
        EXPECT_TRUE(log.contains("not the dialog's own property")) << c.name;
    }
}

TEST_F(InteractiveFixture, ClosingAnOpenWidgetDialogResolvesWithCancel)
{
    Watchdog watchdog(provider.get());
    int code = -1;
    brio::async::Asyncable local;
    Promise<Val> dialog = service->open(UriQuery(TEST_DIALOG));
    dialog.onReject(&local, [&](int c, const std::string&) { code = c; });
    ASSERT_TRUE(waitFor([&] { return service->topWindowIsWidget(); }));
    EXPECT_FALSE(shortcutsAllowed(*service));

    MemLog log;
    EXPECT_EQ(service->closeSync(UriQuery(TEST_DIALOG)).code(), 3);
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(shortcutsAllowed(*service));
    // The rejection that follows the Close event finds the dialog gone.
    EXPECT_TRUE(log.contains("Dialog is not opened: "));
}

TEST(WidgetDialogAdapterTest, CallbacksAndEscape)
{
    ensureApp();
    {
        MemLog log;
        WidgetDialogAdapter inert(nullptr);
        EXPECT_TRUE(log.contains("m_dialog"));
    }

    QDialog dialog;
    auto* adapter = new WidgetDialogAdapter(&dialog);
    int shown = 0;
    int hidden = 0;
    dialog.show(); // no callbacks yet: passed on, nothing called
    dialog.hide();
    adapter->onShow([&] { ++shown; }).onHide([&] { ++hidden; });

    dialog.show();
    EXPECT_EQ(shown, 1);
    QTest::keyClick(&dialog, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(hidden, 0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // The Close event, then the rejection (the test's direct key press may reject once more).
    EXPECT_GE(hidden, 2);

    hidden = 0;
    dialog.show();
    EXPECT_EQ(shown, 2);
    dialog.accept();
    EXPECT_EQ(hidden, 1);
}

TEST(TestDialogTest, TitleReplacesTheParameterLabelOnce)
{
    ensureApp();
    TestDialog dialog;
    QSignalSpy spy(&dialog, &TestDialog::titleChanged);
    dialog.setTitle("");
    EXPECT_EQ(dialog.findChild<QLabel*>("labelTestParam")->text(), "Test param");
    EXPECT_EQ(spy.count(), 0);
    dialog.setTitle("Hello");
    dialog.setTitle("Hello");
    EXPECT_EQ(dialog.findChild<QLabel*>("labelTestParam")->text(), "Hello");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(dialog.objectName(), "TestDialog");
}

// The colour dialog switches the window's shortcuts off through the one rule while it is open.
TEST_F(InteractiveFixture, ColourDialogAnswersAndHoldsShortcutsOff)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        bool accept;
        int code;
    };
    for (const Case& c : { Case { true, 0 }, Case { false, 3 } }) {
        brio::async::Asyncable local;
        bool settled = false;
        int code = -1;
        QColor chosen;
        int secondCode = -1;
        bool allowedWhileOpen = true;
        announced.clear();

        Promise<Color> p = service->selectColor(Color(QColor(10, 20, 30, 0)), "Track colour", false);
        p.onResolve(&local, [&](const Color& color) {
            settled = true;
            code = 0;
            chosen = color.toQColor();
        });
        p.onReject(&local, [&](int rejected, const std::string&) {
            settled = true;
            code = rejected;
        });
        service->selectColor(Color(QColor(Qt::red)), "", true).onReject(&local, [&](int rejected, const std::string&) {
            secondCode = rejected;
        });

        QColorDialog* dialog = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible()) {
                    dialog = d;
                }
            }
            return dialog != nullptr && secondCode != -1;
        }));
        EXPECT_EQ(secondCode, 1);
        EXPECT_EQ(dialog->windowTitle(), "Track colour");
        EXPECT_EQ(dialog->currentColor().alpha(), 255);
        EXPECT_TRUE(service->isSelectColorOpened());
        allowedWhileOpen = shortcutsAllowed(*service);
        dialog->setCurrentColor(QColor(40, 50, 60));
        c.accept ? dialog->accept() : dialog->reject();
        ASSERT_TRUE(waitFor([&] { return settled; }));

        EXPECT_FALSE(allowedWhileOpen);
        EXPECT_EQ(code, c.code);
        if (c.accept) {
            EXPECT_EQ(chosen, QColor(40, 50, 60));
        }
        EXPECT_FALSE(service->isSelectColorOpened());
        EXPECT_TRUE(shortcutsAllowed(*service));
        EXPECT_EQ(announced.size(), 2u); // opening and closing: the rule is applied again each time
    }
}

TEST_F(InteractiveFixture, ProgressDialogFollowsTheCallersTask)
{
    Progress task;
    service->showProgress("Exporting", task);
    EXPECT_EQ(provider->lastLaunch.value("uri").toString(), "loom://interactive/progress");
    EXPECT_EQ(provider->lastParams.value("title").toString(), "Exporting");
    EXPECT_TRUE(provider->lastParams.value("progress").value<Progress>() == task);
}

// Giving the focus to a dialog lower in the stack brings that very entry to the top, even among
// dialogs of one class whose windows share a name; the top one keeps its place and its URI is
// announced again.
TEST_F(InteractiveFixture, FocusMovesDialogsInTheStack)
{
    Watchdog watchdog(provider.get());
    std::vector<Promise<Val>> promises;
    for (const char* title : { "A", "B", "C" }) {
        promises.push_back(
            service->open(UriQuery(TEST_DIALOG).withParam("modal", Val("false")).withParam("title", Val(title))));
    }
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 3; }));
    std::map<QString, QWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<TestDialog*>(widget); dialog && dialog->isVisible()) {
            windows[dialog->title()] = dialog->windowHandle();
        }
    }
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows["A"]->objectName(), windows["B"]->objectName());

    for (const char* title : { "B", "A", "C" }) {
        windows[title]->requestActivate();
        EXPECT_TRUE(waitFor([&] { return service->topWindow() == windows[title]; })) << title;
    }
    announced.clear();
    windows["C"]->requestActivate();
    spin(20);
    EXPECT_EQ(service->topWindow(), windows["C"]);
    EXPECT_LE(announced.size(), 1u);

    EXPECT_EQ(service->closeAllDialogsSync().code(), 3);
    EXPECT_TRUE(service->stack().empty());
}
