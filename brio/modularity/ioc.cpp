#include "brio/modularity/ioc.h"

#include <iostream>
#include <vector>

#include "brio/logger/logger.h"

namespace brio::modularity {
ModulesIoCBase::ModulesIoCBase()
    : m_alive(std::make_shared<bool>(true))
{ }

ModulesIoCBase::~ModulesIoCBase()
{
    reset();
    m_alive.reset();
}

void ModulesIoCBase::registerService(
    const std::string& module, const InterfaceInfo& info, std::shared_ptr<IModuleInterface> service)
{
    if (!service) {
        return;
    }

    std::lock_guard lock(m_mutex);
    auto it = m_services.find(info.id);
    if (it == m_services.end()) {
        ServiceEntry entry;
        entry.module = module;
        entry.service = std::move(service);
        m_services.emplace(info.id, std::move(entry));
        return;
    }

    std::cerr << module << ": double register:" << info.id << ", first register in" << it->second.module << std::endl;
}

std::shared_ptr<IModuleInterface> ModulesIoCBase::resolveService(const InterfaceInfo& info) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_services.find(info.id);
    if (it == m_services.end()) {
        return nullptr;
    }
    return it->second.service;
}

int ModulesIoCBase::subscribe(const InterfaceInfo& info, const Callback& callback)
{
    std::lock_guard lock(m_mutex);
    auto it = m_services.find(info.id);
    if (it == m_services.end()) {
        return -1;
    }
    ServiceEntry& entry = it->second;
    const int id = ++entry.lastSubscriberId;
    entry.subscribers.emplace(id, callback);
    return id;
}

void ModulesIoCBase::unsubscribe(std::string_view interfaceId, int subscriberId)
{
    std::lock_guard lock(m_mutex);
    auto it = m_services.find(interfaceId);
    if (it != m_services.end()) {
        it->second.subscribers.erase(subscriberId);
    }
}

void ModulesIoCBase::reset()
{
    std::map<std::string_view, ServiceEntry> services;
    {
        std::lock_guard lock(m_mutex);
        services.swap(m_services);
    }

    for (const auto& [id, entry] : services) {
        for (const auto& [subscriberId, callback] : entry.subscribers) {
            callback(nullptr);
        }
    }
    // The services go here, after their injection members have let go of them.
}

ModulesGlobalIoC* globalIoc()
{
    static ModulesGlobalIoC* ioc = [] {
        // The logger must outlive the container: services may log while it releases them at exit.
        brio::logger::loggerInstance();
        static ModulesGlobalIoC instance;
        return &instance;
    }();
    return ioc;
}

namespace {
// Never destroyed: containers still registered at exit are left as they are rather than
// torn down in an unknown order against other statics.
std::map<uint16_t, ModulesContextIoC*>& contextRegistry()
{
    static auto* registry = new std::map<uint16_t, ModulesContextIoC*>();
    return *registry;
}
} // namespace

ModulesContextIoC* contextIoc(const ContextPtr& ctx)
{
    if (!ctx || ctx->id == 0) {
        return nullptr;
    }
    auto& registry = contextRegistry();
    auto it = registry.find(ctx->id);
    if (it != registry.end()) {
        return it->second;
    }
    auto* ioc = new ModulesContextIoC();
    registry.emplace(ctx->id, ioc);
    return ioc;
}

void removeContextIoc(const ContextPtr& ctx)
{
    if (!ctx || ctx->id == 0) {
        return;
    }
    auto& registry = contextRegistry();
    auto it = registry.find(ctx->id);
    if (it == registry.end()) {
        return;
    }
    ModulesContextIoC* ioc = it->second;
    registry.erase(it);
    delete ioc;
}

void resetAllIocs()
{
    for (auto& [id, ioc] : contextRegistry()) {
        ioc->reset();
    }
    globalIoc()->reset();
}
} // namespace brio::modularity
