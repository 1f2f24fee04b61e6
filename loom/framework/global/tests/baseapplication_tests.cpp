#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include "brio/async/async.h"
#include "brio/async/asyncconfig.h"
#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"
#include "brio/profiler/profiler.h"

#include "framework/global/api/iapiregister.h"
#include "framework/global/iapplicationeventcontroller.h"
#include "framework/global/idiagnosticspathsregister.h"
#include "framework/global/icryptographichash.h"
#include "framework/global/iglobalconfiguration.h"
#include "framework/global/baseapplication.h"
#include "framework/global/io/ifilesystem.h"
#include "framework/global/iprocess.h"
#include "framework/global/isysteminfo.h"
#include "framework/global/itickerprovider.h"

#include "apptestutils.h"

using namespace loom;
using brio::modularity::ContextPtr;
using brio::modularity::globalIoc;

namespace {
// What the application and its modules did, in order; the child prints it for the test to read.
std::vector<std::string> s_journal;

void note(const std::string& entry)
{
    s_journal.push_back(entry);
}

class IProbeService : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IProbeService)
};

class ProbeService : public IProbeService
{
};

// Stands in for the diagnostics module's register.
class PathsRegister : public diagnostics::IDiagnosticsPathsRegister
{
public:
    void reg(const std::string& name, const io::path_t& path) override
    {
        note("path " + name + (path.empty() && name != "userBackupPath" ? " (empty)" : ""));
    }
};

class RecordingContextSetup : public modularity::IContextSetup
{
public:
    RecordingContextSetup(const ContextPtr& ctx, std::string module)
        : modularity::IContextSetup(ctx)
        , m_tag(module + ":ctx" + std::to_string(ctx->id) + ":")
    { }

    void registerServices() override { note(m_tag + "registerServices"); }
    void resolveServices() override { note(m_tag + "resolveServices"); }
    void onPreInit(const IApplication::RunMode&) override { note(m_tag + "onPreInit"); }
    void onInit(const IApplication::RunMode&) override { note(m_tag + "onInit"); }
    void onAllModulesInited(const IApplication::RunMode&) override { note(m_tag + "onAllModulesInited"); }
    void onDeinit() override { note(m_tag + "onDeinit"); }
    void onAllModulesDeinited() override { note(m_tag + "onAllModulesDeinited"); }

private:
    std::string m_tag;
};

// "a" publishes the probe service; "b" looks for it in both service phases.
class RecordingModule : public modularity::IModuleSetup
{
public:
    explicit RecordingModule(std::string name)
        : m_name(std::move(name))
    { }
    ~RecordingModule() override { note(m_name + ":deleted"); }

    std::string moduleName() const override { return m_name; }

    void registerResources() override { note(m_name + ":registerResources"); }
    void registerServices() override
    {
        note(m_name + ":registerServices" + probe());
        if (m_name == "a") {
            globalIoc()->registerService<IProbeService>(m_name, std::make_shared<ProbeService>());
            globalIoc()->registerService<diagnostics::IDiagnosticsPathsRegister>(
                m_name, std::make_shared<PathsRegister>());
        }
    }
    void resolveServices() override { note(m_name + ":resolveServices" + probe()); }
    void registerUiTypes() override { note(m_name + ":registerUiTypes"); }
    void registerScriptApi() override { note(m_name + ":registerScriptApi"); }
    void onPreInit(const IApplication::RunMode&) override { note(m_name + ":onPreInit"); }
    void onInit(const IApplication::RunMode&) override { note(m_name + ":onInit"); }
    void onAllModulesInited(const IApplication::RunMode&) override { note(m_name + ":onAllModulesInited"); }
    void onDeinit() override { note(m_name + ":onDeinit" + (brio::async::isAsyncTerminated() ? " (async down)" : "")); }
    void onAllModulesDeinited() override { note(m_name + ":onAllModulesDeinited"); }
    void onEventLoopStarted() override { note(m_name + ":onEventLoopStarted"); }

    modularity::IContextSetup* createContextSetup(const ContextPtr& ctx) override
    {
        // Only "a" has a part per context.
        return m_name == "a" ? new RecordingContextSetup(ctx, m_name) : nullptr;
    }

private:
    std::string probe() const
    {
        if (m_name != "b") {
            return "";
        }
        return globalIoc()->resolve<IProbeService>("b") ? " (probe found)" : " (probe missing)";
    }

    std::string m_name;
};

class TestApplication : public BaseApplication
{
public:
    using BaseApplication::BaseApplication;

