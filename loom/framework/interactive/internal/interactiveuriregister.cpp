#include "interactiveuriregister.h"

#include "brio/logger/log.h"

namespace loom::interactive {
InteractiveUriRegister::InteractiveUriRegister(std::shared_ptr<IInteractiveUriRegister> parent)
    : m_parent(std::move(parent))
{ }

void InteractiveUriRegister::unregisterUri(const Uri& uri)
{
    m_uriMap.erase(uri);
}

ContainerMeta InteractiveUriRegister::meta(const Uri& uri) const
{
    const auto it = m_uriMap.find(uri);
    if (it != m_uriMap.end()) {
        return it->second;
    }
    if (m_parent) {
        return m_parent->meta(uri);
    }
    LOGW() << "URI " << uri.text() << " is not registered";
    return ContainerMeta();
}

void InteractiveUriRegister::registerUri(const Uri& uri, const ContainerMeta& meta)
{
    const bool absent = m_uriMap.find(uri) == m_uriMap.end();
    IF_ASSERT_FAILED(absent) {
        LOGW() << "URI " << uri.text() << " is already registered. Will be overridden.";
    }
    m_uriMap[uri] = meta;
}
} // namespace loom::interactive
