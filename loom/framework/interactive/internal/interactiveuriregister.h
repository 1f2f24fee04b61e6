#pragma once

#include <memory>
#include <unordered_map>

#include "framework/interactive/iinteractiveuriregister.h"

namespace loom::interactive {
class InteractiveUriRegister : public IInteractiveUriRegister
{
public:
    InteractiveUriRegister() = default;
    // URIs this register does not hold are looked up in the parent, quietly.
    explicit InteractiveUriRegister(std::shared_ptr<IInteractiveUriRegister> parent);

    void unregisterUri(const Uri& uri) override;
    ContainerMeta meta(const Uri& uri) const override;
    void registerUri(const Uri& uri, const ContainerMeta& meta) override;

private:
    struct UriHash
    {
        size_t operator()(const Uri& uri) const { return std::hash<std::string>()(uri.text()); }
    };

    const std::shared_ptr<IInteractiveUriRegister> m_parent;
    std::unordered_map<Uri, ContainerMeta, UriHash> m_uriMap;
};
} // namespace loom::interactive
