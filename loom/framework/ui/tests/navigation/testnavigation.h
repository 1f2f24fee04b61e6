#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "framework/ui/inavigation.h"
#include "framework/ui/inavigationcontroller.h"

// Plain navigation elements for driving the controller from code, as the QML types do.
namespace navtest {
using namespace loom::ui;

template<class Base>
class Element : public QObject, public Base
{
public:
    using Index = INavigation::Index;

    QString name() const override { return m_name; }
    const Index& index() const override { return m_index; }
    void setIndex(const Index& index) override
    {
        if (index == m_index) {
            return;
        }
        m_index = index;
        m_indexChanged.send(index);
    }
    brio::async::Channel<Index> indexChanged() const override { return m_indexChanged; }
    brio::async::Channel<bool> enabledChanged() const override { return m_enabledChanged; }
    bool active() const override { return m_active; }
    void setActive(bool active) override
    {
        if (m_active == active) {
            return;
        }
        m_active = active;
        m_activeChanged.send(active);
    }
    brio::async::Channel<bool> activeChanged() const override { return m_activeChanged; }
    QWindow* window() const override { return nullptr; }
    QQuickItem* visualItem() const override { return nullptr; }
    void onEvent(INavigation::EventPtr event) override
    {
        events.push_back(event->type);
        if (handler) {
            handler(event);
        }
    }

    void setOwnEnabled(bool enabled)
    {
        m_ownEnabled = enabled;
        m_enabledChanged.send(enabled);
    }

    std::function<void(INavigation::EventPtr)> handler;
    std::vector<INavigation::Event::Type> events;

protected:
    Element(const QString& name, Index index)
        : m_name(name)
        , m_index(index)
    {
        setObjectName(name);
    }

    QString m_name;
    Index m_index;
    bool m_ownEnabled = true;
    bool m_active = false;
    brio::async::Channel<Index> m_indexChanged;
    brio::async::Channel<bool> m_enabledChanged;
    brio::async::Channel<bool> m_activeChanged;
};

class Section : public Element<INavigationSection>
{
public:
    Section(const QString& name, int order, Type type = Type::Regular)
        : Element(name, Index { order, -1 })
        , m_type(type)
    { }

    Type type() const override { return m_type; }
    bool enabled() const override
    {
        if (!m_ownEnabled) {
            return false;
        }
        for (const auto* p : m_panels) {
            if (p->enabled()) {
                return true;
            }
        }
        return false;
    }
    const Panels& panels() const override { return m_panels; }
    brio::async::Notification panelsListChanged() const override { return m_panelsChanged; }
    void setOnActiveRequested(const OnActiveRequested& func) override { m_onActiveRequested = func; }
    void requestActive(
        INavigationPanel* panel, INavigationControl* control, bool enableHighlight, ActivationType type) override
    {
        if (m_onActiveRequested) {
            m_onActiveRequested(this, panel, control, enableHighlight, type);
        }
    }
    bool hasCallback() const { return bool(m_onActiveRequested); }

    // Registered as the QML section does it: unregistered again on destruction.
    void registerIn(INavigationController* controller)
    {
        m_controller = controller;
        m_controllerObject = dynamic_cast<QObject*>(controller);
        controller->reg(this);
    }
    ~Section() override
    {
        if (m_controller && m_controllerObject) {
            m_controller->unreg(this);
        }
    }

    void addPanel(INavigationPanel* p)
    {
        m_panels.insert(p);
        m_panelsChanged.send();
    }
    void removePanel(INavigationPanel* p)
    {
        m_panels.erase(p);
        m_panelsChanged.send();
    }

private:
    Type m_type;
    INavigationController* m_controller = nullptr;
    QPointer<QObject> m_controllerObject;
    Panels m_panels;
    brio::async::Notification m_panelsChanged;
    OnActiveRequested m_onActiveRequested;
};

class Panel : public Element<INavigationPanel>
{
public:
    Panel(const QString& name, int order, Section* section, Direction direction = Direction::Both)
        : Element(name, Index { order, -1 })
        , m_section(section)
        , m_direction(direction)
    {
        if (section) {
            section->addPanel(this);
        }
    }
    ~Panel() override
    {
        if (m_section) {
            m_section->removePanel(this);
        }
    }

    bool enabled() const override
    {
        if (!m_ownEnabled) {
            return false;
        }
        for (const auto* c : m_controls) {
            if (c->enabled()) {
                return true;
            }
        }
        return false;
    }
    INavigationSection* section() const override { return m_section; }
    Direction direction() const override { return m_direction; }
    const Controls& controls() const override { return m_controls; }
    brio::async::Notification controlsListChanged() const override { return m_controlsChanged; }
    void requestActive(INavigationControl* control, bool enableHighlight, ActivationType type) override
    {
        if (m_section) {
            m_section->requestActive(this, control, enableHighlight, type);
        }
    }

    void addControl(INavigationControl* c)
    {
        m_controls.insert(c);
        m_controlsChanged.send();
    }
    void removeControl(INavigationControl* c)
    {
        m_controls.erase(c);
        m_controlsChanged.send();
    }

private:
    Section* m_section = nullptr;
    Direction m_direction;
    Controls m_controls;
    brio::async::Notification m_controlsChanged;
};

class Control : public Element<INavigationControl>
{
public:
    Control(const QString& name, int column, int row, Panel* panel)
        : Element(name, Index { column, row })
        , m_panel(panel)
    {
        if (panel) {
            panel->addControl(this);
        }
    }
    ~Control() override
    {
        if (m_panel) {
            m_panel->removeControl(this);
        }
    }

    bool enabled() const override { return m_ownEnabled; }
    INavigationPanel* panel() const override { return m_panel; }
    void trigger() override { ++triggered; }
    brio::async::Notification controlTriggered() const override { return m_triggered; }
    void requestActive(bool enableHighlight) override
    {
        if (m_panel) {
            m_panel->requestActive(this, enableHighlight, ActivationType::Default);
        }
    }
    void clickedByUser()
    {
        if (m_panel) {
            m_panel->requestActive(this, false, ActivationType::ByInteraction);
        }
    }

    int triggered = 0;

private:
    Panel* m_panel = nullptr;
    brio::async::Notification m_triggered;
};
} // namespace navtest
