#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/global/types/uri.h"
#include "framework/rcommand/icommanddispatcher.h"
#include "framework/shortcuts/ishortcutsregister.h"
#include "framework/ui/iuiactionsregister.h"

#include "menuitem.h"

namespace loom::uicomponents {
// Base of every menu model: a one-column list of the top-level items of a menu tree. Items are QObject
// children of the model; replacing the list never deletes them. Entries may be null (a code the UI actions
// register does not know); every walk skips them. States and shortcut texts follow the registers once
// `load` ran; a chosen item is dispatched by `handleMenuItem`. Lookups that miss return a shared empty item
// (not valid), never null. A missing service is logged and skipped. Main thread only.
class AbstractMenuModel : public QAbstractListModel, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int length READ rowCount NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList items READ itemsProperty NOTIFY itemsChanged)

public:
    enum Roles {
        ItemRole = Qt::DisplayRole,
    };

    explicit AbstractMenuModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList itemsProperty() const;
    const MenuItemList& items() const { return m_items; }

    Q_INVOKABLE virtual void load();
    Q_INVOKABLE virtual void handleMenuItem(const QString& itemId);
    Q_INVOKABLE QVariantMap get(int index);

    MenuItem& findItem(const QString& itemId) const;
    MenuItem& findMenu(const QString& menuId) const;
    MenuItem& findItem(const actions::ActionCode& code) const;
    MenuItemList findItems(const actions::ActionCode& code) const;

    // The top-level item at the index; the shared empty item for a row out of range or a null entry.
    MenuItem& item(int index) const;
    int itemIndex(const QString& itemId) const;
    void setItem(int index, MenuItem* item);
    bool isIndexValid(int row) const;

signals:
    void itemsChanged();
    void itemChanged(loom::uicomponents::MenuItem* item);

protected:
    virtual void subscribeOnChanges();
    virtual void refreshActionStates(const ui::ActionCodeList& codes);

    MenuItem* makeMenuItem(const actions::ActionCode& code, const TranslatableString& title = {});
    MenuItem* makeMenuItem(const Uri& uri, const TranslatableString& title = {});
    MenuItem* makeMenu(const TranslatableString& title, const MenuItemList& items, const QString& menuId = QString(),
        bool enabled = true);
    MenuItem* makeSeparator();

    void setItems(const MenuItemList& items);
    void clear();

    void dispatch(const actions::ActionCode& code, const actions::ActionData& args);
    void dispatchQuery(const actions::ActionQuery& query);
    // Straight to the actions dispatcher, without the command-scheme test.
    void dispatchAction(const actions::ActionCode& code, const actions::ActionData& args);

    void updateShortcuts(MenuItem* item);
    void updateShortcutsAll();

    brio::modularity::ContextInject<ui::IUiActionsRegister> uiActionsRegister { this };
    brio::modularity::ContextInject<actions::IActionsDispatcher> actionsDispatcher { this };
    brio::modularity::ContextInject<shortcuts::IShortcutsRegister> shortcutsRegister { this };
    brio::modularity::ContextInject<rcommand::ICommandDispatcher> commandDispatcher { this };

private:
    bool m_subscribed = false;
    MenuItemList m_items;
};
} // namespace loom::uicomponents
