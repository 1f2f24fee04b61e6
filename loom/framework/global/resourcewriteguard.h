#pragma once

#include <memory>
#include <string>

#include "imultiwindowsprovider.h"

namespace loom {
// Scope of a write to a file that every running instance shares: holds the resource's inter-process lock,
// and on the way out (also on failure) tells the other instances that the resource changed before it
// lets the lock go. Without a provider it does nothing.
class ResourceWriteGuard
{
public:
    ResourceWriteGuard(std::shared_ptr<mi::IMultiWindowsProvider> provider, const std::string& resourceName);
    ~ResourceWriteGuard();

    ResourceWriteGuard(const ResourceWriteGuard&) = delete;
    ResourceWriteGuard& operator=(const ResourceWriteGuard&) = delete;

private:
    std::shared_ptr<mi::IMultiWindowsProvider> m_provider;
    std::string m_resourceName;
};

// The same lock for reading, without the notice.
class ResourceReadGuard
{
public:
    ResourceReadGuard(std::shared_ptr<mi::IMultiWindowsProvider> provider, const std::string& resourceName);
    ~ResourceReadGuard();

    ResourceReadGuard(const ResourceReadGuard&) = delete;
    ResourceReadGuard& operator=(const ResourceReadGuard&) = delete;

private:
    std::shared_ptr<mi::IMultiWindowsProvider> m_provider;
    std::string m_resourceName;
};
} // namespace loom
