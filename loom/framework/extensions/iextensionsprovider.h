#pragma once

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/uri.h"

namespace loom::extensions {
// What an extension's manifest says about it, as far as opening it goes.
struct Manifest
{
    enum class Type {
        Undefined = 0,
        Form,
        Macros,
        Composite,
    };

    Uri uri;
    Type type = Type::Undefined;
};

// The extensions known to one window. Main thread.
class IExtensionsProvider : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IExtensionsProvider)

public:
    virtual ~IExtensionsProvider() = default;

    // The manifest of the extension with that URI; an empty one (no URI, Undefined) when none has it.
    virtual Manifest manifest(const Uri& uri) const = 0;
};
} // namespace loom::extensions
