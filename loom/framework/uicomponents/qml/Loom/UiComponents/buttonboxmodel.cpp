#include "buttonboxmodel.h"

#include <QCoreApplication>

#include "brio/logger/log.h"

using namespace loom::uicomponents;

namespace {
constexpr int LAST_STANDARD_BUTTON = ButtonBoxModel::Done;
}

ButtonBoxModel::ButtonBoxModel(QObject* parent)
    : QObject(parent)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("uicomponents", text); };
    const struct
    {
        ButtonType id;
        const char* text;
        ButtonRole role;
        bool accent;
    } standard[] = {
        { NoButton, "No button", RejectRole, true },
        { Ok, "OK", AcceptRole, true },
        { Continue, "Continue", ContinueRole, true },
        { RestoreDefaults, "Restore defaults", ResetRole, false },
        { Reset, "Reset", ResetRole, false },
        { Apply, "Apply", ApplyRole, false },
        { Help, "Help", HelpRole, false },
        { Discard, "Discard", DestructiveRole, false },
        { Cancel, "Cancel", RejectRole, false },
        { Close, "Close", RejectRole, false },
        { Ignore, "Ignore", DestructiveRole, false },
        { Retry, "Retry", RetryRole, false },
        { Abort, "Abort", RejectRole, false },
        { NoToAll, "No to all", RejectRole, false },
        { No, "No", RejectRole, false },
        { YesToAll, "Yes to all", AcceptRole, false },
        { Yes, "Yes", AcceptRole, true },
        { Open, "Open", AcceptRole, true },
        { DontSave, "Don\u2019t save", DestructiveRole, false },
        { SaveAll, "Save all", ApplyRole, false },
        { Save, "Save", ApplyRole, true },
        { Next, "Next", ContinueRole, false },
        { Back, "Back", BackRole, false },
        { Select, "Select", AcceptRole, true },
        { Clear, "Clear", DestructiveRole, false },
        { Done, "Done", AcceptRole, true },
    };
    for (const auto& b : standard) {
        m_standardButtons[b.id] = LayoutButton { tr(b.text), b.id, b.role, b.accent, false };
    }

    const std::vector<ButtonRole> mac { CustomRole, HelpRole, RetryRole, DestructiveRole, RejectRole, ResetRole, BackRole,
        AcceptRole, ApplyRole, ContinueRole };
    m_buttonRoleLayouts = {
        { CustomRole, ResetRole, RetryRole, BackRole, AcceptRole, ApplyRole, ContinueRole, DestructiveRole, RejectRole,
            HelpRole },
        mac,
        mac,
    };
}

void ButtonBoxModel::setButtonLayout(int layout)
{
    if (m_buttonLayout == layout) {
        return;
    }
    m_buttonLayout = layout;
    emit buttonLayoutChanged();
    emit reloadRequested();
}

const std::vector<ButtonBoxModel::ButtonRole>& ButtonBoxModel::chooseButtonLayout() const
{
    const int index = m_buttonLayout == UnknownLayout ? int(LinuxLayout) : m_buttonLayout;
    // Any other number, below as above the known layouts, must not index past the list.
    IF_ASSERT_FAILED(index >= 0 && index < static_cast<int>(m_buttonRoleLayouts.size())) {
        return m_buttonRoleLayouts.front();
    }
    return m_buttonRoleLayouts[index];
}

QList<int> ButtonBoxModel::load()
{
    std::map<int, std::vector<LayoutButton>> groups;
    int maxCustomRole = CustomRole;

    for (const QQuickItem* item : m_buttonsItems.list()) {
        const QVariant idValue = item ? item->property("buttonId") : QVariant();
        std::optional<LayoutButton> button;
        if (idValue.isValid()) {
            const int id = idValue.toInt();
            if (id <= LAST_STANDARD_BUTTON) {
                if (const auto it = m_standardButtons.find(id); it != m_standardButtons.end()) {
                    button = it->second;
                }
            } else {
                button = LayoutButton { item->property("text").toString(), id, item->property("buttonRole").toInt(),
                    item->property("accentButton").toBool(), item->property("isLeftSide").toBool() };
            }
        }
        IF_ASSERT_FAILED(button) {
            continue;
        }
        if (button->role > BackRole && button->role > maxCustomRole) {
            maxCustomRole = button->role;
        }
        groups[button->role].push_back(*button);
    }

    QList<int> result;
    auto appendGroup = [&](int role) {
        if (const auto it = groups.find(role); it != groups.end()) {
            for (const LayoutButton& b : it->second) {
                result << b.buttonId;
            }
        }
    };
    for (const ButtonRole role : chooseButtonLayout()) {
        if (role == CustomRole) {
            for (int r = CustomRole; r <= maxCustomRole; ++r) {
                appendGroup(r);
            }
        } else {
            appendGroup(role);
        }
    }
    return result;
}

void ButtonBoxModel::setButtons(const QVariantList& buttons)
{
    for (const QVariant& value : buttons) {
        const auto it = m_standardButtons.find(value.toInt());
        // Only standard buttons can be asked for by number; anything else is left out.
        if (it == m_standardButtons.end()) {
            LOGW() << "not a standard button: " << value.toInt();
            continue;
        }
        const LayoutButton& b = it->second;
        emit addButton(b.text, b.buttonId, static_cast<ButtonRole>(b.role), b.isAccent, b.isLeftSide);
    }
}
