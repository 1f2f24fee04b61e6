#include "navigationpanel.h"

#include <QCoreApplication>

#include "brio/logger/log.h"
#include "navigationcontrol.h"
#include "navigationsection.h"

using namespace loom::ui;
using loom::accessibility::IAccessible;

NavigationPanel::NavigationPanel(QObject* parent)
    : AbstractNavigation(parent)
{ }

NavigationPanel::~NavigationPanel()
{
    if (m_section) {
        m_section->removePanel(this);
    }
}

QString NavigationPanel::directionInfo() const
{
    switch (m_direction) {
    case Horizontal:
        return QCoreApplication::translate("ui", "direction is horizontal");
    case Vertical:
        return QCoreApplication::translate("ui", "direction is vertical");
    case Both:
        return QCoreApplication::translate("ui", "direction is both");
    }
    return QString();
}

bool NavigationPanel::enabled() const
{
    if (!ownEnabled()) {
        return false;
    }
    for (const INavigationControl* control : m_controls) {
        if (control->enabled()) {
            return true;
        }
    }
    return false;
}

void NavigationPanel::setActive(bool arg)
{
    AbstractNavigation::setActive(arg);
    if (AccessibleItem* item = accessibleIfMade()) {
        item->setState(IAccessible::State::Active, arg);
    }
}

INavigationSection* NavigationPanel::section() const
{
    return m_section;
}

void NavigationPanel::requestActive(INavigationControl* control, bool enableHighlight, ActivationType type)
{
    if (m_section) {
        m_section->requestActive(this, control, enableHighlight, type);
    }
}

void NavigationPanel::requestActive(NavigationControl* control, bool enableHighlight, int activationType)
{
    requestActive(
        static_cast<INavigationControl*>(control), enableHighlight, static_cast<ActivationType>(activationType));
}

void NavigationPanel::addControl(NavigationControl* control)
{
    IF_ASSERT_FAILED(control)
    {
        return;
    }
    m_controls.insert(control);
    m_controlsListChanged.send();
}

void NavigationPanel::removeControl(NavigationControl* control)
{
    IF_ASSERT_FAILED(control)
    {
        return;
    }
    m_controls.erase(control);
    m_controlsListChanged.send();
}

void NavigationPanel::componentComplete()
{
    // After every binding: a role bound from QML gives way to Panel.
    if (AccessibleItem* item = accessible()) {
        item->setRole(LMAccessible::Panel);
    }
    AbstractNavigation::componentComplete();
}

void NavigationPanel::setSection_property(NavigationSection* section)
{
    if (m_section == section) {
        return;
    }
    if (m_section) {
        m_section->removePanel(this);
        disconnect(m_section, nullptr, this, nullptr);
    }
    m_section = section;
    if (m_section) {
        m_section->addPanel(this);
        connect(m_section, &QObject::destroyed, this, &NavigationPanel::onSectionDestroyed);
    }
    emit sectionChanged(section);
}

void NavigationPanel::setSection(INavigationSection* section)
{
    setSection_property(dynamic_cast<NavigationSection*>(section));
}

void NavigationPanel::setDirection(QmlDirection direction)
{
    if (m_direction == direction) {
        return;
    }
    m_direction = direction;
    emit directionChanged();
}

void NavigationPanel::onSectionDestroyed()
{
    m_section = nullptr;
}

NavigationPopupPanel::NavigationPopupPanel(QObject* parent)
    : NavigationPanel(parent)
{ }

INavigationControl* NavigationPopupPanel::parentControl() const
{
    return m_parentControl;
}

NavigationControl* NavigationPopupPanel::parentControl_property() const
{
    return dynamic_cast<NavigationControl*>(parentControl());
}

void NavigationPopupPanel::setParentControl(NavigationControl* parentControl)
{
    setParentControl(static_cast<INavigationControl*>(parentControl));
}

void NavigationPopupPanel::setParentControl(INavigationControl* parentControl)
{
    if (m_parentControl == parentControl) {
        return;
    }
    if (auto* old = dynamic_cast<QObject*>(m_parentControl)) {
        disconnect(old, &QObject::destroyed, this, nullptr);
    }
    m_parentControl = parentControl;
    if (auto* object = dynamic_cast<QObject*>(parentControl)) {
        connect(object, &QObject::destroyed, this, [this]() {
            m_parentControl = nullptr;
            emit parentControlChanged();
        });
    }
    emit parentControlChanged();
    INavigationPanel* panel = parentControl ? parentControl->panel() : nullptr;
    setSection(panel ? panel->section() : nullptr);
}
