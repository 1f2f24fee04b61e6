#include "globalmodule.h"

#include <QDate>
#include <QDateTime>

#include "brio/async/asyncconfig.h"
#include "brio/async/threadqueuepool.h"
#include "brio/logger/log.h"
#include "brio/logger/logdest.h"
#include "brio/logger/logline.h"
#include "brio/modularity/ioc.h"
#include "brio/profiler/profiler.h"

#include "framework/global/api/iapiregister.h"
#include "framework/global/api/internal/apiregister.h"
#include "framework/global/api/internal/filesystemapi.h"
#include "framework/global/api/internal/logapi.h"
#include "framework/global/api/internal/processapi.h"
#include "framework/global/idiagnosticspathsregister.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/logremover.h"
#include "framework/global/runtime.h"
#include "framework/global/settings.h"
#include "framework/global/tickerprovider.h"

#include "framework/global/internal/applicationeventcontroller.h"
#include "framework/global/internal/cryptographichash.h"
#include "framework/global/internal/globalconfiguration.h"
#include "framework/global/internal/process.h"
#include "framework/global/internal/systeminfo.h"

using namespace loom;
using brio::modularity::globalIoc;

namespace {
const std::string MODULE_NAME = "global";
constexpr int LOG_AGE_LIMIT_DAYS = 7;
} // namespace

GlobalModule::GlobalModule() = default;

GlobalModule::~GlobalModule() = default;

std::string GlobalModule::moduleName() const
{
    return MODULE_NAME;
}

void GlobalModule::registerServices()
{
    m_configuration = std::make_shared<GlobalConfiguration>();
    m_systemInfo = std::make_shared<SystemInfo>();
    m_tickerProvider = std::make_shared<TickerProvider>();

    auto ioc = globalIoc();
    ioc->registerService<IGlobalConfiguration>(MODULE_NAME, m_configuration);
    ioc->registerService<ISystemInfo>(MODULE_NAME, m_systemInfo);
    ioc->registerService<ICryptographicHash>(MODULE_NAME, std::make_shared<CryptographicHash>());
    ioc->registerService<IProcess>(MODULE_NAME, std::make_shared<Process>());
    ioc->registerService<ITickerProvider>(MODULE_NAME, m_tickerProvider);
    ioc->registerService<api::IApiRegister>(MODULE_NAME, std::make_shared<api::ApiRegister>());

    m_appEventController = std::make_shared<ApplicationEventController>();
    ioc->registerService<IApplicationEventController>(MODULE_NAME, m_appEventController);
    ioc->registerService<io::IFileSystem>(MODULE_NAME, std::make_shared<io::FileSystem>());
}

void GlobalModule::registerScriptApi()
{
    auto apiRegister = globalIoc()->resolve<api::IApiRegister>(MODULE_NAME);
    if (!apiRegister) {
        return;
    }

    apiRegister->regApiCreator(MODULE_NAME, "LoomApi.Log", new api::ApiCreator<api::LogApi>());
    apiRegister->regApiCreator(MODULE_NAME, "api.process", new api::ApiCreator<api::ProcessApi>());
    apiRegister->regApiCreator(MODULE_NAME, "api.filesystem", new api::ApiCreator<api::FileSystemApi>());
}

void GlobalModule::setLoggerLevel(const brio::logger::Level& level)
{
    m_loggerLevel = level;
}

void GlobalModule::onPreInit(const IApplication::RunMode& mode)
{
    runtime::mainThreadId();
    runtime::setThreadName("main");

    settingsInstance()->load();

    brio::logger::Logger* logger = brio::logger::loggerInstance();
    logger->clearDests();

    if (mode == IApplication::RunMode::Gui) {
        logger->addDest(new brio::logger::ConsoleLogDest(
            brio::logger::LogLayout("${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}")));
    }

    const io::path_t logsPath = m_configuration->userAppDataPath() + "/logs";
    if (const auto& fs = m_fileSystem.get()) {
        fs->makePath(logsPath);
    }

    const std::shared_ptr<IApplication> app = globalIoc()->resolve<IApplication>(MODULE_NAME);

    io::path_t logFilePath;
    String logFilePattern;
    if (mode == IApplication::RunMode::AudioPluginRegistration) {
        logFilePath
            = logsPath + "/audiopluginregistration_" + QDate::currentDate().toString("yyMMdd").toStdString() + ".log";
        logFilePattern = String("audiopluginregistration_yyMMdd.log");
    } else {
        const std::string appName = app ? app->name().toStdString() : std::string("Marigold");
        logFilePath = logsPath + "/" + appName + "_"
            + QDateTime::currentDateTime().toString("yyMMdd_HHmmss").toStdString() + ".log";
        logFilePattern = String::fromStdString(appName + "_yyMMdd_HHmmss.log");
    }

    LogRemover::removeLogs(logsPath, LOG_AGE_LIMIT_DAYS, logFilePattern);

    logger->addDest(new brio::logger::FileLogDest(logFilePath.toStdString(),
        brio::logger::LogLayout("${datetime} | ${type|5} | ${thread|15} | ${tag|15} | ${message}")));

    // Still at the default level here, so the path is always in the log.
    LOGI() << "log path: " << logFilePath;

    logger->setLevel(m_loggerLevel.value_or(brio::logger::Normal));

    if (app) {
        LOGI() << "=== Started " << app->title().toStdString() << " " << app->fullVersion().stdText()
               << ", build: " << app->buildNumber().toStdString() << " ===";
    }

    class MyPrinter : public brio::profiler::Profiler::Printer
    {
    public:
        void printDebug(const std::string& str) override
        {
            brio::logger::LogLine(brio::logger::TypeDebug, "Profiler", brio::logger::LogColor::Magenta) << str;
        }

        void printInfo(const std::string& str) override
        {
            brio::logger::LogLine(brio::logger::TypeInfo, "Profiler", brio::logger::LogColor::Magenta) << str;
        }
    };
    brio::profiler::Profiler::instance()->setup(brio::profiler::Profiler::Options(), new MyPrinter());

    // Calls and channel deliveries that other threads queue for the main thread run from its ticks.
    m_tickerProvider->start();
    const std::thread::id mainThread = std::this_thread::get_id();
    m_mainThreadTicker.start(
        1, [mainThread]() { brio::async::threadQueuePool().processMessages(mainThread); }, Ticker::Mode::Repeat);

    if (auto pathsRegister = globalIoc()->resolve<diagnostics::IDiagnosticsPathsRegister>(MODULE_NAME)) {
        pathsRegister->reg("appBinPath", m_configuration->appBinPath());
        pathsRegister->reg("appBinDirPath", m_configuration->appBinDirPath());
        pathsRegister->reg("appDataPath", m_configuration->appDataPath());
        pathsRegister->reg("appConfigPath", m_configuration->appConfigPath());
        pathsRegister->reg("userAppDataPath", m_configuration->userAppDataPath());
        pathsRegister->reg("userBackupPath", m_configuration->userBackupPath());
        pathsRegister->reg("userDataPath", m_configuration->userDataPath());
        pathsRegister->reg("log file", logFilePath);
        pathsRegister->reg("settings file", settingsInstance()->filePath());
    }
}

void GlobalModule::onInit(const IApplication::RunMode&)
{
    m_configuration->init();
    m_systemInfo->init();
}

void GlobalModule::onDeinit()
{
    m_tickerProvider->stop();
    brio::async::asyncShutdownFlag.exchange(true);
}

modularity::IContextSetup* GlobalModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new GlobalContext(ctx);
}
