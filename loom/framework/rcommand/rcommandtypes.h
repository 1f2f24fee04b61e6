#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/global/types/translatablestring.h"
#include "framework/global/types/uri.h"

namespace loom::rcommand {
// A remote command is named by a URI of scheme "command", e.g. "command://navigation/next-section".
using Command = Uri;
using CommandList = std::vector<Command>;

// Same flags, in the same order, as a UI action's state.
struct CommandState
{
    bool enabled = false;
    bool checked = false;

    bool operator==(const CommandState& other) const { return enabled == other.enabled && checked == other.checked; }
    bool operator!=(const CommandState& other) const { return !operator==(other); }
};

struct CommandInfo
{
    enum class Checkable {
        No = 0,
        Yes = 1,
    };

    static constexpr uint16_t NoIcon = 0xFFFF;

    CommandInfo() = default;
    CommandInfo(const Command& uri, const TranslatableString& title, const TranslatableString& description)
        : uri(uri)
        , title(title)
        , description(description)
    { }

    Command uri;
    TranslatableString title;
    TranslatableString description;
    uint16_t iconCode = NoIcon;
    // ARGB; alpha 0 with colour 0 means no colour of its own.
    uint32_t iconColor = 0;
    Checkable checkable = Checkable::No;
};
using CommandInfoList = std::vector<CommandInfo>;

// One dispatch: a fresh id and the command with its parameters.
struct Request
{
    Request() = default;
    explicit Request(const UriQuery& query)
        : id(nextId())
        , query(query)
    { }
    explicit Request(const Command& command)
        : Request(UriQuery(command))
    { }

    int id = 0;
    UriQuery query;

    // Shared by every request of the process; ids never repeat while it runs.
    static int nextId()
    {
        static std::atomic<int> counter { 0 };
        return ++counter;
    }
};
} // namespace loom::rcommand
