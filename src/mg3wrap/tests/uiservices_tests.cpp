#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include "TranslatableString.h"

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"
#include "framework/global/runtime.h"
#include "framework/interactive/containermeta.h"
#include "framework/interactive/iinteractiveprovider.h"
#include "framework/interactive/interactivemodule.h"
#include "framework/interactive/qmllaunchdata.h"
#include "framework/ui/imainwindow.h"

#include "mg3wrap/internal/mg3basicui.h"
#include "mg3wrap/internal/progressdialog.h"

using namespace mg::mg3;
using loom::IInteractive;

namespace {
void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "mg_mg3wrap_tests";
    static char* argv[] = { name, nullptr };
    loom::runtime::mainThreadId();
    new QApplication(argc, argv);
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout,
        []() { brio::async::threadQueuePool().processMessages(loom::runtime::mainThreadId()); });
    timer->start(1);
}

void spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class TestMainWindow : public loom::ui::IMainWindow
{
public:
    void init(loom::ui::MainWindowBridge*) override { }
    void deinit() override { }
    QWindow* qWindow() const override { return const_cast<QWindow*>(&window); }
    void requestShowOnBack() override { }
    void requestShowOnFront() override { window.requestActivate(); }
    bool isFullScreen() const override { return false; }
    brio::async::Notification isFullScreenChanged() const override { return changed; }
    void toggleFullScreen() override { }
    QScreen* screen() const override { return window.screen(); }

    QWindow window;
    brio::async::Notification changed;
};

// One window with the real interactive service; its dialogs are shown as Qt windows and answered
// with the button the test chooses.
struct Window : public brio::async::Asyncable
{
    explicit Window(uint16_t id)
    {
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = id;
        setup = std::make_unique<loom::interactive::InteractiveContext>(ctx);
        setup->registerServices();
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<loom::ui::IMainWindow>("test", mainWindow);
        provider = ioc->resolve<loom::IInteractiveProvider>("test");
        interactive = ioc->resolve<IInteractive>("test");
        provider->openRequested().subscribe(this, [this](loom::QmlLaunchData* data) {
            params.push_back(data->value("params").toMap());
            const QString objectId = QString("dialog-%1").arg(params.size());
            data->setValue("ret", QVariantMap { { "errcode", 0 } });
            data->setValue("objectId", objectId);
            auto dialog = std::make_shared<QWindow>();
            dialog->show();
            dialogs.push_back(dialog);
            const int button = answer;
            QTimer::singleShot(0, [this, objectId, dialog, button]() {
                provider->onOpen(loom::interactive::ContainerType::QmlDialog, objectId, dialog.get());
                if (button >= 0) {
                    QTimer::singleShot(5, [this, objectId, button]() {
                        provider->onClose(objectId,
                            QVariantMap { { "errcode", 0 }, { "value", QVariantMap { { "buttonId", button } } } });
                    });
                }
            });
        });
    }

    ~Window()
    {
        setup.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    brio::modularity::ContextPtr ctx;
    std::unique_ptr<loom::interactive::InteractiveContext> setup;
    std::shared_ptr<TestMainWindow> mainWindow = std::make_shared<TestMainWindow>();
    std::shared_ptr<loom::IInteractiveProvider> provider;
    std::shared_ptr<IInteractive> interactive;
    std::vector<QVariantMap> params;
    std::vector<std::shared_ptr<QWindow>> dialogs;
    // The button each dialog is closed with; -1 leaves it open.
    int answer = IInteractive::Ok;
};

class TestApplication : public loom::IApplication
{
public:
    loom::String name() const override { return {}; }
    loom::String title() const override { return {}; }
    bool isDevelopmentBuild() const override { return true; }
    loom::Version version() const override { return loom::Version(); }
    loom::Version fullVersion() const override { return loom::Version(); }
    loom::String buildNumber() const override { return {}; }
    loom::String revision() const override { return {}; }
    RunMode runMode() const override { return RunMode::Gui; }
    bool isHeadless() const override { return false; }
    void setup() override { }
    void finish() override { }
    void restart() override { }
    brio::modularity::ContextPtr setupNewContext(const loom::StringList&) override { return nullptr; }
    void destroyContext(const brio::modularity::ContextPtr&) override { }
    int contextCount() const override { return static_cast<int>(windows.size()); }
    std::vector<brio::modularity::ContextPtr> contexts() const override { return windows; }
    void processEvents() override { QCoreApplication::processEvents(); }
    QWindow* focusWindow() const override { return QGuiApplication::focusWindow(); }
    bool notify(QObject*, QEvent*) override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() const override { return {}; }

