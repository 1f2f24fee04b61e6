#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"
#include "framework/shortcuts/shortcutstypes.h"

namespace loom::shortcuts {
// One per window: the shortcuts in force (default table, user's table and extra lists merged), their
// look-ups and the user's file. Main thread only. References returned stay valid until the next change.
class IShortcutsRegister : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IShortcutsRegister)

public:
    virtual ~IShortcutsRegister() = default;

    virtual const ShortcutList& shortcuts() const = 0;
    // Writes the user's file; a failed write changes nothing.
    virtual Ret setShortcuts(const ShortcutList& shortcuts) = 0;
    virtual void resetShortcuts() = 0;
    virtual brio::async::Notification shortcutsChanged() const = 0;

    virtual Ret setAdditionalShortcuts(const std::string& context, const ShortcutList& shortcuts) = 0;

    virtual const Shortcut& shortcut(const std::string& actionCode) const = 0;
    virtual const Shortcut& defaultShortcut(const std::string& actionCode) const = 0;

    virtual bool isRegistered(const std::string& sequence) const = 0;
    virtual ShortcutList shortcutsForSequence(const std::string& sequence) const = 0;

    // Only a file that reads as a shortcuts file replaces the user's.
    virtual Ret importFromFile(const io::path_t& filePath) = 0;
    virtual Ret exportToFile(const io::path_t& filePath) = 0;

    virtual bool active() = 0;
    virtual void setActive(bool active) = 0;
    virtual brio::async::Notification activeChanged() const = 0;

    virtual void reload(bool onlyDefault = false) = 0;
};
} // namespace loom::shortcuts
