#include "globalconfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "brio/logger/log.h"

#include "framework/global/settings.h"

// The installation prefix the build was configured with; the data folder falls back to it.
#ifndef LOOM_INSTALL_PREFIX
#define LOOM_INSTALL_PREFIX "/usr/local"
#endif

using namespace loom;

namespace {
const std::string MODULE_NAME = "global";
const Settings::Key BACKUP_SUBFOLDER(MODULE_NAME, "application/backup/subfolder");
const Settings::Key DEV_MODE_ENABLED(MODULE_NAME, "application/devModeEnabled");
const Settings::Key METRIC_UNIT(MODULE_NAME, "application/metricUnit");
const Settings::Key HIGH_RESOLUTION_TIMERS(MODULE_NAME, "application/highResolutionTimers");

const QString INSTALL_ROOT_PLACEHOLDER = QStringLiteral("${INSTALL_ROOT}");
const QString DATA_FOLDER_NAME = QStringLiteral("marigold4portable-" MG_VERSION_MAJOR_MINOR);

io::path_t writableLocation(QStandardPaths::StandardLocation location)
{
    return io::path_t(QStandardPaths::writableLocation(location));
}
} // namespace

void GlobalConfiguration::init()
{
    const std::shared_ptr<IApplication>& app = m_application.get();
    settingsInstance()->registerDefault(DEV_MODE_ENABLED, Val(app ? app->isDevelopmentBuild() : false));
    settingsInstance()->registerDefault(HIGH_RESOLUTION_TIMERS, Val(false));
}

io::path_t GlobalConfiguration::appBinPath() const
{
    return io::path_t(QCoreApplication::applicationFilePath());
}

io::path_t GlobalConfiguration::appBinDirPath() const
{
    return io::path_t(QCoreApplication::applicationDirPath());
}

io::path_t GlobalConfiguration::appDataPath() const
{
    if (m_appDataPath.empty()) {
        const QString installed = QCoreApplication::applicationDirPath() + "/../share/" + DATA_FOLDER_NAME + "/";
        const QDir dir(installed);
        if (dir.exists()) {
            m_appDataPath = io::path_t(dir.absolutePath() + "/");
        } else {
            m_appDataPath = io::path_t(QString(LOOM_INSTALL_PREFIX "/share/") + DATA_FOLDER_NAME + "//");
        }
    }
    return m_appDataPath;
}

QString GlobalConfiguration::installRoot()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
}

bool GlobalConfiguration::isBundledWithApp(const io::path_t& path) const
{
    if (!io::isAbsolute(path)) {
        return false;
    }

    const QString cleaned = QDir::cleanPath(path.asQString());
    const QString root = installRoot();
    return cleaned == root || cleaned.startsWith(root + "/", Qt::CaseSensitive);
}

io::path_t GlobalConfiguration::toBundledPath(const io::path_t& path) const
{
    IF_ASSERT_FAILED(isBundledWithApp(path))
    {
        return path;
    }

    const QString cleaned = QDir::cleanPath(path.asQString());
    return io::path_t(INSTALL_ROOT_PLACEHOLDER + cleaned.mid(installRoot().size()));
}

bool GlobalConfiguration::isBundledPath(const io::path_t& path) const
{
    return path.asQString().startsWith(INSTALL_ROOT_PLACEHOLDER, Qt::CaseSensitive);
}

io::path_t GlobalConfiguration::fromBundledPath(const io::path_t& path) const
{
    IF_ASSERT_FAILED(isBundledPath(path))
    {
        return path;
    }

    const QString rest = path.asQString().mid(INSTALL_ROOT_PLACEHOLDER.size());
    return io::path_t(QDir::cleanPath(installRoot() + rest));
}

io::path_t GlobalConfiguration::appConfigPath() const
{
    return writableLocation(QStandardPaths::ConfigLocation);
}

io::path_t GlobalConfiguration::userAppDataPath() const
{
    if (m_userAppDataPath.empty()) {
        m_userAppDataPath = writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    return m_userAppDataPath;
}

io::path_t GlobalConfiguration::userBackupPath() const
{
    return io::path_t(settingsInstance()->value(BACKUP_SUBFOLDER).toString());
}

io::path_t GlobalConfiguration::userDataPath() const
{
    static const io::path_t path(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/"
        + QCoreApplication::applicationName());
    return path;
}

io::path_t GlobalConfiguration::homePath() const
{
    static const io::path_t path = writableLocation(QStandardPaths::HomeLocation);
    return path;
}

io::path_t GlobalConfiguration::downloadsPath() const
{
    static const io::path_t path = writableLocation(QStandardPaths::DownloadLocation);
    return path;
}

io::path_t GlobalConfiguration::genericDataPath() const
{
    static const io::path_t path = writableLocation(QStandardPaths::GenericDataLocation);
    return path;
}

bool GlobalConfiguration::devModeEnabled() const
{
    return settingsInstance()->value(DEV_MODE_ENABLED).toBool();
}

void GlobalConfiguration::setDevModeEnabled(bool enabled)
{
    settingsInstance()->setSharedValue(DEV_MODE_ENABLED, Val(enabled));
}

bool GlobalConfiguration::metricUnit() const
{
    return settingsInstance()->value(METRIC_UNIT).toBool();
}

void GlobalConfiguration::setMetricUnit(bool metricUnit)
{
    settingsInstance()->setSharedValue(METRIC_UNIT, Val(metricUnit));
}

std::string GlobalConfiguration::bazaarWebUrl() const
{
    return "https://bazaar.marigold.app/";
}

bool GlobalConfiguration::highResolutionTimers() const
{
    return settingsInstance()->value(HIGH_RESOLUTION_TIMERS).toBool();
}
