#include "project/internal/projectconfiguration.h"

#include <QDir>
#include <QFile>

#include "framework/global/settings.h"
#include "framework/global/types/translation.h"

using namespace mg::project;
using loom::Settings;
using loom::Val;
namespace io = loom::io;

namespace {
const std::string MODULE = "project";
const Settings::Key RECENT_LIST(MODULE, "project/recentList");
const Settings::Key USER_PROJECTS_PATH(MODULE, "project/paths/myprojects");
const Settings::Key LAST_OPENED_PROJECTS_PATH(MODULE, "project/paths/lastprojects");
const Settings::Key LAST_SAVED_PROJECTS_PATH(MODULE, "application/paths/lastSavedProjectsPath");
const Settings::Key TEMPORARY_DIR("mg3wrap", "Directories/TempDir");
const Settings::Key LAST_USED_SAVE_LOCATION_TYPE(MODULE, "project/lastUsedSaveLocationType");
const Settings::Key SHOULD_ASK_SAVE_LOCATION_TYPE(MODULE, "project/shouldAskSaveLocationType");
const Settings::Key HOME_PROJECTS_PAGE_VIEW_TYPE(MODULE, "project/homeProjectsPageViewType");
const Settings::Key AUTO_SAVE_ENABLED(MODULE, "project/autoSaveEnabled");
const Settings::Key AUTO_SAVE_INTERVAL(MODULE, "project/autoSaveInterval");

Settings& settings()
{
    return *loom::settingsInstance();
}

// A path setting holding anything but text reads as no path.
io::path_t pathOf(const Val& value)
{
    return value.type() == Val::Type::String ? io::path_t(value.toString()) : io::path_t();
}
} // namespace

void ProjectConfiguration::init()
{
    const io::path_t projects = defaultProjectsFolder();
    settings().registerDefault(USER_PROJECTS_PATH, Val(projects.toStdString()));
    settings().registerDefault(HOME_PROJECTS_PAGE_VIEW_TYPE, Val(0));

    settings().registerDefault(AUTO_SAVE_ENABLED, Val(true));
    settings().valueChanged(AUTO_SAVE_ENABLED).onReceive(this, [this](const Val& value) {
        m_autoSaveEnabledChanged.send(value.toBool());
    });

    settings().registerDefault(SHOULD_ASK_SAVE_LOCATION_TYPE, Val(true));
    settings().registerDefault(LAST_USED_SAVE_LOCATION_TYPE, Val(static_cast<int>(SaveLocationType::Undefined)));
    settings().registerDefault(LAST_SAVED_PROJECTS_PATH, Val(projects.toStdString()));

    settings().registerDefault(AUTO_SAVE_INTERVAL, Val(5));
    settings().valueChanged(AUTO_SAVE_INTERVAL).onReceive(this, [this](const Val& value) {
        m_autoSaveIntervalChanged.send(value.toInt());
    });

    initTempDir();

    const io::path_t userProjects = userProjectsPath();
    if (!userProjects.empty()) {
        QDir().mkpath(userProjects.asQString());
    }
}

void ProjectConfiguration::initTempDir()
{
    const QString folder = m_globalConfiguration()->userAppDataPath().asQString() + "/SessionData";
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
    }
    // Unsaved projects live here: nobody else may read or replace them.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    settings().registerDefault(TEMPORARY_DIR, Val(folder));
    settings().valueChanged(TEMPORARY_DIR).onReceive(this, [this](const Val& value) {
        m_temporaryDirChanged.send(io::path_t(value.toString()));
    });
}

io::path_t ProjectConfiguration::defaultProjectsFolder() const
{
    return io::path_t(m_globalConfiguration()->userDataPath().toStdString() + "/Projects");
}

io::path_t ProjectConfiguration::recentFilesJsonPath() const
{
    return io::joinPath(m_globalConfiguration()->userAppDataPath(), "recent_files.json");
}

loom::ByteArray ProjectConfiguration::legacyRecentListData() const
{
    const std::string text = settings().value(RECENT_LIST).toString();
    return loom::ByteArray(text.data(), text.size());
}

io::path_t ProjectConfiguration::userProjectsPath() const
{
    return pathOf(settings().value(USER_PROJECTS_PATH));
}

void ProjectConfiguration::setUserProjectsPath(const io::path_t& path)
{
    settings().setSharedValue(USER_PROJECTS_PATH, Val(path.toStdString()));
    m_userProjectsPathChanged.send(path);
}

brio::async::Channel<io::path_t> ProjectConfiguration::userProjectsPathChanged() const
{
    return m_userProjectsPathChanged;
}

io::path_t ProjectConfiguration::defaultUserProjectsPath() const
{
    return pathOf(settings().defaultValue(USER_PROJECTS_PATH));
}

