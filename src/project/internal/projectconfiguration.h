#pragma once

#include "brio/async/asyncable.h"
#include "brio/modularity/inject.h"

#include "framework/global/iglobalconfiguration.h"
#include "project/iprojectconfiguration.h"

namespace mg::project {
class ProjectConfiguration : public IProjectConfiguration, public brio::async::Asyncable
{
public:
    // Registers the defaults, creates the default folders and follows the settings that others
    // may change. Called once.
    void init();

    loom::io::path_t recentFilesJsonPath() const override;
    loom::ByteArray legacyRecentListData() const override;

    loom::io::path_t userProjectsPath() const override;
    void setUserProjectsPath(const loom::io::path_t& path) override;
    brio::async::Channel<loom::io::path_t> userProjectsPathChanged() const override;
    loom::io::path_t defaultUserProjectsPath() const override;

    loom::io::path_t lastOpenedProjectsPath() const override;
    void setLastOpenedProjectsPath(const loom::io::path_t& path) override;
    loom::io::path_t lastSavedProjectsPath() const override;
    void setLastSavedProjectsPath(const loom::io::path_t& path) override;

    loom::io::path_t defaultSavingFilePath(
        const IMarigoldProjectPtr& project, const std::string& addition, const std::string& suffix) const override;

    SaveLocationType lastUsedSaveLocationType() const override;
    void setLastUsedSaveLocationType(SaveLocationType type) override;
    bool shouldAskSaveLocationType() const override;
    void setShouldAskSaveLocationType(bool shouldAsk) override;

    loom::io::path_t temporaryDir() const override;
    void setTemporaryDir(const loom::io::path_t& path) override;
    brio::async::Channel<loom::io::path_t> temporaryDirChanged() const override;

    int homeProjectsPageTabIndex() const override;
    void setHomeProjectsPageTabIndex(int index) override;
    int homeProjectsPageViewType() const override;
    void setHomeProjectsPageViewType(int type) override;

    bool isAutoSaveEnabled() const override;
    void setAutoSaveEnabled(bool enabled) override;
    brio::async::Channel<bool> autoSaveEnabledChanged() const override;
    int autoSaveInterval() const override;
    void setAutoSaveInterval(int minutes) override;
    brio::async::Channel<int> autoSaveIntervalChanged() const override;

private:
    void initTempDir();
    loom::io::path_t defaultProjectsFolder() const;

    brio::modularity::GlobalInject<loom::IGlobalConfiguration> m_globalConfiguration;

    int m_homeProjectsPageTabIndex = 0;
    brio::async::Channel<loom::io::path_t> m_userProjectsPathChanged;
    brio::async::Channel<loom::io::path_t> m_temporaryDirChanged;
    brio::async::Channel<bool> m_autoSaveEnabledChanged;
    brio::async::Channel<int> m_autoSaveIntervalChanged;
};
} // namespace mg::project
