#pragma once

#include <string>

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/shortcuts/ishortcutsregister.h"
#include "framework/ui/iuiactionsregister.h"

#include "toolbaritem.h"

namespace loom::uicomponents {
// Base of every toolbar model: a one-column list of toolbar items that it owns (`setItems` deletes the rows
// it replaces, except rows handed back in the new list). States and shortcut texts follow the registers once
// `load` ran; compact mode hides the titles. Lookups that miss return a shared empty item (not valid) or null.
// A missing service is logged and skipped. Main thread only.
class AbstractToolBarModel : public QAbstractListModel, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int length READ rowCount NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList items READ itemsProperty NOTIFY itemsChanged)
    Q_PROPERTY(bool isCompactMode READ isCompactMode WRITE setIsCompactMode NOTIFY isCompactModeChanged)

public:
    enum Roles {
        ItemRole = Qt::DisplayRole,
    };

    explicit AbstractToolBarModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList itemsProperty() const;
    const QList<ToolBarItem*>& items() const { return m_items; }
    bool isCompactMode() const { return m_isCompactMode; }
    void setIsCompactMode(bool compact);

    Q_INVOKABLE virtual void load();
    Q_INVOKABLE QVariantMap get(int index);

    ToolBarItem& findItem(const actions::ActionCode& code) const;
    ToolBarItem& findItem(const QString& itemId) const;
    ToolBarItem* findItemPtr(const actions::ActionCode& code) const;
    ToolBarItem* findItemPtr(const QString& itemId) const;
    // The item at the index; the shared empty item for a row out of range.
    ToolBarItem& item(int index) const;
    int itemIndex(const QString& itemId) const;
    void setItem(int index, ToolBarItem* item);
    bool isIndexValid(int row) const;

signals:
    void itemsChanged();
    void itemChanged(loom::uicomponents::ToolBarItem* item);
    void isCompactModeChanged();

protected:
    virtual void refreshActionStates(const ui::ActionCodeList& codes);

    ToolBarItem* makeItem(const actions::ActionCode& code, const TranslatableString& title = {});
    ToolBarItem* makeMenuItem(const TranslatableString& title, const ui::ActionCodeList& codes,
        const QString& menuId = QString(), bool enabled = true);
    ToolBarItem* makeSeparator();
    void setItems(const QList<ToolBarItem*>& items);
    void updateShortcutsAll();

    brio::modularity::ContextInject<ui::IUiActionsRegister> uiActionsRegister { this };
    brio::modularity::ContextInject<actions::IActionsDispatcher> actionsDispatcher { this };
    brio::modularity::ContextInject<shortcuts::IShortcutsRegister> shortcutsRegister { this };

    // Free for derived models; the base never reads it.
    std::string m_userData;

private:
    void updateMenuItemShortcuts(MenuItem* item);

    QList<ToolBarItem*> m_items;
    bool m_isCompactMode = false;
};
} // namespace loom::uicomponents
