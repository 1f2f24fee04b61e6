#include "qmldrag.h"

#include "framework/global/modularity/ioc.h"

using namespace loom::ui;

QmlDrag::QmlDrag(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

QmlDrag* QmlDrag::qmlAttachedProperties(QObject* object)
{
    return new QmlDrag(object);
}

void QmlDrag::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    if (active) {
        startDrag();
    } else {
        endDrag();
    }
    emit activeChanged();
}

void QmlDrag::startDrag()
{
    if (const auto& controller = m_dragController.get()) {
        controller->setCurrentData(m_data);
    }
}

void QmlDrag::endDrag()
{
    // The controller keeps the data until the next drag replaces it.
}

QVariantMap QmlDrag::mimeData() const
{
    QVariantMap map;
    for (const QString& format : m_data->mimeData.formats()) {
        map.insert(format, QVariant(m_data->mimeData.data(format)));
    }
    return map;
}

void QmlDrag::setMimeData(const QVariantMap& data)
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        m_data->mimeData.setData(it.key(), it.value().toByteArray());
    }
    emit mimeDataChanged();
}
