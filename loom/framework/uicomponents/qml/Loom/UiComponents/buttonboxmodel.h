#pragma once

#include <map>
#include <vector>

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "qmllistproperty.h"

namespace loom::uicomponents {
// The model behind a dialog's row of buttons: the standard buttons with their texts, roles and accent,
// one `addButton` per requested standard button, and the order the platform's layout gives the buttons the
// row holds. A layout number outside the known layouts uses the first one. Main thread only.
class ButtonBoxModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int buttonLayout READ buttonLayout WRITE setButtonLayout NOTIFY buttonLayoutChanged)
    Q_PROPERTY(QQmlListProperty<QQuickItem> buttonsItems READ buttonsItems NOTIFY buttonsItemsChanged)

public:
    enum ButtonType {
        NoButton = 0,
        Ok,
        Continue,
        RestoreDefaults,
        Reset,
        Apply,
        Help,
        Discard,
        Cancel,
        Close,
        Ignore,
        Retry,
        Abort,
        NoToAll,
        No,
        YesToAll,
        Yes,
        Open,
        DontSave,
        SaveAll,
        Save,
        Next,
        Back,
        Select,
        Clear,
        Done,
        CustomButton,

        FirstButton = Ok,
        LastButton = CustomButton,
    };
    Q_ENUM(ButtonType)

    enum ButtonRole {
        AcceptRole = 0,
        RejectRole,
        DestructiveRole,
        ResetRole,
        ApplyRole,
        RetryRole,
        HelpRole,
        ContinueRole,
        BackRole,
        CustomRole,
    };
    Q_ENUM(ButtonRole)

    enum ButtonLayout {
        UnknownLayout = -1,
        WinLayout,
        MacLayout,
        LinuxLayout,
    };
    Q_ENUM(ButtonLayout)

    explicit ButtonBoxModel(QObject* parent = nullptr);

    // Held as a number: QML may hand any value, which must not become an enumeration outside its range.
    int buttonLayout() const { return m_buttonLayout; }
    void setButtonLayout(int layout);
    QQmlListProperty<QQuickItem> buttonsItems() { return m_buttonsItems.property(); }

    Q_INVOKABLE QList<int> load();
    Q_INVOKABLE void setButtons(const QVariantList& buttons);

signals:
    void buttonLayoutChanged();
    void buttonsItemsChanged();
    void addButton(QString text, int buttonType, loom::uicomponents::ButtonBoxModel::ButtonRole buttonRole, bool isAccent,
        bool isLeftSide);
    void reloadRequested();

private:
    struct LayoutButton
    {
        QString text;
        int buttonId = NoButton;
        int role = CustomRole;
        bool isAccent = false;
        bool isLeftSide = false;
    };

    const std::vector<ButtonRole>& chooseButtonLayout() const;

    std::map<int, LayoutButton> m_standardButtons;
    std::vector<std::vector<ButtonRole>> m_buttonRoleLayouts;
    int m_buttonLayout = UnknownLayout;
    QmlListProperty<QQuickItem> m_buttonsItems { this };
};
} // namespace loom::uicomponents
