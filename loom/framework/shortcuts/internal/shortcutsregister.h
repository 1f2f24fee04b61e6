#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/global/imultiwindowsprovider.h"
#include "framework/global/io/ifilesystem.h"
#include "framework/shortcuts/ishortcutsconfiguration.h"
#include "framework/shortcuts/ishortcutsregister.h"
#include "framework/ui/iuiactionsregister.h"

namespace loom {
class XmlStreamReader;
class XmlStreamWriter;
} // namespace loom

namespace loom::shortcuts {
class ShortcutsRegister : public IShortcutsRegister, public brio::modularity::Contextable, public brio::async::Asyncable
{
public:
    explicit ShortcutsRegister(const brio::modularity::ContextPtr& ctx);

    void init();

    const ShortcutList& shortcuts() const override;
    Ret setShortcuts(const ShortcutList& shortcuts) override;
    void resetShortcuts() override;
    brio::async::Notification shortcutsChanged() const override;

    Ret setAdditionalShortcuts(const std::string& context, const ShortcutList& shortcuts) override;

    const Shortcut& shortcut(const std::string& actionCode) const override;
    const Shortcut& defaultShortcut(const std::string& actionCode) const override;

    bool isRegistered(const std::string& sequence) const override;
    ShortcutList shortcutsForSequence(const std::string& sequence) const override;

    Ret importFromFile(const io::path_t& filePath) override;
    Ret exportToFile(const io::path_t& filePath) override;

    bool active() override;
    void setActive(bool active) override;
    brio::async::Notification activeChanged() const override;

    void reload(bool onlyDefault = false) override;

    // The shortcuts file. Records of actions that are not registered go to `unknown` when given.
    bool readFromFile(ShortcutList& list, const io::path_t& path, ShortcutList* unknown = nullptr) const;
    bool readFromData(
        ShortcutList& list, const ByteArray& data, const io::path_t& path, ShortcutList* unknown = nullptr) const;
    Shortcut readShortcut(XmlStreamReader& reader, Shortcut* unknown = nullptr) const;
    bool writeToFile(const ShortcutList& list, const io::path_t& path) const;
    static void writeShortcut(XmlStreamWriter& writer, const Shortcut& shortcut);

    static void expandStandardKeys(ShortcutList& list);
    static void makeUnique(ShortcutList& list);

private:
    using AdditionalShortcuts = std::map<std::string, ShortcutList>;

    static void mergeShortcuts(ShortcutList& into, const ShortcutList& from);
    void mergeAdditionalShortcuts(ShortcutList& into) const;
    ShortcutList filterAdditionalShortcuts(const ShortcutList& list, AdditionalShortcuts& additional) const;
    const Shortcut& findShortcut(const ShortcutList& list, const std::string& actionCode) const;
    const Shortcut& findAliased(const ShortcutList& list, const std::string& actionCode) const;
    // The records holding each sequence, in list order; built on the first look-up after a change.
    const std::unordered_map<std::string, std::vector<const Shortcut*>>& sequenceIndex() const;

    brio::modularity::GlobalInject<IShortcutsConfiguration> m_configuration;
    brio::modularity::GlobalInject<io::IFileSystem> m_fileSystem;
    brio::modularity::GlobalInject<mi::IMultiWindowsProvider> m_multiWindows;
    brio::modularity::ContextInject<ui::IUiActionsRegister> m_uiActions { this };

    ShortcutList m_shortcuts;
    mutable std::unordered_map<std::string, std::vector<const Shortcut*>> m_sequenceIndex;
    mutable bool m_sequenceIndexValid = false;
    ShortcutList m_defaultShortcuts;
    AdditionalShortcuts m_additionalShortcuts;
    // The user's records of actions not registered when the file was read (an extension loaded later):
    // kept so that a save does not erase them.
    ShortcutList m_unknownUserShortcuts;
    brio::async::Notification m_shortcutsChanged;
    bool m_active = true;
    brio::async::Notification m_activeChanged;
};
} // namespace loom::shortcuts
