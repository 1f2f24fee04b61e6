#pragma once

#include <string_view>

namespace brio::modularity {
// Identity of a service interface. Both views point into static text: the container keeps the
// id as its key without copying it.
struct InterfaceInfo
{
    std::string_view id;
    std::string_view module;

    constexpr InterfaceInfo(std::string_view id, std::string_view module)
        : id(id)
        , module(module)
    { }
};

// The first name component below the top-level namespace of the function's class, taken from
// its signature text: "io" for loom::io::IFileSystem, "IApplication" for loom::IApplication.
constexpr std::string_view moduleNameOf(std::string_view signature)
{
    const size_t paren = signature.find('(');
    const std::string_view head = paren == std::string_view::npos ? signature : signature.substr(0, paren);

    // The qualified name follows the last space outside template brackets (the return type).
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (c == ' ' && depth == 0) {
            start = i + 1;
        }
    }
    const std::string_view qualified = head.substr(start);

    std::string_view parts[3];
    size_t count = 0;
    size_t partStart = 0;
    depth = 0;
    for (size_t i = 0; i < qualified.size() && count < 3; ++i) {
        const char c = qualified[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (c == ':' && depth == 0 && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            parts[count++] = qualified.substr(partStart, i - partStart);
            partStart = i + 2;
            ++i;
        }
    }
    if (count < 3) {
        parts[count++] = qualified.substr(partStart);
    }

    // namespace::Class::function -> parts[1]; Class::function (no namespace) -> the class.
    return count >= 3 ? parts[1] : parts[0];
}

class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
};

class IModuleGlobalInterface : public IModuleInterface
{
};

class IModuleContextInterface : public IModuleInterface
{
};
} // namespace brio::modularity

// Declares an interface's container key; write it first in the interface's body:
//   class IFileSystem : public brio::modularity::IModuleGlobalInterface { INTERFACE_ID(IFileSystem) ... };
// Leaves the class in its public section.
#define INTERFACE_ID(id)                                                                                               \
public:                                                                                                                \
    static constexpr brio::modularity::InterfaceInfo modularity_interfaceInfo()                                        \
    {                                                                                                                  \
        return brio::modularity::InterfaceInfo(#id, brio::modularity::moduleNameOf(__PRETTY_FUNCTION__));              \
    }
