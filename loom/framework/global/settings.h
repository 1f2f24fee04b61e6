#pragma once

#include <map>
#include <memory>
#include <string>

#include "brio/async/channel.h"
#include "brio/modularity/inject.h"

#include "framework/global/imultiwindowsprovider.h"
#include "framework/global/io/path.h"
#include "framework/global/types/val.h"

class QSettings;

namespace loom {
// The process-wide store of preferences. Items live in memory; each value change is written at once to the
// user's INI file (outside a transaction) and sent on the key's channel. Several running instances share
// the file and keep in step through the multi-window provider. Main thread only.
class Settings
{
public:
    // Only the key text identifies an item and is written to the file; the module name is for reading.
    struct Key
    {
        std::string moduleName;
        std::string key;

        Key() = default;
        Key(std::string moduleName, std::string key)
            : moduleName(std::move(moduleName))
            , key(std::move(key))
        { }

        bool isNull() const { return key.empty(); }
        bool operator==(const Key& other) const { return key == other.key; }
        bool operator<(const Key& other) const { return key < other.key; }
    };

    struct Item
    {
        Key key;
        Val value;
        Val defaultValue;
        std::string description;
        bool canBeManuallyEdited = false;
        Val minValue;
        Val maxValue;

        bool isNull() const { return key.isNull(); }
    };

    using Items = std::map<Key, Item>;

    Settings();
    ~Settings();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Replaces the items with those of the file.
    void load();
    // Reads the file again and applies every item read as a shared value.
    void reload();

    Items allItems() const;
    Val value(const Key& key) const;
    Val defaultValue(const Key& key) const;

    // Keeps a value already stored (giving it the default's type); no notice, no write.
    void registerDefault(const Key& key, const Val& value);
    void setLocalValue(const Key& key, const Val& value);
    // Also in every other running instance.
    void setSharedValue(const Key& key, const Val& value);
    void setDescription(const Key& key, const std::string& description);
    void setCanBeManuallyEdited(
        const Key& key, bool canBeManuallyEdited, const Val& minValue = Val(), const Val& maxValue = Val());

    brio::async::Channel<Val> valueChanged(const Key& key);

    // While open, reads and writes go to a working copy and the file is left alone; changes are still
    // announced at once.
    void beginTransaction(bool notifyToOtherInstances = true);
    void commitTransaction(bool notifyToOtherInstances = true);
    void rollbackTransaction(bool notifyToOtherInstances = true);

    // Empties the file. Without keepDefaultSettings the user's application data folder is emptied too.
    void reset(bool keepDefaultSettings = false, bool notifyAboutChanges = true, bool notifyToOtherInstances = true);

    io::path_t filePath() const;

    static constexpr const char* RESOURCE_NAME = "SETTINGS";

private:
    Items& activeItems();
    const Items& activeItems() const;
    const Item& findItem(const Key& key) const;
    Items readItems() const;
    void writeValue(const Key& key, const Val& value);
    void notifyValueChanged(const Key& key, const Val& value) const;
    void resetDataFolder() const;

    brio::modularity::GlobalInject<mi::IMultiWindowsProvider> m_multiWindowsProvider;
    std::unique_ptr<QSettings> m_settings;
    Items m_items;
    Items m_localItems;
    bool m_transactionStarted = false;
    std::map<Key, brio::async::Channel<Val>> m_channels;
};

Settings* settingsInstance();
} // namespace loom
