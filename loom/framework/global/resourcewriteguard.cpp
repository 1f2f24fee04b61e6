#include "resourcewriteguard.h"

using namespace loom;

ResourceWriteGuard::ResourceWriteGuard(
    std::shared_ptr<mi::IMultiWindowsProvider> provider, const std::string& resourceName)
    : m_provider(std::move(provider))
    , m_resourceName(resourceName)
{
    if (m_provider) {
        m_provider->lockResource(m_resourceName);
    }
}

ResourceWriteGuard::~ResourceWriteGuard()
{
    if (m_provider) {
        // Notice first: an instance that reacts by reading waits on the lock until this write is whole.
        m_provider->notifyAboutResourceChanged(m_resourceName);
        m_provider->unlockResource(m_resourceName);
    }
}

ResourceReadGuard::ResourceReadGuard(
    std::shared_ptr<mi::IMultiWindowsProvider> provider, const std::string& resourceName)
    : m_provider(std::move(provider))
    , m_resourceName(resourceName)
{
    if (m_provider) {
        m_provider->lockResource(m_resourceName);
    }
}

ResourceReadGuard::~ResourceReadGuard()
{
    if (m_provider) {
        m_provider->unlockResource(m_resourceName);
    }
}
