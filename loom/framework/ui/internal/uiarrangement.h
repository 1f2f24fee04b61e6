#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include "brio/async/asyncable.h"
#include "brio/async/channel.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/ui/uitypes.h"
#include "framework/workspace/iworkspacesdataprovider.h"

namespace loom::ui {
// The UI state that belongs to the workspace: free-form settings, saved item states and toolbar
// layouts, each kept as one JSON object under its own workspace data key, with a notification per
// followed key. A workspace change reloads all three and notifies exactly the keys whose values
// differ. Main thread only.
class UiArrangement : public brio::modularity::Contextable, public brio::async::Asyncable
{
public:
    using Notifications = QMap<QString, brio::async::Notification>;

    explicit UiArrangement(const brio::modularity::ContextPtr& ctx);

    void load();

    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& val);
    brio::async::Notification valueChanged(const QString& key) const;

    QByteArray state(const QString& key) const;
    void setState(const QString& key, const QByteArray& data);
    brio::async::Notification stateChanged(const QString& key) const;

    ToolConfig toolConfig(const QString& toolName) const;
    void setToolConfig(const QString& toolName, const ToolConfig& config);
    brio::async::Notification toolConfigChanged(const QString& toolName) const;

private:
    void updateData(workspace::DataKey key, QJsonObject& obj, const Notifications& notifications) const;
    void saveData(workspace::DataKey key, const QJsonObject& obj);

    QJsonObject m_settings;
    mutable Notifications m_settingsNotifications;
    QJsonObject m_states;
    mutable Notifications m_statesNotifications;
    QJsonObject m_toolConfigs;
    mutable Notifications m_toolConfigsNotifications;

    brio::modularity::ContextInject<workspace::IWorkspacesDataProvider> m_provider { this };
};
} // namespace loom::ui
