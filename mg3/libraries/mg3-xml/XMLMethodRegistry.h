#pragma once

#include "XMLAttributeValueView.h"

#include <forward_list>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class XMLTagHandler;
class XMLWriter;

//! The type-erased core: lets modules contribute readers and writers of child elements and
//! attributes to a host element that does not know them. Filled during static initialisation,
//! only read afterwards.
class XMLMethodRegistryBase
{
public:
    using TypeErasedObjectAccessor = std::function<XMLTagHandler*(void*)>;
    using TypeErasedAccessor = std::function<void*(void*)>;
    using TypeErasedMutator = std::function<void(void*, const XMLAttributeValueView&)>;
    using TypeErasedWriter = std::function<void(const void*, XMLWriter&)>;

    XMLMethodRegistryBase();
    ~XMLMethodRegistryBase();

    //! Replaces an earlier accessor for the same tag.
    void RegisterObjectReader(std::string tag, TypeErasedObjectAccessor accessor);
    //! Null when the tag is not registered.
    XMLTagHandler* FindObjectReader(const std::string_view& tag, void* host) const;

    void PushAccessor(TypeErasedAccessor accessor);
    //! Binds the attribute to the accessor pushed last.
    void RegisterAttributeReader(std::string name, TypeErasedMutator mutator);
    //! Whether the attribute was handled.
    bool CallAttributeHandler(const std::string_view& name, void* host, const XMLAttributeValueView& value) const;

    void RegisterAttributeWriter(TypeErasedWriter writer);
    void CallAttributeWriters(const void* host, XMLWriter& writer) const;
    void RegisterObjectWriter(TypeErasedWriter writer);
    void CallObjectWriters(const void* host, XMLWriter& writer) const;

private:
    // The maps' keys are views into these strings, whose addresses never change.
    std::forward_list<std::string> mTagTable;
    std::unordered_map<std::string_view, TypeErasedObjectAccessor> mTagMap;

    std::vector<TypeErasedAccessor> mAccessors;
    std::forward_list<std::string> mMutatorTagTable;
    std::unordered_map<std::string_view, std::pair<size_t, TypeErasedMutator>> mMutatorMap;

    std::vector<TypeErasedWriter> mAttributeWriterTable;
    std::vector<TypeErasedWriter> mObjectWriterTable;
};

//! The registry of one host type.
template<typename Host>
class XMLMethodRegistry : public XMLMethodRegistryBase
{
public:
    //! Created on first use.
    static XMLMethodRegistry& Get()
    {
        static XMLMethodRegistry registry;
        return registry;
    }

    //! Registers, at construction, the reader of one child element.
    struct ObjectReaderEntry
    {
        template<typename ObjectAccessor>
        ObjectReaderEntry(const std::string& tag, ObjectAccessor fn)
        {
            Get().RegisterObjectReader(
                tag, [fn = std::move(fn)](void* host) -> XMLTagHandler* { return fn(*static_cast<Host*>(host)); });
        }
    };

    XMLTagHandler* CallObjectAccessor(const std::string_view& tag, Host& host) const
    {
        return FindObjectReader(tag, &host);
    }

    //! Registers, at construction, readers of attributes that all go to one part of the host.
    template<typename Substructure>
    struct AttributeReaderEntries
    {
        using Accessor = std::function<Substructure&(Host&)>;
        using Mutator = std::function<void(Substructure&, const XMLAttributeValueView&)>;
        using Pairs = std::vector<std::pair<std::string, Mutator>>;

        AttributeReaderEntries(Accessor fn, Pairs pairs)
        {
            auto& registry = Get();
            registry.PushAccessor([fn = std::move(fn)](void* host) -> void* { return &fn(*static_cast<Host*>(host)); });
            for (auto& [name, mutator] : pairs) {
                registry.RegisterAttributeReader(
                    name, [mutator = std::move(mutator)](void* part, const XMLAttributeValueView& value) {
                        mutator(*static_cast<Substructure*>(part), value);
                    });
            }
        }
    };

    bool CallAttributeHandler(const std::string_view& name, Host& host, const XMLAttributeValueView& value) const
    {
        return XMLMethodRegistryBase::CallAttributeHandler(name, &host, value);
    }

    using Writer = std::function<void(const Host&, XMLWriter&)>;

    //! Registers, at construction, a writer of attributes of the host's start tag.
    struct AttributeWriterEntry
    {
        explicit AttributeWriterEntry(Writer fn)
        {
            Get().RegisterAttributeWriter([fn = std::move(fn)](const void* host, XMLWriter& writer) {
                fn(*static_cast<const Host*>(host), writer);
            });
        }
    };

    //! Registers, at construction, a writer of child elements of the host.
    struct ObjectWriterEntry
    {
        explicit ObjectWriterEntry(Writer fn)
        {
            Get().RegisterObjectWriter([fn = std::move(fn)](const void* host, XMLWriter& writer) {
                fn(*static_cast<const Host*>(host), writer);
            });
        }
    };

    void CallWriters(const Host& host, XMLWriter& writer) const
    {
        CallAttributeWriters(&host, writer);
        CallObjectWriters(&host, writer);
    }
};
