#include "framework/ui/internal/uiarrangement.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::ui;

namespace {
constexpr workspace::DataKey WS_UiSettings = "ui_settings";
constexpr workspace::DataKey WS_UiStates = "ui_states";
constexpr workspace::DataKey WS_UiToolConfigs = "ui_toolconfigs";

brio::async::Notification notificationOf(UiArrangement::Notifications& map, const QString& key)
{
    auto it = map.find(key);
    if (it == map.end()) {
        it = map.insert(key, brio::async::Notification());
    }
    return it.value();
}

void notifyIfFollowed(const UiArrangement::Notifications& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it != map.constEnd()) {
        brio::async::Notification n = it.value();
        n.send();
    }
}
} // namespace

UiArrangement::UiArrangement(const brio::modularity::ContextPtr& ctx)
    : Contextable(ctx)
{ }

void UiArrangement::load()
{
    const auto& provider = m_provider();
    if (!provider) {
        return;
    }
    provider->workspaceChanged().onReceive(this, [this]() {
        updateData(WS_UiSettings, m_settings, m_settingsNotifications);
        updateData(WS_UiStates, m_states, m_statesNotifications);
        updateData(WS_UiToolConfigs, m_toolConfigs, m_toolConfigsNotifications);
    });
    updateData(WS_UiSettings, m_settings, m_settingsNotifications);
    updateData(WS_UiStates, m_states, m_statesNotifications);
    updateData(WS_UiToolConfigs, m_toolConfigs, m_toolConfigsNotifications);
}

void UiArrangement::updateData(workspace::DataKey key, QJsonObject& obj, const Notifications& notifications) const
{
    const RetVal<QByteArray> data = m_provider()->rawData(key);
    if (!data.ret) {
        LOGD() << "no data: " << key;
        obj = QJsonObject();
        return;
    }
    const QJsonObject old = obj;
    // Data of any other shape reads as an empty object.
    obj = QJsonDocument::fromJson(data.val).object();
    for (auto it = notifications.constBegin(); it != notifications.constEnd(); ++it) {
        if (old.value(it.key()) != obj.value(it.key())) {
            brio::async::Notification n = it.value();
            n.send();
        }
    }
}

void UiArrangement::saveData(workspace::DataKey key, const QJsonObject& obj)
{
    const auto& provider = m_provider();
    IF_ASSERT_FAILED(provider)
    {
        return;
    }
    provider->setRawData(key, QJsonDocument(obj).toJson(QJsonDocument::Indented));
}

QString UiArrangement::value(const QString& key) const
{
    return m_settings.value(key).toString();
}

void UiArrangement::setValue(const QString& key, const QString& val)
{
    m_settings[key] = val;
    saveData(WS_UiSettings, m_settings);
    notifyIfFollowed(m_settingsNotifications, key);
}

brio::async::Notification UiArrangement::valueChanged(const QString& key) const
{
    return notificationOf(m_settingsNotifications, key);
}

QByteArray UiArrangement::state(const QString& key) const
{
    return m_states.value(key).toString().toLocal8Bit();
}

void UiArrangement::setState(const QString& key, const QByteArray& data)
{
    m_states[key] = QString::fromLocal8Bit(data);
    saveData(WS_UiStates, m_states);
    notifyIfFollowed(m_statesNotifications, key);
}

brio::async::Notification UiArrangement::stateChanged(const QString& key) const
{
    return notificationOf(m_statesNotifications, key);
}

ToolConfig UiArrangement::toolConfig(const QString& toolName) const
{
    const QJsonArray items = m_toolConfigs.value(toolName).toObject().value("items").toArray();
    ToolConfig config;
    config.items.reserve(items.size());
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        ToolConfig::Item item;
        item.action = o.value("action").toString().toStdString();
        item.show = o.value("show").toInt(1) != 0;
        // A run of separators collapses into one.
        if (item.action.empty() && !config.items.empty() && config.items.back().action.empty()) {
            continue;
        }
        config.items.push_back(item);
    }
    return config;
}

void UiArrangement::setToolConfig(const QString& toolName, const ToolConfig& config)
{
    QJsonArray items;
    for (const ToolConfig::Item& item : config.items) {
        QJsonObject o;
        o["action"] = QString::fromStdString(item.action);
        o["show"] = item.show ? 1 : 0;
        items.append(o);
    }
    QJsonObject tool;
    tool["items"] = items;
    m_toolConfigs[toolName] = tool;
    saveData(WS_UiToolConfigs, m_toolConfigs);
    notifyIfFollowed(m_toolConfigsNotifications, toolName);
}

brio::async::Notification UiArrangement::toolConfigChanged(const QString& toolName) const
{
    return notificationOf(m_toolConfigsNotifications, toolName);
}
