#include "navigationevent.h"

#include "brio/logger/log.h"

using namespace loom::ui;

NavigationEvent::NavigationEvent(INavigation::EventPtr event)
    : QObject(nullptr)
    , m_event(std::move(event))
{ }

NavigationEvent::Type NavigationEvent::type() const
{
    IF_ASSERT_FAILED(m_event)
    {
        return Undefined;
    }
    return static_cast<Type>(m_event->type);
}

bool NavigationEvent::accepted() const
{
    IF_ASSERT_FAILED(m_event)
    {
        return false;
    }
    return m_event->accepted;
}

void NavigationEvent::setAccepted(bool accepted)
{
    IF_ASSERT_FAILED(m_event)
    {
        return;
    }
    m_event->accepted = accepted;
}

QVariant NavigationEvent::data(const QString& key) const
{
    IF_ASSERT_FAILED(m_event)
    {
        return QVariant();
    }
    return m_event->data.value(key);
}

void NavigationEvent::setData(const QString& key, const QVariant& val)
{
    IF_ASSERT_FAILED(m_event)
    {
        return;
    }
    m_event->data.insert(key, val);
}
