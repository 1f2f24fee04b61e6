#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "brio/modularity/context.h"
#include "brio/modularity/imoduleinterface.h"

namespace brio::modularity {
// The part of an injection member that a container calls back when it lets the service go.
template<class T>
struct Subscriber
{
    std::function<void(const std::shared_ptr<T>&)> callback;
    std::function<void()> unsubscribe;
};

// A service map keyed by interface id. Registration, lookup and subscription lock the map;
// callbacks run with the lock released, so they may use the container themselves.
class ModulesIoCBase
{
public:
    using Callback = std::function<void(const std::shared_ptr<IModuleInterface>&)>;

    ModulesIoCBase();
    virtual ~ModulesIoCBase();

    ModulesIoCBase(const ModulesIoCBase&) = delete;
    ModulesIoCBase& operator=(const ModulesIoCBase&) = delete;

    // A second service under an id already taken is refused with a line on stderr.
    void registerService(
        const std::string& module, const InterfaceInfo& info, std::shared_ptr<IModuleInterface> service);

    template<class T>
    void registerService(const std::string& module, std::shared_ptr<T> service)
    {
        registerService(
            module, T::modularity_interfaceInfo(), std::static_pointer_cast<IModuleInterface>(std::move(service)));
    }

    std::shared_ptr<IModuleInterface> resolveService(const InterfaceInfo& info) const;

    template<class T>
    std::shared_ptr<T> resolve(const std::string& /*callerModule*/) const
    {
        return std::static_pointer_cast<T>(resolveService(T::modularity_interfaceInfo()));
    }

    // Returns the subscriber id (1, 2, ... per entry), or -1 when nothing is registered under the id.
    int subscribe(const InterfaceInfo& info, const Callback& callback);

    template<class T>
    void subscribe(Subscriber<T>* subscriber)
    {
        const int id
            = subscribe(T::modularity_interfaceInfo(), [subscriber](const std::shared_ptr<IModuleInterface>& s) {
                  if (subscriber->callback) {
                      subscriber->callback(std::static_pointer_cast<T>(s));
                  }
              });
        subscriber->unsubscribe = makeUnSubscribeFn<T>(id);
    }

    template<class T>
    std::function<void()> makeUnSubscribeFn(int subscriberId)
    {
        std::weak_ptr<bool> alive = m_alive;
        return [this, subscriberId, alive]() {
            if (alive.expired()) {
                return;
            }
            unsubscribe(T::modularity_interfaceInfo().id, subscriberId);
        };
    }

    // Empties the container, then tells every subscriber (in id order) that its service is gone.
    void reset();

private:
    struct ServiceEntry
    {
        std::string module;
        std::shared_ptr<IModuleInterface> service;
        int lastSubscriberId = 0;
        std::map<int, Callback> subscribers;
    };

    void unsubscribe(std::string_view interfaceId, int subscriberId);

    mutable std::mutex m_mutex;
    std::map<std::string_view, ServiceEntry> m_services;
    std::shared_ptr<bool> m_alive;
};

class ModulesGlobalIoC : public ModulesIoCBase
{
};

class ModulesContextIoC : public ModulesIoCBase
{
};

// The process-wide container; never null.
ModulesGlobalIoC* globalIoc();

// The context registry is used from the main thread only.
ModulesContextIoC* contextIoc(const ContextPtr& ctx);
void removeContextIoc(const ContextPtr& ctx);
void resetAllIocs();
} // namespace brio::modularity
