#include "project/projectmodule.h"

#include "brio/modularity/ioc.h"

#include "project/internal/projectconfiguration.h"
#include "project/internal/recentfilescontroller.h"
#include "project/internal/thumbnailcreator.h"

using namespace mg::project;

namespace {
const std::string MODULE_NAME = "project";
}

std::string ProjectModule::moduleName() const
{
    return MODULE_NAME;
}

void ProjectModule::registerServices()
{
    m_configuration = std::make_shared<ProjectConfiguration>();
    brio::modularity::globalIoc()->registerService<IProjectConfiguration>(MODULE_NAME, m_configuration);
    m_recentFilesController = std::make_shared<RecentFilesController>();
    brio::modularity::globalIoc()->registerService<IRecentFilesController>(MODULE_NAME, m_recentFilesController);
}

void ProjectModule::onInit(const loom::IApplication::RunMode& /*mode*/)
{
    m_configuration->init();
    m_recentFilesController->init();
}

loom::modularity::IContextSetup* ProjectModule::createContextSetup(const loom::modularity::ContextPtr& ctx)
{
    return new ProjectContext(ctx);
}

ProjectContext::ProjectContext(const loom::modularity::ContextPtr& ctx)
    : loom::modularity::IContextSetup(ctx)
{ }

ProjectContext::~ProjectContext() = default;

void ProjectContext::registerServices()
{
    m_thumbnailCreator = std::make_shared<ThumbnailCreator>();
    if (brio::modularity::ModulesContextIoC* ioc = brio::modularity::contextIoc(iocContext())) {
        ioc->registerService<IThumbnailCreator>(MODULE_NAME, m_thumbnailCreator);
    }
}
