#include "qquickabstractstyle.h"

QQuickAbstractStyle1::QQuickAbstractStyle1(QObject* parent)
    : QObject(parent)
{
}

QQmlListProperty<QObject> QQuickAbstractStyle1::data()
{
    return QQmlListProperty<QObject>(this, nullptr, &append, &count, &at, &clear, &replace, &removeLast);
}

QQuickAbstractStyle1* QQuickAbstractStyle1::owner(QQmlListProperty<QObject>* list)
{
    return qobject_cast<QQuickAbstractStyle1*>(list->object);
}

void QQuickAbstractStyle1::append(QQmlListProperty<QObject>* list, QObject* object)
{
    if (auto* style = owner(list)) {
        style->m_data.append(object);
    }
}

qsizetype QQuickAbstractStyle1::count(QQmlListProperty<QObject>* list)
{
    auto* style = owner(list);
    return style ? style->m_data.size() : 0;
}

QObject* QQuickAbstractStyle1::at(QQmlListProperty<QObject>* list, qsizetype index)
{
    auto* style = owner(list);
    // A position outside the list answers none rather than reading past it.
    return style && index >= 0 && index < style->m_data.size() ? style->m_data.at(index) : nullptr;
}

void QQuickAbstractStyle1::clear(QQmlListProperty<QObject>* list)
{
    if (auto* style = owner(list)) {
        style->m_data.clear();
    }
}

void QQuickAbstractStyle1::replace(QQmlListProperty<QObject>* list, qsizetype index, QObject* object)
{
    auto* style = owner(list);
    if (style && index >= 0 && index < style->m_data.size()) {
        style->m_data[index] = object;
    }
}

void QQuickAbstractStyle1::removeLast(QQmlListProperty<QObject>* list)
{
    auto* style = owner(list);
    if (style && !style->m_data.isEmpty()) {
        style->m_data.removeLast();
    }
}
