#include "menuitem.h"

#include <QKeySequence>

using namespace loom;
using namespace loom::uicomponents;

MenuItem::MenuItem(QObject* parent)
    : QObject(parent)
{ }

MenuItem::MenuItem(const ui::UiAction& action, QObject* parent)
    : QObject(parent)
    , m_id(QString::fromStdString(action.code))
    , m_action(action)
{ }

QString MenuItem::code() const
{
    return QString::fromStdString(m_action.code);
}

QString loom::uicomponents::shortcutsNativeText(const std::vector<std::string>& shortcuts)
{
    QList<QKeySequence> sequences;
    for (const std::string& s : shortcuts) {
        sequences << QKeySequence::fromString(QString::fromStdString(s), QKeySequence::NativeText);
    }
    return QKeySequence::listToString(sequences, QKeySequence::NativeText);
}

QString MenuItem::shortcutsText() const
{
    return shortcutsNativeText(m_shortcuts);
}

QString MenuItem::portableShortcuts() const
{
    QStringList texts;
    for (const std::string& s : m_shortcuts) {
        texts << QString::fromStdString(s);
    }
    return texts.join(", ");
}

QString MenuItem::title() const
{
    return m_action.title.render();
}

QString MenuItem::titleWithMnemonicUnderline() const
{
    return m_action.title.renderWithMnemonicUnderline();
}

QString MenuItem::description() const
{
    return m_action.description.render();
}

void MenuItem::setId(const QString& id)
{
    if (m_id == id) {
        return;
    }
    m_id = id;
    emit idChanged(m_id);
}

void MenuItem::setTitle(const TranslatableString& title)
{
    if (ui::detail::sameTranslatable(m_action.title, title)) {
        return;
    }
    m_action.title = title;
    emit actionChanged();
}

void MenuItem::setSection(const QString& section)
{
    if (m_section == section) {
        return;
    }
    m_section = section;
    emit sectionChanged(m_section);
}

void MenuItem::setState(const ui::UiActionState& state)
{
    if (m_state == state) {
        return;
    }
    m_state = state;
    emit stateChanged();
}

void MenuItem::setSelectable(bool selectable)
{
    if (m_selectable == selectable) {
        return;
    }
    m_selectable = selectable;
    emit selectableChanged(m_selectable);
}

void MenuItem::setSelected(bool selected)
{
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    emit selectedChanged(m_selected);
}

void MenuItem::setCheckable(bool checkable)
{
    // Read by QML only together with the action, so no signal of its own.
    m_action.checkable = checkable ? ui::UiAction::Yes : ui::UiAction::No;
}

void MenuItem::setChecked(bool checked)
{
    if (m_state.checked == checked) {
        return;
    }
    m_state.checked = checked;
    emit stateChanged();
}

void MenuItem::setRole(int role)
{
    if (m_role == role) {
        return;
    }
    m_role = role;
    emit roleChanged(m_role);
}

void MenuItem::setSubitems(const MenuItemList& subitems)
{
    if (m_subitems == subitems) {
        return;
    }
    m_subitems = subitems;
    emit subitemsChanged(m_subitems, m_id);
}

void MenuItem::setAction(const ui::UiAction& action)
{
    if (m_action == action) {
        return;
    }
    m_action = action;
    emit actionChanged();
}

void MenuItem::setShortcuts(const std::vector<std::string>& shortcuts)
{
    if (m_shortcuts == shortcuts) {
        return;
    }
    m_shortcuts = shortcuts;
    emit shortcutsChanged();
}

void MenuItem::setArgs(const actions::ActionData& args)
{
    m_args = args;
}

void MenuItem::setQuery(const actions::ActionQuery& query)
{
    m_query = query;
}
