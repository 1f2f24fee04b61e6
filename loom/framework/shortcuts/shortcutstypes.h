#pragma once

#include <list>
#include <string>
#include <vector>

#include <QKeySequence>

namespace loom::shortcuts {
// Locked and announced among instances that share the user data folder while the user's file changes.
inline constexpr const char* SHORTCUTS_RESOURCE_NAME = "SHORTCUTS";

// Shortcut contexts, lowest priority first.
inline constexpr const char* CTX_ANY = "any";
inline constexpr const char* CTX_PROJECT_OPENED = "project-opened";
inline constexpr const char* CTX_NOT_PROJECT_FOCUSED = "not-project-focused";
inline constexpr const char* CTX_PROJECT_FOCUSED = "project-focused";
// Actions of this context can have no shortcut.
inline constexpr const char* CTX_DISABLED = "disabled";

// One action's key sequences, in Qt's portable text form, compared as exact strings.
struct Shortcut
{
    std::string action;
    std::vector<std::string> sequences;
    // Taken from the UI action when read; never written to a file, never compared.
    std::string context;
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    bool autoRepeat = true;

    bool isValid() const { return !action.empty(); }

    bool operator==(const Shortcut& other) const
    {
        return action == other.action && sequences == other.sequences && standardKey == other.standardKey
            && autoRepeat == other.autoRepeat;
    }
    bool operator!=(const Shortcut& other) const { return !operator==(other); }
};

using ShortcutList = std::list<Shortcut>;
} // namespace loom::shortcuts
