#pragma once

#include <string>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "framework/actions/actiontypes.h"
#include "framework/ui/uiaction.h"

namespace loom::uicomponents {
class MenuItem;
// Does not own its items: they are QObject children of the model that built them.
using MenuItemList = QList<MenuItem*>;

// Numbered as the menu roles of QAction.
using MenuItemRole = int;

// Portable key sequences as the platform writes them, joined as Qt joins a list of sequences.
QString shortcutsNativeText(const std::vector<std::string>& shortcuts);

// One entry of a menu tree. It dispatches nothing itself; the owning model does. An item with an empty
// id is not valid: lookups hand such items out as "not found". Main thread only.
class MenuItem : public QObject, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    Q_PROPERTY(QString code READ code NOTIFY actionChanged)
    Q_PROPERTY(QString shortcuts READ shortcutsText NOTIFY shortcutsChanged)
    Q_PROPERTY(QString portableShortcuts READ portableShortcuts NOTIFY actionChanged)
    Q_PROPERTY(QString title READ title NOTIFY actionChanged)
    Q_PROPERTY(QString titleWithMnemonicUnderline READ titleWithMnemonicUnderline NOTIFY actionChanged)
    Q_PROPERTY(QString description READ description NOTIFY actionChanged)
    Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
    Q_PROPERTY(int icon READ icon NOTIFY actionChanged)
    Q_PROPERTY(QString iconColor READ iconColor NOTIFY actionChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY stateChanged)
    Q_PROPERTY(bool checkable READ checkable NOTIFY actionChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY stateChanged)
    Q_PROPERTY(bool selectable READ isSelectable NOTIFY selectableChanged)
    Q_PROPERTY(bool selected READ isSelected NOTIFY selectedChanged)
    Q_PROPERTY(int role READ role NOTIFY roleChanged)
    Q_PROPERTY(QList<loom::uicomponents::MenuItem*> subitems READ subitems NOTIFY subitemsChanged)

public:
    explicit MenuItem(QObject* parent = nullptr);
    explicit MenuItem(const ui::UiAction& action, QObject* parent = nullptr);

    QString id() const { return m_id; }
    QString code() const;
    QString shortcutsText() const;
    QString portableShortcuts() const;
    QString title() const;
    QString titleWithMnemonicUnderline() const;
    QString description() const;
    QString section() const { return m_section; }
    int icon() const { return static_cast<int>(m_action.iconCode); }
    QString iconColor() const { return m_action.iconColor; }
    bool enabled() const { return m_state.enabled; }
    bool checkable() const { return m_action.checkable == ui::UiAction::Yes; }
    bool checked() const { return m_state.checked; }
    bool isSelectable() const { return m_selectable; }
    bool isSelected() const { return m_selected; }
    MenuItemRole role() const { return m_role; }
    MenuItemList subitems() const { return m_subitems; }

    const ui::UiActionState& state() const { return m_state; }
    const ui::UiAction& action() const { return m_action; }
    const std::vector<std::string>& shortcutList() const { return m_shortcuts; }
    actions::ActionData args() const { return m_args; }
    const actions::ActionQuery& query() const { return m_query; }
    bool isValid() const { return !m_id.isEmpty(); }

public slots:
    void setId(const QString& id);
    void setTitle(const loom::TranslatableString& title);
    void setSection(const QString& section);
    void setState(const loom::ui::UiActionState& state);
    void setSelectable(bool selectable);
    void setSelected(bool selected);
    void setCheckable(bool checkable);
    void setChecked(bool checked);
    void setRole(int role);
    void setSubitems(const QList<loom::uicomponents::MenuItem*>& subitems);
    void setAction(const loom::ui::UiAction& action);
    void setShortcuts(const std::vector<std::string>& shortcuts);
    void setArgs(const loom::actions::ActionData& args);
    void setQuery(const loom::actions::ActionQuery& query);

signals:
    void idChanged(QString id);
    // Declared for QML; a title change is announced by actionChanged.
    void titleChanged(QString title);
    void sectionChanged(QString section);
    void stateChanged();
    void selectableChanged(bool selectable);
    void selectedChanged(bool selected);
    void roleChanged(int role);
    void subitemsChanged(QList<loom::uicomponents::MenuItem*> subitems, QString menuId);
    void actionChanged();
    void shortcutsChanged();

private:
    QString m_id;
    QString m_section;
    ui::UiActionState m_state;
    bool m_selectable = false;
    bool m_selected = false;
    MenuItemRole m_role = 0;
    actions::ActionData m_args;
    actions::ActionQuery m_query;
    MenuItemList m_subitems;
    ui::UiAction m_action;
    std::vector<std::string> m_shortcuts;
};
} // namespace loom::uicomponents