    std::function<void(const ContextPtr&)> onStarted;

protected:
    void beforeContextSetup(const ContextPtr& ctx) override { note("app:beforeContextSetup " + id(ctx)); }
    void startupScenario(const ContextPtr& ctx) override
    {
        note("app:startupScenario " + id(ctx));
        if (onStarted) {
            onStarted(ctx);
        }
    }

private:
    static std::string id(const ContextPtr& ctx) { return std::to_string(ctx->id); }
};

std::string contextIds(const std::vector<ContextPtr>& contexts)
{
    std::string ids;
    for (const ContextPtr& ctx : contexts) {
        ids += (ids.empty() ? "" : ",") + std::to_string(ctx->id);
    }
    return ids;
}

// Sets up an application with modules "b" and "a" (b first, so it looks for a's service too early), opens
// three contexts, destroys the second, quits and finishes. Args: the run mode and "debug" for a log level.
int appRunMain(const QStringList& args)
{
    int argc = 1;
    char arg0[] = "app-run";
    char* argv[] = { arg0, nullptr };
    QCoreApplication::setOrganizationName("MarigoldTests");
    QCoreApplication::setApplicationName("AppRun");
    QApplication qapp(argc, argv);

    auto options = std::make_shared<CmdOptions>();
    options->runMode = static_cast<IApplication::RunMode>(args.value(0).toInt());
    if (args.contains("debug")) {
        options->loggerLevel = brio::logger::Debug;
    }

    auto app = std::make_shared<TestApplication>(options);
    app->addModule(new RecordingModule("b"));
    app->addModule(new RecordingModule("a"));
    app->setup();
    note("setup returned");

    note(std::string("level ") + std::to_string(brio::logger::loggerInstance()->level()));
    note(std::string("headless ") + (app->isHeadless() ? "yes" : "no"));
    bool allServices = globalIoc()->resolve<IApplication>("") == app;
    allServices = allServices && globalIoc()->resolve<IGlobalConfiguration>("");
    allServices = allServices && globalIoc()->resolve<ISystemInfo>("");
    allServices = allServices && globalIoc()->resolve<ICryptographicHash>("");
    allServices = allServices && globalIoc()->resolve<IProcess>("");
    allServices = allServices && globalIoc()->resolve<ITickerProvider>("");
    allServices = allServices && globalIoc()->resolve<IApplicationEventController>("");
    allServices = allServices && globalIoc()->resolve<io::IFileSystem>("");
    note(std::string("services ") + (allServices ? "all" : "missing"));

    if (auto apiRegister = globalIoc()->resolve<api::IApiRegister>("")) {
        for (const char* name : { "LoomApi.Log", "api.process", "api.filesystem" }) {
            const auto [object, owned] = apiRegister->createApi(name, nullptr);
            note(std::string("api ") + name + (object ? " made" : " missing"));
            if (owned) {
                delete object;
            }
        }
    }

    // The main thread's ticker delivers what other threads queue for it.
    struct Receiver : public brio::async::Asyncable
    {
    } receiver;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread([&]() {
        brio::async::Async::call(
            &receiver, []() { note("cross-thread call ran"); }, mainThread);
    }).join();

    brio::profiler::Profiler::print("profiler line");

    const ContextPtr first = app->setupNewContext();
    // Still initialising: refused, and set up normally afterwards.
    app->destroyContext(first);
    app->setupNewContext();
    app->setupNewContext();
    note("contexts " + contextIds(app->contexts()));

    int started = 0;
    app->onStarted = [&](const ContextPtr&) {
        if (++started < 3) {
            return;
        }
        QTimer::singleShot(0, [&]() {
            app->destroyContext(app->contexts().at(1));
            note("after destroy " + contextIds(app->contexts()) + " count " + std::to_string(app->contextCount()));
            QCoreApplication::quit();
        });
    };
    // A quit that never comes fails the test rather than hanging it.
    QTimer::singleShot(30000, []() { QCoreApplication::exit(3); });

    const int code = QApplication::exec();
    note("event loop left");
    app->finish();
    note(std::string("after finish IApplication ") + (globalIoc()->resolve<IApplication>("") ? "kept" : "gone")
        + ", async " + (brio::async::isAsyncTerminated() ? "down" : "up"));

    for (const std::string& entry : s_journal) {
        std::cout << "J:" << entry << std::endl;
    }
    return code;
}

const apptest::ChildRole s_appRun("app-run", appRunMain);

