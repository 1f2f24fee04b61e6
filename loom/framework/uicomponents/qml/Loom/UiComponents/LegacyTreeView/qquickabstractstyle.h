#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

#include "qquickpadding.h"

// Base of the legacy view styles: its own padding, and a list of objects declared inside the style element,
// which the style neither owns nor reparents.
class QQuickAbstractStyle1 : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AbstractStyle)
    Q_CLASSINFO("DefaultProperty", "data")
    Q_PROPERTY(QQuickPadding1* padding READ padding CONSTANT)
    Q_PROPERTY(QQmlListProperty<QObject> data READ data DESIGNABLE false)

public:
    explicit QQuickAbstractStyle1(QObject* parent = nullptr);

    QQuickPadding1* padding() { return &m_padding; }
    QQmlListProperty<QObject> data();

private:
    static QQuickAbstractStyle1* owner(QQmlListProperty<QObject>* list);
    static void append(QQmlListProperty<QObject>* list, QObject* object);
    static qsizetype count(QQmlListProperty<QObject>* list);
    static QObject* at(QQmlListProperty<QObject>* list, qsizetype index);
    static void clear(QQmlListProperty<QObject>* list);
    static void replace(QQmlListProperty<QObject>* list, qsizetype index, QObject* object);
    static void removeLast(QQmlListProperty<QObject>* list);

    QQuickPadding1 m_padding;
    QList<QObject*> m_data;
};