    std::vector<brio::modularity::ContextPtr> windows;
};

class UiServicesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            loom::interactive::InteractiveModule module;
            module.registerServices();
            module.resolveServices();
        }
    }

    std::shared_ptr<TestApplication> application = std::make_shared<TestApplication>();
    Mg3BasicUI ui { application };
};

TranslatableString text(const char* t)
{
    return TranslatableString::Verbatim(QString::fromUtf8(t));
}

std::vector<int> buttonIds(const QVariantMap& params)
{
    std::vector<int> ids;
    for (const QVariant& b : params.value("customButtons").toList())
        ids.push_back(b.toMap().value("buttonId").toInt());
    for (const QVariant& b : params.value("buttons").toList())
        ids.push_back(b.toInt());
    return ids;
}
} // namespace

TEST_F(UiServicesTest, MessageBoxStylesBecomeTheFrameworksStandardDialogs)
{
    Window window(31);
    Mg3WindowPlacement placement(window.ctx);
    struct Case
    {
        BasicUI::MessageIcon icon;
        BasicUI::MessageButtons buttons;
        bool withCancel;
        int pressed;
        const char* type;
        bool withIcon;
        std::vector<int> shown;
        BasicUI::MessageBoxResult result;
    };
    using BasicUI::MessageBoxResult;
    const std::vector<Case> cases {
        { BasicUI::MessageIcon::Question, BasicUI::MessageButtons::YesNo, true, IInteractive::No, "QUESTION", false,
            { IInteractive::Cancel, IInteractive::Yes, IInteractive::No }, MessageBoxResult::No },
        { BasicUI::MessageIcon::Warning, BasicUI::MessageButtons::Default, false, IInteractive::Ok, "WARNING", true,
            { IInteractive::Ok }, MessageBoxResult::Ok },
        { BasicUI::MessageIcon::Error, BasicUI::MessageButtons::Ok, true, IInteractive::Cancel, "ERROR", true,
            { IInteractive::Cancel, IInteractive::Ok }, MessageBoxResult::Cancel },
        { BasicUI::MessageIcon::None, BasicUI::MessageButtons::YesNo, false, IInteractive::Yes, "INFO", false,
            { IInteractive::Yes, IInteractive::No }, MessageBoxResult::Yes },
        { BasicUI::MessageIcon::Information, BasicUI::MessageButtons::Ok, false, IInteractive::Ok, "INFO", true,
            { IInteractive::Ok }, MessageBoxResult::Ok },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        window.answer = c.pressed;
        BasicUI::MessageBoxOptions options;
        options.parent = &placement;
        options.caption = text("Caption");
        options.icon = c.icon;
        options.buttons = c.buttons;
        options.withCancel = c.withCancel;
        EXPECT_EQ(ui.DoMessageBox(text("Body"), options), c.result);
        ASSERT_FALSE(window.params.empty());
        const QVariantMap& p = window.params.back();
        EXPECT_EQ(p.value("type").toString(), c.type);
        EXPECT_EQ(p.value("withIcon").toBool(), c.withIcon);
        EXPECT_EQ(p.value("contentTitle").toString(), "Caption");
        EXPECT_EQ(p.value("dialogTitle").toString(), "Caption");
        EXPECT_EQ(p.value("text").toString(), "Body");
        EXPECT_EQ(buttonIds(p), c.shown);
    }

    const size_t shown = window.params.size();
    BasicUI::MessageBoxOptions unknownIcon;
    unknownIcon.parent = &placement;
    unknownIcon.icon = static_cast<BasicUI::MessageIcon>(9);
    EXPECT_EQ(ui.DoMessageBox(text("Body"), unknownIcon), BasicUI::MessageBoxResult::None);
    BasicUI::MessageBoxOptions noWindow;
    EXPECT_EQ(ui.DoMessageBox(text("Body"), noWindow), BasicUI::MessageBoxResult::None);
    EXPECT_EQ(window.params.size(), shown);
}

