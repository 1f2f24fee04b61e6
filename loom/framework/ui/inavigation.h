#pragma once

#include <functional>
#include <memory>
#include <set>

#include <QString>
#include <QVariantMap>

#include "brio/async/channel.h"

class QWindow;
class QQuickItem;

namespace loom::ui {
// The keyboard-navigation tree: sections hold panels, panels hold controls. At most one element per
// level is active; only the navigation controller makes elements active or inactive. Elements are
// owned by their QML objects and only referred to by the sets below and by the controller.
// Main thread only.
class INavigation
{
public:
    struct Index
    {
        // For sections and panels the column is their order.
        int column = -1;
        int row = -1;

        bool operator==(const Index& other) const { return column == other.column && row == other.row; }
        bool operator!=(const Index& other) const { return !operator==(other); }

        // "[row,column]": the row comes first in the text.
        QString toString() const { return QStringLiteral("[%1,%2]").arg(row).arg(column); }
    };

    struct Event
    {
        enum Type {
            Undefined = 0,
            Left,
            Right,
            Up,
            Down,
            Trigger,
            Escape,
            AboutActive,
        };

        explicit Event(Type type)
            : type(type)
        { }

        Type type = Undefined;
        bool accepted = false;
        // Answers a receiver gives the sender ("controlName", "controlIndex", "controlOptional").
        QVariantMap data;
    };
    using EventPtr = std::shared_ptr<Event>;

    enum class ActivationType {
        Default = 0,
        ByInteraction = 1,
    };

    virtual ~INavigation() = default;

    virtual QString name() const = 0;
    virtual const Index& index() const = 0;
    virtual void setIndex(const Index& index) = 0;
    virtual brio::async::Channel<Index> indexChanged() const = 0;

    // A panel is enabled only with an enabled control, a section only with an enabled panel.
    virtual bool enabled() const = 0;
    virtual brio::async::Channel<bool> enabledChanged() const = 0;

    virtual bool active() const = 0;
    virtual void setActive(bool active) = 0;
    virtual brio::async::Channel<bool> activeChanged() const = 0;

    virtual QWindow* window() const = 0;
    virtual QQuickItem* visualItem() const = 0;

    // The element's handlers may accept the event or write its data before this returns.
    virtual void onEvent(EventPtr event) = 0;
};

class INavigationPanel;
class INavigationControl;

class INavigationSection : public INavigation
{
public:
    enum class Type {
        Regular = 0,
        // Keeps navigation inside itself (a modal dialog or a popup).
        Exclusive = 1,
        // Never registered with the controller.
        Ignore = 2,
    };

    // Ordered by address: searches walk the set in that order.
    using Panels = std::set<INavigationPanel*>;
    using OnActiveRequested = std::function<void(INavigationSection* section, INavigationPanel* panel,
        INavigationControl* control, bool enableHighlight, ActivationType type)>;

    virtual Type type() const = 0;
    virtual const Panels& panels() const = 0;
    virtual brio::async::Notification panelsListChanged() const = 0;

    virtual void setOnActiveRequested(const OnActiveRequested& func) = 0;
    virtual void requestActive(INavigationPanel* panel = nullptr, INavigationControl* control = nullptr,
        bool enableHighlight = false, ActivationType type = ActivationType::Default)
        = 0;
};

class INavigationPanel : public INavigation
{
public:
    enum class Direction {
        Horizontal = 0,
        Vertical = 1,
        Both = 2,
    };

    using Controls = std::set<INavigationControl*>;

    virtual INavigationSection* section() const = 0;
    virtual Direction direction() const = 0;
    virtual const Controls& controls() const = 0;
    virtual brio::async::Notification controlsListChanged() const = 0;

    virtual void requestActive(INavigationControl* control = nullptr, bool enableHighlight = false,
        ActivationType type = ActivationType::Default)
        = 0;
};

class INavigationControl : public INavigation
{
public:
    virtual INavigationPanel* panel() const = 0;
    virtual void trigger() = 0;
    virtual brio::async::Notification controlTriggered() const = 0;

    virtual void requestActive(bool enableHighlight = false) = 0;
};
} // namespace loom::ui
