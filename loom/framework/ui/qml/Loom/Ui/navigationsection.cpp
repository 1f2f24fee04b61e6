#include "navigationsection.h"

#include "brio/logger/log.h"
#include "navigationcontrol.h"
#include "navigationpanel.h"

using namespace loom::ui;

NavigationSection::NavigationSection(QObject* parent)
    : AbstractNavigation(parent)
{ }

NavigationSection::~NavigationSection()
{
    if (m_registered) {
        if (const auto& controller = navigationController.get()) {
            controller->unreg(this);
        }
    }
}

bool NavigationSection::enabled() const
{
    if (!ownEnabled()) {
        return false;
    }
    for (const INavigationPanel* panel : m_panels) {
        if (panel->enabled()) {
            return true;
        }
    }
    return false;
}

void NavigationSection::setType(QmlType type)
{
    if (m_type == type) {
        return;
    }
    m_type = type;
    emit typeChanged(type);
}

void NavigationSection::requestActive(
    INavigationPanel* panel, INavigationControl* control, bool enableHighlight, ActivationType type)
{
    if (m_onActiveRequested) {
        m_onActiveRequested(this, panel, control, enableHighlight, type);
    }
}

void NavigationSection::requestActive(
    NavigationPanel* panel, NavigationControl* control, bool enableHighlight, int activationType)
{
    requestActive(static_cast<INavigationPanel*>(panel), static_cast<INavigationControl*>(control), enableHighlight,
        static_cast<ActivationType>(activationType));
}

void NavigationSection::requestPriority()
{
    if (const auto& controller = navigationController.get()) {
        controller->setPrioritySection(this);
    }
}

void NavigationSection::addPanel(NavigationPanel* panel)
{
    IF_ASSERT_FAILED(panel)
    {
        return;
    }
    m_panels.insert(panel);
    m_panelsListChanged.send();
}

void NavigationSection::removePanel(NavigationPanel* panel)
{
    IF_ASSERT_FAILED(panel)
    {
        return;
    }
    m_panels.erase(panel);
    m_panelsListChanged.send();
}

void NavigationSection::componentComplete()
{
    // Sections complete on their own: no accessible item, no highlight subscription.
    IF_ASSERT_FAILED(!m_name.isEmpty())
    {
        return;
    }
    IF_ASSERT_FAILED(order() > -1)
    {
        return;
    }
    if (m_type == Ignore) {
        LOGW() << "section is ignored, name: " << name().toStdString();
        return;
    }
    if (const auto& controller = navigationController.get()) {
        controller->reg(this);
        m_registered = true;
    }
}
