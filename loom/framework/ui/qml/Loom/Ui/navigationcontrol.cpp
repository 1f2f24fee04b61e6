#include "navigationcontrol.h"

#include "navigationpanel.h"

using namespace loom::ui;
using loom::accessibility::IAccessible;

NavigationControl::NavigationControl(QObject* parent)
    : AbstractNavigation(parent)
{ }

NavigationControl::~NavigationControl()
{
    if (m_panel) {
        m_panel->removeControl(this);
    }
}

void NavigationControl::setActive(bool arg)
{
    AbstractNavigation::setActive(arg);
    if (AccessibleItem* item = accessibleIfMade()) {
        item->setState(IAccessible::State::Focused, arg);
    }
}

INavigationPanel* NavigationControl::panel() const
{
    return m_panel;
}

void NavigationControl::requestActive(bool enableHighlight)
{
    requestActiveAs(enableHighlight, ActivationType::Default);
}

void NavigationControl::requestActiveByInteraction(bool enableHighlight)
{
    requestActiveAs(enableHighlight, ActivationType::ByInteraction);
}

void NavigationControl::requestActiveAs(bool enableHighlight, ActivationType type)
{
    if (m_panel) {
        m_panel->requestActive(this, enableHighlight, type);
    }
}

void NavigationControl::notifyAboutControlWasTriggered()
{
    m_controlTriggered.send();
}

void NavigationControl::setPanel(NavigationPanel* panel)
{
    if (m_panel == panel) {
        return;
    }
    if (m_panel) {
        m_panel->removeControl(this);
        disconnect(m_panel, nullptr, this, nullptr);
    }
    m_panel = panel;
    if (AccessibleItem* item = accessible()) {
        item->setAccessibleParent(panel ? panel->accessible() : nullptr);
    }
    if (m_panel) {
        m_panel->addControl(this);
        connect(m_panel, &QObject::destroyed, this, &NavigationControl::onPanelDestroyed);
    }
    emit panelChanged(panel);
}

void NavigationControl::onPanelDestroyed()
{
    m_panel = nullptr;
    if (AccessibleItem* item = accessibleIfMade()) {
        item->setAccessibleParent(nullptr);
    }
}
