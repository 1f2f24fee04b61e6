#include "XMLMethodRegistry.h"

XMLMethodRegistryBase::XMLMethodRegistryBase()
    : mTagMap(1)
    , mMutatorMap(1)
{
    mTagMap.max_load_factor(1.0f);
    mMutatorMap.max_load_factor(1.0f);
}

XMLMethodRegistryBase::~XMLMethodRegistryBase() = default;

void XMLMethodRegistryBase::RegisterObjectReader(std::string tag, TypeErasedObjectAccessor accessor)
{
    mTagTable.push_front(std::move(tag));
    mTagMap[mTagTable.front()] = std::move(accessor);
}

XMLTagHandler* XMLMethodRegistryBase::FindObjectReader(const std::string_view& tag, void* host) const
{
    const auto found = mTagMap.find(tag);
    if (found == mTagMap.end() || !found->second) {
        return nullptr;
    }
    return found->second(host);
}

void XMLMethodRegistryBase::PushAccessor(TypeErasedAccessor accessor)
{
    mAccessors.push_back(std::move(accessor));
}

void XMLMethodRegistryBase::RegisterAttributeReader(std::string name, TypeErasedMutator mutator)
{
    mMutatorTagTable.push_front(std::move(name));
    // Before any accessor, the index is out of range and the attribute is never handled.
    mMutatorMap[mMutatorTagTable.front()] = { mAccessors.size() - 1, std::move(mutator) };
}

bool XMLMethodRegistryBase::CallAttributeHandler(
    const std::string_view& name, void* host, const XMLAttributeValueView& value) const
{
    const auto found = mMutatorMap.find(name);
    if (found == mMutatorMap.end() || !found->second.second) {
        return false;
    }
    const auto& [index, mutator] = found->second;
    if (index >= mAccessors.size() || !mAccessors[index]) {
        return false;
    }
    mutator(mAccessors[index](host), value);
    return true;
}

void XMLMethodRegistryBase::RegisterAttributeWriter(TypeErasedWriter writer)
{
    mAttributeWriterTable.push_back(std::move(writer));
}

void XMLMethodRegistryBase::CallAttributeWriters(const void* host, XMLWriter& writer) const
{
    for (const auto& fn : mAttributeWriterTable) {
        if (fn) {
            fn(host, writer);
        }
    }
}

void XMLMethodRegistryBase::RegisterObjectWriter(TypeErasedWriter writer)
{
    mObjectWriterTable.push_back(std::move(writer));
}

void XMLMethodRegistryBase::CallObjectWriters(const void* host, XMLWriter& writer) const
{
    for (const auto& fn : mObjectWriterTable) {
        if (fn) {
            fn(host, writer);
        }
    }
}
