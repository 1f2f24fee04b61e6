#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/ui/uiaction.h"

#include "menuitem.h"

namespace loom::uicomponents {
// The kinds of toolbar entries; the application numbers its own kinds from USER_TYPE on. QML reads only
// the values (ToolBarItemType.SEPARATOR).
namespace ToolBarItemType {
Q_NAMESPACE
QML_ELEMENT

enum Type {
    ACTION = 0,
    SEPARATOR,
    USER_TYPE,
};
Q_ENUM_NS(Type)
} // namespace ToolBarItemType

// One toolbar entry: a button for a UI action, a separator or an application kind, optionally with a
// drop-down menu of menu items (not owned). The button dispatches its own action through the actions
// dispatcher of its window; without one it logs and does nothing. Main thread only.
class ToolBarItem : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    Q_PROPERTY(QString code READ code NOTIFY actionChanged)
    Q_PROPERTY(QString shortcuts READ shortcutsText NOTIFY shortcutsChanged)
    Q_PROPERTY(QString title READ title NOTIFY actionChanged)
    Q_PROPERTY(bool showTitle READ showTitle WRITE setShowTitle NOTIFY showTitleChanged)
    Q_PROPERTY(bool isTitleBold READ isTitleBold WRITE setIsTitleBold NOTIFY isTitleBoldChanged)
    Q_PROPERTY(QString description READ description NOTIFY actionChanged)
    Q_PROPERTY(int icon READ icon NOTIFY actionChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY stateChanged)
    Q_PROPERTY(bool checkable READ checkable NOTIFY actionChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY stateChanged)
    Q_PROPERTY(bool selected READ isSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent NOTIFY isTransparentChanged)
    Q_PROPERTY(int type READ type NOTIFY typeChanged)
    Q_PROPERTY(QList<loom::uicomponents::MenuItem*> menuItems READ menuItems NOTIFY menuItemsChanged)
    Q_PROPERTY(bool isMenuSecondary READ isMenuSecondary NOTIFY isMenuSecondaryChanged)

public:
    explicit ToolBarItem(QObject* parent = nullptr);
    ToolBarItem(const ui::UiAction& action, ToolBarItemType::Type type, QObject* parent = nullptr);

    QString id() const { return m_id; }
    QString code() const { return QString::fromStdString(m_action.code); }
    QString shortcutsText() const { return shortcutsNativeText(m_shortcuts); }
    QString title() const { return m_action.title.render(); }
    bool showTitle() const { return m_showTitle; }
    bool isTitleBold() const { return m_isTitleBold; }
    QString description() const { return m_action.description.render(); }
    int icon() const { return static_cast<int>(m_action.iconCode); }
    bool enabled() const { return m_state.enabled; }
    bool checkable() const { return m_action.checkable == ui::UiAction::Yes; }
    bool checked() const { return m_state.checked; }
    bool isSelected() const { return m_selected; }
    bool isTransparent() const { return m_isTransparent; }
    int type() const { return m_type; }
    MenuItemList menuItems() const { return m_menuItems; }
    bool isMenuSecondary() const { return m_isMenuSecondary; }

    const ui::UiActionState& state() const { return m_state; }
    const ui::UiAction& action() const { return m_action; }
    actions::ActionData args() const { return m_args; }
    const std::vector<std::string>& shortcutList() const { return m_shortcuts; }
    bool isValid() const { return !m_id.isEmpty(); }

    void setIsMenuSecondary(bool secondary);

    Q_INVOKABLE void activate();
    Q_INVOKABLE void handleMenuItem(const QString& menuId);

public slots:
    void setId(const QString& id);
    void setTitle(const loom::TranslatableString& title);
    void setDescription(const loom::TranslatableString& description);
    void setState(const loom::ui::UiActionState& state);
    void setSelected(bool selected);
    void setType(int type);
    void setMenuItems(const QList<loom::uicomponents::MenuItem*>& items);
    void setAction(const loom::ui::UiAction& action);
    void setShortcuts(const std::vector<std::string>& shortcuts);
    void setArgs(const loom::actions::ActionData& args);
    void setShowTitle(bool show);
    void setIsTitleBold(bool bold);
    void setIsTransparent(bool transparent);

signals:
    void idChanged(QString id);
    // Declared for QML; a title change is announced by actionChanged.
    void titleChanged(QString title);
    void stateChanged();
    void selectedChanged(bool selected);
    void typeChanged(int type);
    void menuItemsChanged(QList<loom::uicomponents::MenuItem*> items, QString menuId);
    void isMenuSecondaryChanged(bool secondary);
    void actionChanged();
    void shortcutsChanged();
    void showTitleChanged();
    void isTitleBoldChanged();
    void isTransparentChanged();

private:
    void dispatch(const actions::ActionCode& code, const actions::ActionData& args);

    brio::modularity::ContextInject<actions::IActionsDispatcher> actionsDispatcher { this };

    QString m_id;
    ui::UiActionState m_state;
    bool m_selected = false;
    int m_type = ToolBarItemType::ACTION;
    actions::ActionData m_args;
    MenuItemList m_menuItems;
    bool m_isMenuSecondary = false;
    bool m_showTitle = false;
    bool m_isTitleBold = false;
    ui::UiAction m_action;
    std::vector<std::string> m_shortcuts;
    bool m_isTransparent = true;
};
} // namespace loom::uicomponents
