#include "qmllaunchdata.h"

namespace loom {
QmlLaunchData::QmlLaunchData(QObject* parent)
    : QObject(parent)
{ }

QVariant QmlLaunchData::value(const QString& key) const
{
    return m_data.value(key);
}

void QmlLaunchData::setValue(const QString& key, const QVariant& value)
{
    m_data[key] = value;
}

QVariant QmlLaunchData::data() const
{
    return m_data;
}
} // namespace loom
