#include "settings.h"

#include <vector>

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include "brio/logger/log.h"

#include "resourcewriteguard.h"

using namespace loom;

namespace {
Val valueFromFile(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::QByteArray:
        return Val(stored.toByteArray().toStdString());
    case QMetaType::QDateTime:
        return Val(stored.toDateTime().toString(Qt::ISODate));
    case QMetaType::QStringList: {
        ValList list;
        for (const QString& text : stored.toStringList()) {
            list.push_back(Val(text));
        }
        return Val(list);
    }
    case QMetaType::UnknownType:
        return Val();
    default:
        return Val::fromQVariant(stored);
    }
}
} // namespace

Settings* loom::settingsInstance()
{
    static Settings settings;
    return &settings;
}

Settings::Settings()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    m_settings = std::make_unique<QSettings>();
}

Settings::~Settings() = default;

Settings::Items& Settings::activeItems()
{
    return m_transactionStarted ? m_localItems : m_items;
}

const Settings::Items& Settings::activeItems() const
{
    return m_transactionStarted ? m_localItems : m_items;
}

const Settings::Item& Settings::findItem(const Key& key) const
{
    static const Item nullItem;
    const Items& items = activeItems();
    auto it = items.find(key);
    return it == items.end() ? nullItem : it->second;
}

Settings::Items Settings::readItems() const
{
    ResourceReadGuard guard(m_multiWindowsProvider.get(), RESOURCE_NAME);

    // Take in what other instances wrote since this object last looked at the file.
    m_settings->sync();

    Items result;
    for (const QString& name : m_settings->allKeys()) {
        Item item;
        item.key = Key(std::string(), name.toStdString());
        item.value = valueFromFile(m_settings->value(name));
        result[item.key] = item;
    }
    return result;
}

void Settings::load()
{
    m_items = readItems();
}

void Settings::reload()
{
    const Items items = readItems();
    for (const auto& [key, item] : items) {
        setSharedValue(key, item.value);
    }
}

Settings::Items Settings::allItems() const
{
    return activeItems();
}

Val Settings::value(const Key& key) const
{
    return findItem(key).value;
}

Val Settings::defaultValue(const Key& key) const
{
    return findItem(key).defaultValue;
}

void Settings::registerDefault(const Key& key, const Val& value)
{
    Items& items = activeItems();
    auto it = items.find(key);
    if (it != items.end()) {
        it->second.defaultValue = value;
        it->second.value.setType(value.type());
        return;
    }

    // A new key goes to the committed items even during a transaction: it shows once the transaction ends.
    Item item;
    item.key = key;
    item.value = value;
    item.defaultValue = value;
    m_items.emplace(key, item);
}

void Settings::setLocalValue(const Key& key, const Val& value)
{
    Items& items = activeItems();
    auto it = items.find(key);
    if (it != items.end() && it->second.value == value) {
        return;
    }

    if (!m_transactionStarted) {
        writeValue(key, value);
    }

    if (it == items.end()) {
        Item item;
        item.key = key;
        item.value = value;
        item.defaultValue = value;
        items.emplace(key, item);
    } else {
        it->second.value = value;
    }

    notifyValueChanged(key, value);
}

void Settings::setSharedValue(const Key& key, const Val& value)
{
    setLocalValue(key, value);
    if (const auto& provider = m_multiWindowsProvider.get()) {
        provider->settingsSetValue(key.key, value);
    }
}

void Settings::setDescription(const Key& key, const std::string& description)
{
    Items& items = activeItems();
    auto it = items.find(key);
    if (it != items.end()) {
        it->second.description = description;
    }
}

void Settings::setCanBeManuallyEdited(
    const Key& key, bool canBeManuallyEdited, const Val& minValue, const Val& maxValue)
{
    Items& items = activeItems();
    auto it = items.find(key);
    if (it == items.end()) {
        Item item;
        item.key = key;
        item.canBeManuallyEdited = canBeManuallyEdited;
        item.minValue = minValue;
        item.maxValue = maxValue;
        m_items.emplace(key, item);
        return;
    }
    it->second.canBeManuallyEdited = canBeManuallyEdited;
    it->second.minValue = minValue;
    it->second.maxValue = maxValue;
}

