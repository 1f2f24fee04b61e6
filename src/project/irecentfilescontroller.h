#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "project/types/recentfile.h"

namespace mg::project {
// The recently opened and saved project files, shared by every running instance through one file.
// Main thread.
class IRecentFilesController : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IRecentFilesProvider)

public:
    virtual ~IRecentFilesController() = default;

    // Entries whose file is gone are dropped before the list is handed out.
    virtual const RecentFilesList& recentFilesList() = 0;
    // After each change written here and each change announced by another instance; not after a load.
    virtual brio::async::Notification recentFilesListChanged() const = 0;

    virtual void prependRecentFile(const RecentFile& file) = 0;
    virtual void replaceRecentFile(const loom::io::path_t& oldPath, const RecentFile& newFile) = 0;
    virtual void clearRecentFiles() = 0;
};
} // namespace mg::project
