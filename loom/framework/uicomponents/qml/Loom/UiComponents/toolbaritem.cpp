#include "toolbaritem.h"

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom;
using namespace loom::uicomponents;

ToolBarItem::ToolBarItem(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

ToolBarItem::ToolBarItem(const ui::UiAction& action, ToolBarItemType::Type type, QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
    , m_id(QString::fromStdString(action.code))
    , m_type(type)
    , m_action(action)
{ }

void ToolBarItem::activate()
{
    dispatch(m_action.code, m_args);
}

void ToolBarItem::handleMenuItem(const QString& menuId)
{
    for (const MenuItem* item : m_menuItems) {
        if (item && item->id() == menuId) {
            dispatch(item->action().code, item->args());
            return;
        }
    }
}

void ToolBarItem::dispatch(const actions::ActionCode& code, const actions::ActionData& args)
{
    const auto& dispatcher = actionsDispatcher.get();
    if (!dispatcher) {
        LOGW() << "no actions dispatcher, not run: " << code;
        return;
    }
    dispatcher->dispatch(code, args);
}

void ToolBarItem::setIsMenuSecondary(bool secondary)
{
    if (m_isMenuSecondary == secondary) {
        return;
    }
    m_isMenuSecondary = secondary;
    emit isMenuSecondaryChanged(m_isMenuSecondary);
}

void ToolBarItem::setId(const QString& id)
{
    if (m_id == id) {
        return;
    }
    m_id = id;
    emit idChanged(m_id);
}

void ToolBarItem::setTitle(const TranslatableString& title)
{
    if (ui::detail::sameTranslatable(m_action.title, title)) {
        return;
    }
    m_action.title = title;
    emit actionChanged();
}

void ToolBarItem::setDescription(const TranslatableString& description)
{
    if (ui::detail::sameTranslatable(m_action.description, description)) {
        return;
    }
    m_action.description = description;
    emit actionChanged();
}

void ToolBarItem::setState(const ui::UiActionState& state)
{
    if (m_state == state) {
        return;
    }
    m_state = state;
    emit stateChanged();
}

void ToolBarItem::setSelected(bool selected)
{
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    emit selectedChanged(m_selected);
}

void ToolBarItem::setType(int type)
{
    if (m_type == type) {
        return;
    }
    m_type = type;
    emit typeChanged(m_type);
}

void ToolBarItem::setMenuItems(const MenuItemList& items)
{
    if (m_menuItems == items) {
        return;
    }
    m_menuItems = items;
    emit menuItemsChanged(m_menuItems, m_id);
}

void ToolBarItem::setAction(const ui::UiAction& action)
{
    if (m_action == action) {
        return;
    }
    m_action = action;
    emit actionChanged();
}

void ToolBarItem::setShortcuts(const std::vector<std::string>& shortcuts)
{
    if (m_shortcuts == shortcuts) {
        return;
    }
    m_shortcuts = shortcuts;
    emit shortcutsChanged();
}

void ToolBarItem::setArgs(const actions::ActionData& args)
{
    m_args = args;
}

void ToolBarItem::setShowTitle(bool show)
{
    if (m_showTitle == show) {
        return;
    }
    m_showTitle = show;
    emit showTitleChanged();
}

void ToolBarItem::setIsTitleBold(bool bold)
{
    if (m_isTitleBold == bold) {
        return;
    }
    m_isTitleBold = bold;
    emit isTitleBoldChanged();
}

void ToolBarItem::setIsTransparent(bool transparent)
{
    if (m_isTransparent == transparent) {
        return;
    }
    m_isTransparent = transparent;
    emit isTransparentChanged();
}
