#include "abstractmenumodel.h"

#include <algorithm>
#include <functional>
#include <map>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
const std::string COMMAND_PREFIX = "command://";

// Shared "not found" results: callers test them with isValid and must not keep changes in them.
MenuItem& emptyItem()
{
    static MenuItem empty;
    return empty;
}

MenuItem* findById(const MenuItemList& items, const QString& id)
{
    for (MenuItem* item : items) {
        if (!item) {
            continue;
        }
        if (item->id() == id) {
            return item;
        }
        if (!item->subitems().isEmpty()) {
            MenuItem* sub = findById(item->subitems(), id);
            if (sub && sub->id() == id) {
                return sub;
            }
        }
    }
    return nullptr;
}

MenuItem* findMenuById(const MenuItemList& items, const QString& id)
{
    for (MenuItem* item : items) {
        if (!item) {
            continue;
        }
        if (item->id() == id) {
            return item;
        }
        MenuItem* sub = findMenuById(item->subitems(), id);
        if (sub && sub->isValid()) {
            return sub;
        }
    }
    return nullptr;
}

void collectByCode(const MenuItemList& items, const actions::ActionCode& code, MenuItemList& out)
{
    for (MenuItem* item : items) {
        if (!item) {
            continue;
        }
        if (item->action().code == code) {
            out << item;
        }
        if (!item->subitems().isEmpty()) {
            collectByCode(item->subitems(), code, out);
        }
    }
}
} // namespace

AbstractMenuModel::AbstractMenuModel(QObject* parent)
    : QAbstractListModel(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
    // The item role shares its number with the display role; views that want a text get the title.
    static const bool converter = QMetaType::registerConverter<MenuItem*, QString>(
        [](MenuItem* item) { return item ? item->title() : QString(); });
    (void)converter;
}

int AbstractMenuModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(m_items.size());
}

QVariant AbstractMenuModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (!isIndexValid(row) || role != ItemRole) {
        return QVariant();
    }
    return QVariant::fromValue(m_items.at(row));
}

QHash<int, QByteArray> AbstractMenuModel::roleNames() const
{
    static const QHash<int, QByteArray> roles { { ItemRole, "item" } };
    return roles;
}

QVariantList AbstractMenuModel::itemsProperty() const
{
    QVariantList result;
    for (MenuItem* item : m_items) {
        result << QVariant::fromValue(item);
    }
    return result;
}

void AbstractMenuModel::load()
{
    subscribeOnChanges();
}

void AbstractMenuModel::handleMenuItem(const QString& itemId)
{
    const MenuItem& item = findItem(itemId);
    if (item.query().isValid()) {
        dispatchQuery(item.query());
        return;
    }
    dispatch(item.action().code, item.args());
}

QVariantMap AbstractMenuModel::get(int index)
{
    QVariantMap result;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        result[QString::fromUtf8(it.value())] = data(this->index(index, 0), it.key());
    }
    return result;
}

MenuItem& AbstractMenuModel::findItem(const QString& itemId) const
{
    MenuItem* found = findById(m_items, itemId);
    return found ? *found : emptyItem();
}

MenuItem& AbstractMenuModel::findMenu(const QString& menuId) const
{
    MenuItem* found = findMenuById(m_items, menuId);
    return found ? *found : emptyItem();
}

MenuItem& AbstractMenuModel::findItem(const actions::ActionCode& code) const
{
    const MenuItemList found = findItems(code);
    if (found.isEmpty()) {
        return emptyItem();
    }
    if (found.size() > 1) {
        LOGD() << "There is more than one item for " << code << ", will return the first one found";
    }
    return *found.first();
}

MenuItemList AbstractMenuModel::findItems(const actions::ActionCode& code) const
{
    MenuItemList result;
    collectByCode(m_items, code, result);
    return result;
}

MenuItem& AbstractMenuModel::item(int index) const
{
    if (!isIndexValid(index) || !m_items.at(index) || !m_items.at(index)->isValid()) {
        return emptyItem();
    }
    return *m_items.at(index);
}

int AbstractMenuModel::itemIndex(const QString& itemId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) && m_items.at(i)->id() == itemId) {
            return i;
        }
    }
    return -1;
}

void AbstractMenuModel::setItem(int index, MenuItem* item)
{
    if (!isIndexValid(index)) {
        return;
    }
    m_items[index] = item;
    const QModelIndex changed = this->index(index, 0);
    emit dataChanged(changed, changed, {});
}

bool AbstractMenuModel::isIndexValid(int row) const
{
    return row >= 0 && row < m_items.size();
}

