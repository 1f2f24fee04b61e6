#include "abstracttoolbarmodel.h"

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
// Shared "not found" result: callers test it with isValid and must not keep changes in it.
ToolBarItem& emptyItem()
{
    static ToolBarItem empty;
    return empty;
}
} // namespace

AbstractToolBarModel::AbstractToolBarModel(QObject* parent)
    : QAbstractListModel(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
    // The item role shares its number with the display role; views that want a text get the title.
    static const bool converter = QMetaType::registerConverter<ToolBarItem*, QString>(
        [](ToolBarItem* item) { return item ? item->title() : QString(); });
    (void)converter;
}

int AbstractToolBarModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_items.size());
}

QVariant AbstractToolBarModel::data(const QModelIndex& index, int role) const
{
    if (!isIndexValid(index.row()) || role != ItemRole) {
        return QVariant();
    }
    return QVariant::fromValue(m_items.at(index.row()));
}

QHash<int, QByteArray> AbstractToolBarModel::roleNames() const
{
    static const QHash<int, QByteArray> roles { { ItemRole, "item" } };
    return roles;
}

QVariantList AbstractToolBarModel::itemsProperty() const
{
    QVariantList result;
    for (ToolBarItem* item : m_items) {
        result << QVariant::fromValue(item);
    }
    return result;
}

void AbstractToolBarModel::setIsCompactMode(bool compact)
{
    if (m_isCompactMode == compact) {
        return;
    }
    for (ToolBarItem* item : m_items) {
        if (item) {
            item->setShowTitle(!compact);
        }
    }
    m_isCompactMode = compact;
    emit isCompactModeChanged();
}

void AbstractToolBarModel::load()
{
    if (const auto& reg = uiActionsRegister.get()) {
        reg->actionStateChanged().subscribe(
            this, [this](const ui::ActionCodeList& codes) { refreshActionStates(codes); }, true);
    } else {
        LOGW() << "no UI actions register: toolbar states will not follow it";
    }
    if (const auto& reg = shortcutsRegister.get()) {
        reg->shortcutsChanged().subscribe(this, [this]() { updateShortcutsAll(); }, true);
    } else {
        LOGW() << "no shortcuts register: toolbar shortcuts will not follow it";
    }
}

QVariantMap AbstractToolBarModel::get(int index)
{
    QVariantMap result;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        result[QString::fromUtf8(it.value())] = data(this->index(index, 0), it.key());
    }
    return result;
}

ToolBarItem* AbstractToolBarModel::findItemPtr(const actions::ActionCode& code) const
{
    for (ToolBarItem* item : m_items) {
        if (item && item->action().code == code) {
            return item;
        }
    }
    return nullptr;
}

ToolBarItem* AbstractToolBarModel::findItemPtr(const QString& itemId) const
{
    for (ToolBarItem* item : m_items) {
        if (item && item->id() == itemId) {
            return item;
        }
    }
    return nullptr;
}

ToolBarItem& AbstractToolBarModel::findItem(const actions::ActionCode& code) const
{
    ToolBarItem* found = findItemPtr(code);
    return found ? *found : emptyItem();
}

ToolBarItem& AbstractToolBarModel::findItem(const QString& itemId) const
{
    ToolBarItem* found = findItemPtr(itemId);
    return found ? *found : emptyItem();
}

ToolBarItem& AbstractToolBarModel::item(int index) const
{
    if (!isIndexValid(index) || !m_items.at(index) || !m_items.at(index)->isValid()) {
        return emptyItem();
    }
    return *m_items.at(index);
}

int AbstractToolBarModel::itemIndex(const QString& itemId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) && m_items.at(i)->id() == itemId) {
            return i;
        }
    }
    return -1;
}

void AbstractToolBarModel::setItem(int index, ToolBarItem* item)
{
    if (!isIndexValid(index)) {
        return;
    }
    m_items[index] = item;
    const QModelIndex changed = this->index(index, 0);
    emit dataChanged(changed, changed, {});
}