TEST_F(UiServicesTest, ErrorDialogsReturnAtOnceAndProgressGoesToTheFocusedWindow)
{
    Window first(32);
    Window second(33);
    application->windows = { first.ctx, second.ctx };
    first.answer = -1;

    Mg3WindowPlacement placement(first.ctx);
    BasicUI::ErrorDialogOptions options;
    options.log = L"details";
    ui.DoShowErrorDialog(placement, text("Title"), text("Message"), {}, options);
    spinUntil([&] { return !first.params.empty(); });
    ASSERT_EQ(first.params.size(), 1u);
    EXPECT_EQ(first.params[0].value("type").toString(), "ERROR");
    ASSERT_EQ(first.dialogs.size(), 1u);
    EXPECT_TRUE(first.dialogs[0]->isVisible()) << "returned while the dialog stays open";

    EXPECT_EQ(ui.activeContext(), first.ctx) << "no focused main window: the first";
    second.mainWindow->window.show();
    second.mainWindow->window.requestActivate();
    spinUntil([&] { return QGuiApplication::focusWindow() == &second.mainWindow->window; });
    EXPECT_EQ(ui.activeContext(), second.ctx);
}

TEST_F(UiServicesTest, TheBusyIndicatorLetsTheWorkGoOnAndUnusedServicesAnswerNothing)
{
    auto busy = ui.DoMakeGenericProgressDialog(BasicUI::WindowPlacement {}, text("Busy"), text("..."));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(busy->Pulse(), BasicUI::ProgressOutcome::Success);
    EXPECT_EQ(ui.DoChoiceDialog(text("m"), text("t"), {}, {}, text("b"), false), -1);
    EXPECT_FALSE(ui.DoOpenUrl("https://example.org"));
    EXPECT_FALSE(ui.DoIsMainThread());
}

TEST_F(UiServicesTest, ActionsPostedFromWorkerThreadsRunOnTheMainThread)
{
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&] { ui.DoRunLater([&] { ranOn.push_back(std::this_thread::get_id()); }); });
    for (auto& w : workers)
        w.join();
    spinUntil([&] { return ranOn.size() == 8; });
    ASSERT_EQ(ranOn.size(), 8u);
    for (const auto& id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(UiServicesTest, ProgressReportsAreFoldedIntoTwoHundredStepsAndCancelStopsTheWork)
{
    ProgressDialog dialog(nullptr, std::string("Working"));
    brio::async::Asyncable receiver;
    int steps = 0;
    std::set<int64_t> totals;
    dialog.progress().progressChanged().subscribe(&receiver, [&](int64_t, int64_t total, std::string) {
        totals.insert(total);
        ++steps;
    });
    for (uint64_t done = 1; done <= 1'000'000; ++done)
        ASSERT_EQ(dialog.Report(done, 1'000'000), BasicUI::ProgressOutcome::Success);
    EXPECT_EQ(steps, 201) << "0 to 200 of 200";
    EXPECT_EQ(totals, std::set<int64_t> { 200 });
    EXPECT_EQ(dialog.Report(1'000'000, 1'000'000), BasicUI::ProgressOutcome::Success);
    EXPECT_EQ(steps, 201) << "an unchanged step sends nothing";

    loom::Progress task = dialog.progress();
    task.cancel();
    EXPECT_TRUE(dialog.WasCancelled());
    EXPECT_EQ(dialog.Report(1, 2), BasicUI::ProgressOutcome::Cancelled);
    EXPECT_FALSE(task.isStarted()) << "the cancelled task is finished";
    dialog.Restart();
    EXPECT_EQ(dialog.Report(1, 2), BasicUI::ProgressOutcome::Success);
    EXPECT_TRUE(task.isStarted());
}

TEST_F(UiServicesTest, ReportsReenteredFromEventProcessingOnlyCount)
{
    Window window(34);
    window.answer = -1;
    ProgressDialog dialog(window.ctx, std::string("Working"));
    int nested = 0;
    // A timer that fires during the report's event processing and reports again.
    QTimer::singleShot(0, [&] {
        ++nested;
        EXPECT_EQ(dialog.Report(5, 10), BasicUI::ProgressOutcome::Success);
    });
    spinUntil([] { return false; }, 120);
    EXPECT_EQ(dialog.Report(1, 10), BasicUI::ProgressOutcome::Success);
    spinUntil([] { return false; }, 120);
    EXPECT_EQ(dialog.Report(2, 10), BasicUI::ProgressOutcome::Success);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(window.params.size(), 1u) << "one progress page";
}