brio::async::Channel<Val> Settings::valueChanged(const Key& key)
{
    return m_channels[key];
}

void Settings::notifyValueChanged(const Key& key, const Val& value) const
{
    // Looked up without creating: keys nobody listens to cost nothing.
    auto it = m_channels.find(key);
    if (it != m_channels.end()) {
        brio::async::Channel<Val> channel = it->second;
        channel.send(value);
    }
}

void Settings::beginTransaction(bool notifyToOtherInstances)
{
    if (m_transactionStarted) {
        LOGW() << "Transaction is already started";
        return;
    }

    m_localItems = m_items;
    m_transactionStarted = true;

    if (notifyToOtherInstances) {
        if (const auto& provider = m_multiWindowsProvider.get()) {
            provider->settingsBeginTransaction();
        }
    }
}

void Settings::commitTransaction(bool notifyToOtherInstances)
{
    m_transactionStarted = false;

    static const Item nullItem;
    for (const auto& [key, working] : m_localItems) {
        auto it = m_items.find(key);
        const Item& committed = it == m_items.end() ? nullItem : it->second;
        if (committed.value == working.value) {
            continue;
        }
        if (it == m_items.end()) {
            m_items.emplace(key, working);
        } else {
            it->second.value = working.value;
        }
        // Listeners heard of every change when it was made.
        writeValue(key, working.value);
    }
    m_localItems.clear();

    if (notifyToOtherInstances) {
        if (const auto& provider = m_multiWindowsProvider.get()) {
            provider->settingsCommitTransaction();
        }
    }
}

void Settings::rollbackTransaction(bool notifyToOtherInstances)
{
    m_transactionStarted = false;

    static const Item nullItem;
    for (const auto& [key, working] : m_localItems) {
        auto it = m_items.find(key);
        const Item& committed = it == m_items.end() ? nullItem : it->second;
        if (committed.value != working.value) {
            notifyValueChanged(key, committed.value);
        }
    }
    m_localItems.clear();

    if (notifyToOtherInstances) {
        if (const auto& provider = m_multiWindowsProvider.get()) {
            provider->settingsRollbackTransaction();
        }
    }
}

void Settings::reset(bool keepDefaultSettings, bool notifyAboutChanges, bool notifyToOtherInstances)
{
    m_settings->clear();
    m_settings->sync();

    m_transactionStarted = false;
    std::vector<Key> addedInTransaction;
    for (const auto& [key, working] : m_localItems) {
        auto it = m_items.find(key);
        if (it != m_items.end()) {
            it->second.value = working.value;
        } else {
            addedInTransaction.push_back(key);
        }
    }
    m_localItems.clear();

    if (!keepDefaultSettings) {
        resetDataFolder();
    }

    if (!notifyAboutChanges) {
        return;
    }

    for (auto& [key, item] : m_items) {
        if (item.value != item.defaultValue) {
            item.value = item.defaultValue;
            notifyValueChanged(key, item.value);
        }
    }

    for (const Key& key : addedInTransaction) {
        notifyValueChanged(key, Val());
    }

    if (notifyToOtherInstances) {
        if (const auto& provider = m_multiWindowsProvider.get()) {
            provider->settingsReset();
        }
    }
}

void Settings::resetDataFolder() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // An empty path would make QDir work on the current folder.
    if (path.isEmpty()) {
        return;
    }

    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

void Settings::writeValue(const Key& key, const Val& value)
{
    ResourceWriteGuard guard(m_multiWindowsProvider.get(), RESOURCE_NAME);
    m_settings->setValue(QString::fromStdString(key.key), value.toQVariant());
    // Written while the lock is held, so that no other instance reads or writes the file half-way.
    m_settings->sync();
}

io::path_t Settings::filePath() const
{
    return io::path_t(m_settings->fileName());
}