void AbstractMenuModel::subscribeOnChanges()
{
    if (m_subscribed) {
        return;
    }
    if (const auto& reg = uiActionsRegister.get()) {
        reg->actionStateChanged().subscribe(this, [this](const ui::ActionCodeList& codes) { refreshActionStates(codes); });
    } else {
        LOGW() << "no UI actions register: menu states will not follow it";
    }
    if (const auto& reg = shortcutsRegister.get()) {
        reg->shortcutsChanged().subscribe(this, [this]() { updateShortcutsAll(); });
    } else {
        LOGW() << "no shortcuts register: menu shortcuts will not follow it";
    }
    m_subscribed = true;
}

void AbstractMenuModel::refreshActionStates(const ui::ActionCodeList& codes)
{
    if (codes.empty()) {
        return;
    }
    const auto& reg = uiActionsRegister.get();
    if (!reg) {
        return;
    }
    std::map<actions::ActionCode, ui::UiActionState> states;
    std::function<void(const MenuItemList&)> walk = [&](const MenuItemList& items) {
        for (MenuItem* item : items) {
            if (!item) {
                continue;
            }
            const actions::ActionCode& code = item->action().code;
            if (std::find(codes.begin(), codes.end(), code) != codes.end()) {
                auto it = states.find(code);
                if (it == states.end()) {
                    it = states.emplace(code, reg->actionState(code)).first;
                }
                item->setState(it->second);
            }
            if (!item->subitems().isEmpty()) {
                walk(item->subitems());
            }
        }
    };
    walk(m_items);
}

MenuItem* AbstractMenuModel::makeMenuItem(const actions::ActionCode& code, const TranslatableString& title)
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
    auto* item = new MenuItem(action, this);
    item->setState(reg->actionState(code));
    if (!title.isEmpty()) {
        item->setTitle(title);
    }
    const actions::ActionQuery query(code);
    if (query.isValid()) {
        item->setQuery(query);
    }
    return item;
}

MenuItem* AbstractMenuModel::makeMenuItem(const Uri& uri, const TranslatableString& title)
{
    return makeMenuItem(uri.text(), title);
}

MenuItem* AbstractMenuModel::makeMenu(
    const TranslatableString& title, const MenuItemList& items, const QString& menuId, bool enabled)
{
    auto* item = new MenuItem(this);
    item->setId(menuId);
    item->setSubitems(items);
    ui::UiAction action;
    action.title = title;
    item->setAction(action);
    item->setState({ enabled, false });
    updateShortcuts(item);
    return item;
}

MenuItem* AbstractMenuModel::makeSeparator()
{
    return new MenuItem(this);
}

void AbstractMenuModel::setItems(const MenuItemList& items)
{
    beginResetModel();
    m_items = items;
    updateShortcutsAll();
    endResetModel();
    emit itemsChanged();
}

void AbstractMenuModel::clear()
{
    setItems({});
}

void AbstractMenuModel::dispatch(const actions::ActionCode& code, const actions::ActionData& args)
{
    if (code.rfind(COMMAND_PREFIX, 0) == 0) {
        ASSERT_X(args.empty());
        const auto& commands = commandDispatcher.get();
        if (!commands) {
            LOGW() << "no command dispatcher, not run: " << code;
            return;
        }
        commands->dispatch(rcommand::Request(rcommand::Command(code)));
        return;
    }
    dispatchAction(code, args);
}

void AbstractMenuModel::dispatchQuery(const actions::ActionQuery& query)
{
    if (query.uri().scheme() == "command") {
        const auto& commands = commandDispatcher.get();
        if (!commands) {
            LOGW() << "no command dispatcher, not run: " << query.text();
            return;
        }
        commands->dispatch(rcommand::Request(query));
        return;
    }
    const auto& dispatcher = actionsDispatcher.get();
    if (!dispatcher) {
        LOGW() << "no actions dispatcher, not run: " << query.text();
        return;
    }
    dispatcher->dispatch(query);
}

void AbstractMenuModel::dispatchAction(const actions::ActionCode& code, const actions::ActionData& args)
{
    const auto& dispatcher = actionsDispatcher.get();
    if (!dispatcher) {
        LOGW() << "no actions dispatcher, not run: " << code;
        return;
    }
    dispatcher->dispatch(code, args);
}

void AbstractMenuModel::updateShortcuts(MenuItem* item)
{
    if (!item) {
        return;
    }
    if (const auto& reg = shortcutsRegister.get()) {
        item->setShortcuts(reg->shortcut(item->action().code).sequences);
    }
    for (MenuItem* sub : item->subitems()) {
        if (sub) {
            updateShortcuts(sub);
        }
    }
}

void AbstractMenuModel::updateShortcutsAll()
{
    for (MenuItem* item : m_items) {
        if (item) {
            updateShortcuts(item);
        }
    }
}
