#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace mg::project {
class ThumbnailCreator;
class ProjectConfiguration;
class RecentFilesController;

// Projects.
class ProjectModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerServices() override;
    void onInit(const loom::IApplication::RunMode& mode) override;
    loom::modularity::IContextSetup* createContextSetup(const loom::modularity::ContextPtr& ctx) override;

private:
    std::shared_ptr<ProjectConfiguration> m_configuration;
    std::shared_ptr<RecentFilesController> m_recentFilesController;
};

// The project services of one window.
class ProjectContext : public loom::modularity::IContextSetup
{
public:
    explicit ProjectContext(const loom::modularity::ContextPtr& ctx);
    ~ProjectContext() override;

    void registerServices() override;

private:
    std::shared_ptr<ThumbnailCreator> m_thumbnailCreator;
};
} // namespace mg::project