bool AbstractToolBarModel::isIndexValid(int row) const
{
    return row >= 0 && row < m_items.size();
}

void AbstractToolBarModel::refreshActionStates(const ui::ActionCodeList& codes)
{
    const auto& reg = uiActionsRegister.get();
    if (!reg) {
        return;
    }
    for (const actions::ActionCode& code : codes) {
        ToolBarItem& row = findItem(code);
        if (row.isValid()) {
            row.setState(reg->actionState(code));
        }
    }
}

ToolBarItem* AbstractToolBarModel::makeItem(const actions::ActionCode& code, const TranslatableString& title)
{
    const auto& reg = uiActionsRegister.get();
    if (!reg) {
        LOGW() << "no UI actions register, not found action: " << code;
        return nullptr;
    }
    const ui::UiAction& action = reg->action(code);
    if (action.code.empty()) {
        LOGW() << "not found action: " << code;
        return nullptr;
    }
    auto* item = new ToolBarItem(action, ToolBarItemType::ACTION, this);
    item->setState(reg->actionState(code));
    if (!title.isEmpty()) {
        item->setTitle(title);
    }
    return item;
}

ToolBarItem* AbstractToolBarModel::makeMenuItem(
    const TranslatableString& title, const ui::ActionCodeList& codes, const QString& menuId, bool enabled)
{
    auto* item = new ToolBarItem(this);
    item->setId(menuId);

    MenuItemList entries;
    const auto& reg = uiActionsRegister.get();
    for (const actions::ActionCode& code : codes) {
        const ui::UiAction& action = reg ? reg->action(code) : ui::UiAction();
        if (!reg || action.code.empty()) {
            LOGW() << "not found action: " << code;
            continue;
        }
        auto* entry = new MenuItem(action, this);
        entry->setState(reg->actionState(code));
        updateMenuItemShortcuts(entry);
        entries << entry;
    }
    item->setMenuItems(entries);

    ui::UiAction action;
    action.title = title;
    item->setAction(action);
    item->setState({ enabled, false });
    return item;
}

ToolBarItem* AbstractToolBarModel::makeSeparator()
{
    return new ToolBarItem(ui::UiAction(), ToolBarItemType::SEPARATOR, this);
}

void AbstractToolBarModel::setItems(const QList<ToolBarItem*>& items)
{
    beginResetModel();

    // A row handed back in the new list stays alive; only the rows that leave are deleted.
    for (ToolBarItem* old : m_items) {
        if (old && !items.contains(old)) {
            delete old;
        }
    }
    m_items.clear();

    bool afterSeparator = false;
    for (ToolBarItem* item : items) {
        if (!item || m_items.contains(item)) {
            continue;
        }
        const bool separator = item->type() == ToolBarItemType::SEPARATOR;
        if (separator && afterSeparator) {
            delete item;
            continue;
        }
        afterSeparator = separator;
        m_items << item;
    }

    updateShortcutsAll();
    endResetModel();
    emit itemsChanged();
}

void AbstractToolBarModel::updateMenuItemShortcuts(MenuItem* item)
{
    if (!item) {
        return;
    }
    if (const auto& reg = shortcutsRegister.get()) {
        item->setShortcuts(reg->shortcut(item->action().code).sequences);
    }
    for (MenuItem* sub : item->subitems()) {
        updateMenuItemShortcuts(sub);
    }
}

void AbstractToolBarModel::updateShortcutsAll()
{
    const auto& reg = shortcutsRegister.get();
    for (ToolBarItem* item : m_items) {
        if (!item) {
            continue;
        }
        if (reg) {
            item->setShortcuts(reg->shortcut(item->action().code).sequences);
        }
        for (MenuItem* entry : item->menuItems()) {
            updateMenuItemShortcuts(entry);
        }
    }
}
