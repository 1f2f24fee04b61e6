#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>

namespace loom::uicomponents {
// Tells the owner of a QML list property that QML appended to or cleared the list. Not a QML type.
class QmlListPropertyNotifier : public QObject
{
    Q_OBJECT
public:
    void notifyAppended(int index) { emit appended(index); }
    void notifyCleared() { emit cleared(); }

signals:
    void appended(int index);
    void cleared();
};

// Holds the elements of a QML list property (filters, sorters, buttons) and hands QML the property over
// them. The elements are not owned: QML decides their lifetime. Main thread only.
template<typename T>
class QmlListProperty
{
public:
    explicit QmlListProperty(QObject* owner)
        : m_owner(owner), m_notifier(new QmlListPropertyNotifier())
    {
    }
    ~QmlListProperty() { delete m_notifier; }
    QmlListProperty(const QmlListProperty&) = delete;
    QmlListProperty& operator=(const QmlListProperty&) = delete;

    QQmlListProperty<T> property() { return QQmlListProperty<T>(m_owner, this, &append, &count, &at, &clear); }

    const QList<T*>& list() const { return m_list; }
    QmlListPropertyNotifier* notifier() const { return m_notifier; }

private:
    static QmlListProperty* holder(QQmlListProperty<T>* property) { return static_cast<QmlListProperty*>(property->data); }

    static void append(QQmlListProperty<T>* property, T* item)
    {
        QmlListProperty* self = holder(property);
        self->m_list.append(item);
        self->m_notifier->notifyAppended(static_cast<int>(self->m_list.size()) - 1);
    }
    static qsizetype count(QQmlListProperty<T>* property) { return holder(property)->m_list.size(); }
    static T* at(QQmlListProperty<T>* property, qsizetype index) { return holder(property)->m_list.at(index); }
    static void clear(QQmlListProperty<T>* property)
    {
        QmlListProperty* self = holder(property);
        // Keeps the capacity when the list is not shared.
        self->m_list.clear();
        self->m_notifier->notifyCleared();
    }

    QObject* m_owner = nullptr;
    QList<T*> m_list;
    QmlListPropertyNotifier* m_notifier = nullptr;
};
} // namespace loom::uicomponents
