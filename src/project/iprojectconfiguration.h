#pragma once

#include <string>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"
#include "framework/global/types/bytearray.h"
#include "project/imarigoldproject.h"
#include "project/types/projecttypes.h"

namespace mg::project {
// The project settings shared by all windows, their default folders and the path a save dialog
// proposes. Main thread. Reads go to the settings store each time, so values changed by another
// instance are seen at the next read.
class IProjectConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(mg::project::IProjectConfiguration)

public:
    virtual ~IProjectConfiguration() = default;

    virtual loom::io::path_t recentFilesJsonPath() const = 0;
    virtual loom::ByteArray legacyRecentListData() const = 0;

    virtual loom::io::path_t userProjectsPath() const = 0;
    virtual void setUserProjectsPath(const loom::io::path_t& path) = 0;
    // Sent by setUserProjectsPath only.
    virtual brio::async::Channel<loom::io::path_t> userProjectsPathChanged() const = 0;
    virtual loom::io::path_t defaultUserProjectsPath() const = 0;

    virtual loom::io::path_t lastOpenedProjectsPath() const = 0;
    virtual void setLastOpenedProjectsPath(const loom::io::path_t& path) = 0;
    virtual loom::io::path_t lastSavedProjectsPath() const = 0;
    virtual void setLastSavedProjectsPath(const loom::io::path_t& path) = 0;

    // The addition goes right after the file name; a suffix given with or without its dot.
    virtual loom::io::path_t defaultSavingFilePath(const IMarigoldProjectPtr& project, const std::string& addition = {},
        const std::string& suffix = {}) const = 0;

    virtual SaveLocationType lastUsedSaveLocationType() const = 0;
    virtual void setLastUsedSaveLocationType(SaveLocationType type) = 0;
    virtual bool shouldAskSaveLocationType() const = 0;
    virtual void setShouldAskSaveLocationType(bool shouldAsk) = 0;

    virtual loom::io::path_t temporaryDir() const = 0;
    virtual void setTemporaryDir(const loom::io::path_t& path) = 0;
    virtual brio::async::Channel<loom::io::path_t> temporaryDirChanged() const = 0;

    // Kept in memory only.
    virtual int homeProjectsPageTabIndex() const = 0;
    virtual void setHomeProjectsPageTabIndex(int index) = 0;
    // Not passed to other instances.
    virtual int homeProjectsPageViewType() const = 0;
    virtual void setHomeProjectsPageViewType(int type) = 0;

    virtual bool isAutoSaveEnabled() const = 0;
    virtual void setAutoSaveEnabled(bool enabled) = 0;
    virtual brio::async::Channel<bool> autoSaveEnabledChanged() const = 0;
    virtual int autoSaveInterval() const = 0;
    virtual void setAutoSaveInterval(int minutes) = 0;
    virtual brio::async::Channel<int> autoSaveIntervalChanged() const = 0;
};
} // namespace mg::project