int appRestartMain(const QStringList& args)
{
    // The application restarts with the arguments it was started with: here a shell that leaves a mark.
    const QByteArray mark = ("echo restarted >> " + args.value(0)).toUtf8();
    int argc = 3;
    char sh[] = "/bin/sh";
    char c[] = "-c";
    QByteArray script = mark;
    char* argv[] = { sh, c, script.data(), nullptr };
    QCoreApplication::setOrganizationName("MarigoldTests");
    QCoreApplication::setApplicationName("AppRestart");
    QApplication qapp(argc, argv);

    auto app = std::make_shared<TestApplication>(std::make_shared<CmdOptions>());
    app->setup();
    QTimer::singleShot(0, [&]() { app->restart(); });
    QTimer::singleShot(30000, []() { QCoreApplication::exit(3); });
    const int code = QApplication::exec();
    app->finish();
    return code;
}

const apptest::ChildRole s_appRestart("app-restart", appRestartMain);

std::vector<std::string> journalOf(const QByteArray& output)
{
    std::vector<std::string> journal;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("J:")) {
            journal.push_back(line.mid(2).toStdString());
        }
    }
    return journal;
}

// The entries that start with one of the prefixes, in order.
std::vector<std::string> only(const std::vector<std::string>& journal, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> result;
    for (const std::string& entry : journal) {
        for (const std::string& prefix : prefixes) {
            if (entry.rfind(prefix, 0) == 0) {
                result.push_back(entry);
                break;
            }
        }
    }
    return result;
}

QString logName(const QString& prefix, int daysAgo, const QString& suffix)
{
    return prefix + QDate::currentDate().addDays(-daysAgo).toString("yyMMdd") + suffix;
}
} // namespace

class BaseApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::ensureApp();
        m_home = apptest::makeTempDir("app-run");
        m_logsDir = m_home + "/.local/share/MarigoldTests/AppRun/logs";
    }

    QString m_home;
    QString m_logsDir;
};

