#include "abstractnavigation.h"

#include <QQuickWindow>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom::ui;
using loom::accessibility::IAccessible;

AbstractNavigation::AbstractNavigation(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

bool AbstractNavigation::highlight() const
{
    if (!m_active) {
        return false;
    }
    const auto& controller = navigationController.get();
    return controller && controller->isHighlight();
}

void AbstractNavigation::setName(const QString& name)
{
    if (m_name == name) {
        return;
    }
    m_name = name;
    emit nameChanged(name);
}

void AbstractNavigation::setOrder(int order)
{
    if (m_index.column == order) {
        return;
    }
    m_index.column = order;
    emit orderChanged(order);
    m_indexChanged.send(m_index);
}

void AbstractNavigation::setColumn(int column)
{
    if (m_index.column == column) {
        return;
    }
    m_index.column = column;
    emit columnChanged(column);
    m_indexChanged.send(m_index);
}

void AbstractNavigation::setRow(int row)
{
    if (m_index.row == row) {
        return;
    }
    m_index.row = row;
    emit rowChanged(row);
    m_indexChanged.send(m_index);
}

void AbstractNavigation::setIndex(const INavigation::Index& index)
{
    if (m_index == index) {
        return;
    }
    const bool rowChangedNow = m_index.row != index.row;
    const bool columnChangedNow = m_index.column != index.column;
    m_index = index;
    m_indexChanged.send(m_index);
    if (rowChangedNow) {
        emit rowChanged(index.row);
    }
    if (columnChangedNow) {
        emit columnChanged(index.column);
        emit orderChanged(index.column);
    }
}

void AbstractNavigation::setEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    emit enabledChanged(enabled);
    m_enabledChanged.send(enabled);
    if (m_accessible) {
        m_accessible->setState(IAccessible::State::Enabled, enabled);
    }
}

void AbstractNavigation::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    emit activeChanged(active);
    emit highlightChanged();
    m_activeChanged.send(active);
}

AccessibleItem* AbstractNavigation::accessible() const
{
    if (!m_accessible) {
        const brio::modularity::ContextPtr& ctx = Contextable::iocContext();
        IF_ASSERT_FAILED(ctx)
        {
            return nullptr;
        }
        m_accessible = new AccessibleItem(ctx, const_cast<AbstractNavigation*>(this));
        m_accessibleMadeHere = true;
    }
    return m_accessible;
}

void AbstractNavigation::setAccessible(AccessibleItem* accessible)
{
    if (m_accessible == accessible) {
        return;
    }
    if (m_accessible && m_accessibleMadeHere) {
        delete m_accessible.data();
    }
    m_accessible = accessible;
    m_accessibleMadeHere = false;
    if (m_accessible) {
        m_accessible->setParent(this);
        m_accessible->setState(IAccessible::State::Enabled, m_enabled);
        m_accessible->setState(IAccessible::State::Active, m_active);
    }
    emit accessibleChanged();
}

QQuickItem* AbstractNavigation::visualItem() const
{
    for (QObject* obj = parent(); obj; obj = obj->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(obj)) {
            return item;
        }
    }
    return nullptr;
}

QWindow* AbstractNavigation::window() const
{
    QQuickItem* item = visualItem();
    return item ? item->window() : nullptr;
}

void AbstractNavigation::onEvent(INavigation::EventPtr event)
{
    // Handlers run at once and must not keep the wrapper.
    NavigationEvent wrapper(std::move(event));
    emit navigationEvent(&wrapper);
}

void AbstractNavigation::classBegin()
{ }

void AbstractNavigation::componentComplete()
{
    IF_ASSERT_FAILED(!isComponentCompleted())
    {
        return;
    }
    if (m_accessible) {
        m_accessible->setState(IAccessible::State::Enabled, m_enabled);
        m_accessible->setState(IAccessible::State::Active, m_active);
        // Made in code, so the engine never completes it.
        m_accessible->componentComplete();
    }
    if (const auto& controller = navigationController.get()) {
        controller->highlightChanged().onReceive(this, [this]() { emit highlightChanged(); });
    }
    m_isComponentCompleted = true;
}
