#include "multiwindowsmodule.h"

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/global/multiprocessprovider.h"

namespace loom::mi {
void MultiWindowsModule::registerServices()
{
    // Registered before any module reads its settings, so the first read already takes the shared lock.
    m_provider = std::make_shared<MultiProcessProvider>();
    brio::modularity::globalIoc()->registerService<IMultiWindowsProvider>(moduleName(), m_provider);
}

void MultiWindowsModule::onPreInit(const IApplication::RunMode& mode)
{
    // Only GUI instances take part in the exchange; a head-less run keeps the locks but hears no notices.
    if (mode == IApplication::RunMode::Gui && !m_provider->start()) {
        LOGW() << "other instances will not hear of this instance's settings changes";
    }
}
} // namespace loom::mi