TEST_F(BaseApplicationTest, RunsThePhasesInOrderLogsToItsFileAndFinishes)
{
    // Old logs of both naming schemes go, younger ones and names without a date stay.
    QDir().mkpath(m_logsDir);
    const QStringList removed
        = { logName("Marigold_", 7, "_101010.log"), logName("audiopluginregistration_", 30, ".log") };
    const QStringList kept = { logName("Marigold_", 6, "_101010.log"), "Marigold.log", "Marigold_241301_000000.log",
        "Marigold_000101_000000.log", logName("notes_", 30, ".txt") };
    for (const QString& name : removed + kept) {
        QFile file(m_logsDir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const apptest::ChildResult result = apptest::runChild("app-run", { "0" }, m_home);
    ASSERT_FALSE(result.crashed) << result.output.toStdString();
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    std::vector<std::string> journal = journalOf(result.output);

    const std::vector<std::string> setup = {
        "b:registerResources",
        "b:registerServices (probe missing)",
        "a:registerResources",
        "a:registerServices",
        "b:registerUiTypes",
        "b:resolveServices (probe found)",
        "b:registerScriptApi",
        "a:registerUiTypes",
        "a:resolveServices",
        "a:registerScriptApi",
        "b:onPreInit",
        "a:onPreInit",
        "b:onInit",
        "a:onInit",
        "b:onAllModulesInited",
        "a:onAllModulesInited",
        "setup returned",
    };
    // The global module's phases run before the listed modules': its pre-initialisation registers the paths.
    const auto paths = std::find(journal.begin(), journal.end(), "path appBinPath");
    const auto firstPreInit = std::find(journal.begin(), journal.end(), "b:onPreInit");
    EXPECT_LT(paths, firstPreInit);
    EXPECT_EQ(only(journal, { "path " }),
        (std::vector<std::string> { "path appBinPath", "path appBinDirPath", "path appDataPath", "path appConfigPath",
            "path userAppDataPath", "path userBackupPath", "path userDataPath", "path log file",
            "path settings file" }));
    journal.erase(
        std::remove_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("path ", 0) == 0; }),
        journal.end());
    const std::vector<std::string> setupPart(journal.begin(), journal.begin() + std::min(journal.size(), setup.size()));
    EXPECT_EQ(setupPart, setup);

    EXPECT_EQ(only(journal, { "level", "headless", "services", "contexts" }),
        (std::vector<std::string> { "level 1", "headless no", "services all", "contexts 1,2,3" }));

    // Each context over three turns of the event loop; the first one was not destroyed while initialising.
    EXPECT_EQ(only(journal, { "app:", "a:ctx1:", "b:onEventLoopStarted", "a:onEventLoopStarted" }),
        (std::vector<std::string> {
            "b:onEventLoopStarted",
            "a:onEventLoopStarted",
            "app:beforeContextSetup 1",
            "app:beforeContextSetup 2",
            "app:beforeContextSetup 3",
            "a:ctx1:registerServices",
            "a:ctx1:resolveServices",
            "a:ctx1:onPreInit",
            "a:ctx1:onInit",
            "a:ctx1:onAllModulesInited",
            "app:startupScenario 1",
            "app:startupScenario 2",
            "app:startupScenario 3",
            "a:ctx1:onDeinit",
            "a:ctx1:onAllModulesDeinited",
        }));
    EXPECT_EQ(only(journal, { "after destroy" }), std::vector<std::string> { "after destroy 1,3 count 2" });
    EXPECT_EQ(only(journal, { "cross-thread" }), std::vector<std::string> { "cross-thread call ran" });

    // Finish: the remaining contexts, then the modules in list order (the global one comes last).
    const std::vector<std::string> finish = {
        "event loop left",
        "a:ctx1:onDeinit",
        "a:ctx1:onAllModulesDeinited",
        "a:ctx3:onDeinit",
        "a:ctx3:onAllModulesDeinited",
        "b:onDeinit",
        "a:onDeinit",
        "b:onAllModulesDeinited",
        "a:onAllModulesDeinited",
        "b:deleted",
        "a:deleted",
        "after finish IApplication gone, async down",
    };
    journal.erase(std::remove(journal.begin(), journal.end(), "cross-thread call ran"), journal.end());
    const auto finishStart = std::find(journal.begin(), journal.end(), "event loop left");
    EXPECT_EQ(std::vector<std::string>(finishStart, journal.end()), finish);

    // The log file of this start, named by the application and the start time.
    const QStringList logs = QDir(m_logsDir).entryList({ "Marigold_*.log" }, QDir::Files);
    QString logFile;
    for (const QString& name : logs) {
        if (!kept.contains(name)) {
            logFile = m_logsDir + "/" + name;
        }
    }
    ASSERT_FALSE(logFile.isEmpty()) << logs.join(", ").toStdString();
    EXPECT_TRUE(QRegularExpression("^Marigold_\\d{6}_\\d{6}\\.log$").match(QFileInfo(logFile).fileName()).hasMatch());
    const std::string log = apptest::readTextFile(logFile);
    EXPECT_NE(log.find("log path: " + logFile.toStdString()), std::string::npos) << log;
    EXPECT_NE(log.find("=== Started Marigold " MG_VERSION ", build: 263060742 ==="), std::string::npos) << log;
    EXPECT_NE(log.find("| Profiler        | profiler line"), std::string::npos) << log;
    EXPECT_NE(log.find("Creating new context with id: 3"), std::string::npos);
    EXPECT_NE(log.find("Destroying context with id: 2"), std::string::npos);
    EXPECT_NE(log.find("ASSERT FAILED:    !it->initializing"), std::string::npos);

    for (const QString& name : removed) {
        EXPECT_FALSE(QFile::exists(m_logsDir + "/" + name)) << name.toStdString();
    }
    for (const QString& name : kept) {
        EXPECT_TRUE(QFile::exists(m_logsDir + "/" + name)) << name.toStdString();
    }
}

TEST_F(BaseApplicationTest, PluginRegistrationModeLogsToOneFilePerDayWithTheLevelAsked)
{
    const QString dayLog = m_logsDir + "/audiopluginregistration_" + QDate::currentDate().toString("yyMMdd") + ".log";

    for (int run = 0; run < 2; ++run) {
        const apptest::ChildResult result = apptest::runChild("app-run", { "2", "debug" }, m_home);
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        const std::vector<std::string> journal = journalOf(result.output);
        EXPECT_EQ(only(journal, { "level", "headless" }), (std::vector<std::string> { "level 2", "headless yes" }));
        // Nothing on the console in this mode.
        EXPECT_EQ(result.output.indexOf("=== Started"), -1);
    }

    const std::string log = apptest::readTextFile(dayLog);
    size_t starts = 0;
    for (size_t pos = log.find("=== Started"); pos != std::string::npos; pos = log.find("=== Started", pos + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, 2u) << "the second run of the day appends to the same file";
    EXPECT_TRUE(QDir(m_logsDir).entryList({ "Marigold_*.log" }, QDir::Files).isEmpty());
}

TEST_F(BaseApplicationTest, RestartStartsTheProgramAgainWithItsArguments)
{
    const QString mark = m_home + "/restarted.txt";
    const apptest::ChildResult result = apptest::runChild("app-restart", { mark }, m_home);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(mark) && timer.elapsed() < 10000) {
        QThread::msleep(20);
    }
    QThread::msleep(100);
    EXPECT_EQ(apptest::readTextFile(mark), "restarted\n");
}