io::path_t ProjectConfiguration::lastOpenedProjectsPath() const
{
    return pathOf(settings().value(LAST_OPENED_PROJECTS_PATH));
}

void ProjectConfiguration::setLastOpenedProjectsPath(const io::path_t& path)
{
    settings().setSharedValue(LAST_OPENED_PROJECTS_PATH, Val(path.toStdString()));
}

io::path_t ProjectConfiguration::lastSavedProjectsPath() const
{
    return pathOf(settings().value(LAST_SAVED_PROJECTS_PATH));
}

void ProjectConfiguration::setLastSavedProjectsPath(const io::path_t& path)
{
    settings().setSharedValue(LAST_SAVED_PROJECTS_PATH, Val(path.toStdString()));
}

io::path_t ProjectConfiguration::defaultSavingFilePath(
    const IMarigoldProjectPtr& project, const std::string& addition, const std::string& suffix) const
{
    io::path_t folder;
    std::string fileName;
    std::string fileSuffix = suffix;

    if (project->isNewlyCreated()) {
        folder = lastSavedProjectsPath();
        if (folder.empty()) {
            folder = userProjectsPath();
        }
    } else {
        const io::path_t projectPath = project->path();
        folder = io::path_t(io::directoryPartString(projectPath));
        fileName = io::fileNameOf(projectPath, false).toStdString();
        if (fileSuffix.empty()) {
            fileSuffix = io::fileSuffix(projectPath);
        }
    }

    for (const auto& fallback : { userProjectsPath(), lastSavedProjectsPath(), defaultUserProjectsPath() }) {
        if (!folder.empty()) {
            break;
        }
        folder = fallback;
    }
    if (fileName.empty()) {
        fileName = project->title().toStdString();
    }
    if (fileName.empty()) {
        fileName = loom::translate("project", "Untitled").toStdString();
    }
    if (fileSuffix.empty()) {
        fileSuffix = ".mgp4";
    }
    return io::appendSuffix(io::joinPath(folder, io::path_t(fileName + addition)), fileSuffix);
}

SaveLocationType ProjectConfiguration::lastUsedSaveLocationType() const
{
    return static_cast<SaveLocationType>(settings().value(LAST_USED_SAVE_LOCATION_TYPE).toInt());
}

void ProjectConfiguration::setLastUsedSaveLocationType(SaveLocationType type)
{
    settings().setSharedValue(LAST_USED_SAVE_LOCATION_TYPE, Val(static_cast<int>(type)));
}

bool ProjectConfiguration::shouldAskSaveLocationType() const
{
    return settings().value(SHOULD_ASK_SAVE_LOCATION_TYPE).toBool();
}

void ProjectConfiguration::setShouldAskSaveLocationType(bool shouldAsk)
{
    settings().setSharedValue(SHOULD_ASK_SAVE_LOCATION_TYPE, Val(shouldAsk));
}

io::path_t ProjectConfiguration::temporaryDir() const
{
    return pathOf(settings().value(TEMPORARY_DIR));
}

void ProjectConfiguration::setTemporaryDir(const io::path_t& path)
{
    settings().setSharedValue(TEMPORARY_DIR, Val(path.toStdString()));
}

brio::async::Channel<io::path_t> ProjectConfiguration::temporaryDirChanged() const
{
    return m_temporaryDirChanged;
}

int ProjectConfiguration::homeProjectsPageTabIndex() const
{
    return m_homeProjectsPageTabIndex;
}

void ProjectConfiguration::setHomeProjectsPageTabIndex(int index)
{
    m_homeProjectsPageTabIndex = index;
}

int ProjectConfiguration::homeProjectsPageViewType() const
{
    return settings().value(HOME_PROJECTS_PAGE_VIEW_TYPE).toInt();
}

void ProjectConfiguration::setHomeProjectsPageViewType(int type)
{
    settings().setLocalValue(HOME_PROJECTS_PAGE_VIEW_TYPE, Val(type));
}

bool ProjectConfiguration::isAutoSaveEnabled() const
{
    return settings().value(AUTO_SAVE_ENABLED).toBool();
}

void ProjectConfiguration::setAutoSaveEnabled(bool enabled)
{
    settings().setSharedValue(AUTO_SAVE_ENABLED, Val(enabled));
}

brio::async::Channel<bool> ProjectConfiguration::autoSaveEnabledChanged() const
{
    return m_autoSaveEnabledChanged;
}

int ProjectConfiguration::autoSaveInterval() const
{
    return settings().value(AUTO_SAVE_INTERVAL).toInt();
}

void ProjectConfiguration::setAutoSaveInterval(int minutes)
{
    settings().setSharedValue(AUTO_SAVE_INTERVAL, Val(minutes));
}

brio::async::Channel<int> ProjectConfiguration::autoSaveIntervalChanged() const
{
    return m_autoSaveIntervalChanged;
}
