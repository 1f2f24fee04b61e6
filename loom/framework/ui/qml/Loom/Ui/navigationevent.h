#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "framework/ui/inavigation.h"

namespace loom::ui {
// The QML face of one navigation event while handlers look at it: accepting it or writing data
// changes the controller's own event. Lives only for one navigationEvent emission.
class NavigationEvent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("NavigationEvent is made only by native code")

    Q_PROPERTY(Type type READ type CONSTANT)
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted)

public:
    enum Type {
        Undefined = INavigation::Event::Undefined,
        Left = INavigation::Event::Left,
        Right = INavigation::Event::Right,
        Up = INavigation::Event::Up,
        Down = INavigation::Event::Down,
        Trigger = INavigation::Event::Trigger,
        Escape = INavigation::Event::Escape,
        AboutActive = INavigation::Event::AboutActive,
    };
    Q_ENUM(Type)

    explicit NavigationEvent(INavigation::EventPtr event = nullptr);

    Type type() const;
    bool accepted() const;
    void setAccepted(bool accepted);

    Q_INVOKABLE QVariant data(const QString& key) const;
    Q_INVOKABLE void setData(const QString& key, const QVariant& val);

private:
    INavigation::EventPtr m_event;
};
} // namespace loom::ui
