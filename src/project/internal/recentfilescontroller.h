#pragma once

#include "brio/async/asyncable.h"
#include "brio/modularity/inject.h"

#include "framework/global/imultiwindowsprovider.h"
#include "framework/global/io/ifilesystem.h"
#include "project/iprojectconfiguration.h"
#include "project/irecentfilescontroller.h"

namespace mg::project {
// One per process. The list in memory follows recent_files.json; the file is read when the list is
// stale (at start and after another instance announced a change) and written on each change, both under
// the instances' "RECENT_FILES" lock.
class RecentFilesController : public IRecentFilesController, public brio::async::Asyncable
{
public:
    RecentFilesController();
    ~RecentFilesController() override;

    void init();

    const RecentFilesList& recentFilesList() override;
    brio::async::Notification recentFilesListChanged() const override;

    void prependRecentFile(const RecentFile& file) override;
    void replaceRecentFile(const loom::io::path_t& oldPath, const RecentFile& newFile) override;
    void clearRecentFiles() override;

    virtual void onRecentFilePrepended(const RecentFile& file);
    virtual void onRecentFilesCleared();

    // The file's text for a list, and the list a file's text gives (cloud links not filled in).
    static loom::ByteArray serialize(const RecentFilesList& list);
    static RecentFilesList parse(const loom::ByteArray& data, std::string* err = nullptr);

private:
    void loadRecentFilesList();
    void removeNonexistentFiles();
    void saveRecentFilesList();
    void setRecentFilesList(const RecentFilesList& list, bool saveAndNotify);
    void ensureLoaded();

    RecentFilesList m_list;
    bool m_stale = true;
    bool m_ownWrite = false;
    brio::async::Notification m_changed;

    brio::modularity::GlobalInject<IProjectConfiguration> m_configuration;
    brio::modularity::GlobalInject<loom::io::IFileSystem> m_fileSystem;
    brio::modularity::GlobalInject<loom::mi::IMultiWindowsProvider> m_multiWindows;
};
} // namespace mg::project
