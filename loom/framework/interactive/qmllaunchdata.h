#pragma once

#include <QObject>
#include <QVariantMap>

namespace loom {
// One open request for the QML provider, filled by the service ("module", "path", "type", "uri",
// "params", "modal") and answered by the provider ("ret", "objectId") during the send.
class QmlLaunchData : public QObject
{
    Q_OBJECT

public:
    explicit QmlLaunchData(QObject* parent = nullptr);

    Q_INVOKABLE QVariant value(const QString& key) const;
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    Q_INVOKABLE QVariant data() const;

private:
    QVariantMap m_data;
};
} // namespace loom
