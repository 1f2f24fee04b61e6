#include "framework/ui/api/navigationapi.h"

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::api;
using namespace loom::ui;

NavigationApi::NavigationApi(IApiEngine* e)
    : ApiObject(e)
    , m_navigation(static_cast<const brio::modularity::Contextable*>(this))
    , m_dispatcher(static_cast<const brio::modularity::Contextable*>(this))
{ }

void NavigationApi::dispatch(const char* uri)
{
    if (const auto& dispatcher = m_dispatcher()) {
        dispatcher->dispatch(rcommand::Request(rcommand::Command(std::string(uri))));
    }
}

void NavigationApi::nextPanel()
{
    dispatch("command://navigation/next-panel");
}

void NavigationApi::prevPanel()
{
    dispatch("command://navigation/prev-panel");
}

void NavigationApi::right()
{
    dispatch("command://navigation/right");
}

void NavigationApi::left()
{
    dispatch("command://navigation/left");
}

void NavigationApi::up()
{
    dispatch("command://navigation/up");
}

void NavigationApi::down()
{
    dispatch("command://navigation/down");
}

void NavigationApi::escape()
{
    dispatch("command://navigation/escape");
}

void NavigationApi::trigger()
{
    dispatch("command://navigation/trigger-control");
}

bool NavigationApi::goToControl(const QString& section, const QString& panel, const QJSValue& controlNameOrIndex)
{
    const auto& navigation = m_navigation();
    if (!navigation) {
        return false;
    }
    if (controlNameOrIndex.isString()) {
        return navigation->requestActivateByName(
            section.toStdString(), panel.toStdString(), controlNameOrIndex.toString().toStdString());
    }
    if (controlNameOrIndex.isArray() && controlNameOrIndex.property("length").toInt() == 2) {
        INavigation::Index index;
        index.row = controlNameOrIndex.property(0).toInt();
        index.column = controlNameOrIndex.property(1).toInt();
        return navigation->requestActivateByIndex(section.toStdString(), panel.toStdString(), index);
    }
    LOGE() << "bad argument `control`: " << controlNameOrIndex.toString();
    return false;
}

bool NavigationApi::triggerControl(const QString& section, const QString& panel, const QJSValue& controlNameOrIndex)
{
    const bool ok = goToControl(section, panel, controlNameOrIndex);
    if (ok) {
        trigger();
    }
    return ok;
}

QString NavigationApi::activeSection() const
{
    const auto& navigation = m_navigation();
    const INavigation* item = navigation ? navigation->activeSection() : nullptr;
    return item ? item->name() : QString();
}

QString NavigationApi::activePanel() const
{
    const auto& navigation = m_navigation();
    const INavigation* item = navigation ? navigation->activePanel() : nullptr;
    return item ? item->name() : QString();
}

QString NavigationApi::activeControl() const
{
    const auto& navigation = m_navigation();
    const INavigation* item = navigation ? navigation->activeControl() : nullptr;
    return item ? item->name() : QString();
}

QJSValue NavigationApi::toItem(const INavigation* item) const
{
    QJSValue obj = engine()->newObject();
    obj.setProperty("name", item->name());
    QJSValue index = engine()->newObject();
    index.setProperty("column", item->index().column);
    index.setProperty("row", item->index().row);
    obj.setProperty("index", index);
    obj.setProperty("enabled", item->enabled());
    obj.setProperty("active", item->active());
    return obj;
}

template<class Set>
QJSValue NavigationApi::toArray(const Set& items) const
{
    QJSValue array = engine()->newArray(static_cast<unsigned int>(items.size()));
    unsigned int i = 0;
    for (const auto* item : items) {
        array.setProperty(i++, toItem(item));
    }
    return array;
}

QJSValue NavigationApi::sections() const
{
    const auto& navigation = m_navigation();
    if (!engine()) {
        return QJSValue();
    }
    if (!navigation) {
        return engine()->newArray(0);
    }
    return toArray(navigation->sections());
}

// A section or panel that does not exist has no items: an empty array.
QJSValue NavigationApi::panels(const QString& sectionName) const
{
    const auto& navigation = m_navigation();
    if (!engine()) {
        return QJSValue();
    }
    const INavigationSection* section = navigation ? navigation->findSection(sectionName.toStdString()) : nullptr;
    if (!section) {
        return engine()->newArray(0);
    }
    return toArray(section->panels());
}

QJSValue NavigationApi::controls(const QString& sectionName, const QString& panelName) const
{
    const auto& navigation = m_navigation();
    if (!engine()) {
        return QJSValue();
    }
    const INavigationPanel* panel
        = navigation ? navigation->findPanel(sectionName.toStdString(), panelName.toStdString()) : nullptr;
    if (!panel) {
        return engine()->newArray(0);
    }
    return toArray(panel->controls());
}

void NavigationApi::dump() const
{
    if (const auto& navigation = m_navigation()) {
        navigation->dump();
    }
}
