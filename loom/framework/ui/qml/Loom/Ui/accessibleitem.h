#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/accessibility/iaccessibilitycontroller.h"
#include "framework/accessibility/iaccessible.h"

namespace loom::ui {
// The role values QML writes into AccessibleItem.role; the same values as IAccessible::Role. A
// namespace rather than a gadget: QML takes upper-case names only for object and namespace types.
namespace LMAccessible {
Q_NAMESPACE
QML_ELEMENT

// A fixed type, so that any number QML writes is a value the item can hold and report.
enum Role : int {
    NoRole = 0,
    Application,
    Dialog,
    Panel,
    StaticText,
    EditableText,
    SilentRole,
    Button,
    CheckBox,
    RadioButton,
    ComboBox,
    List,
    ListItem,
    MenuItem,
    SpinBox,
    Range,
    Group,
    Table,
    ColumnHeader,
    RowHeader,
    Column,
    Row,
    Cell,
    Information,
    ElementOnCanvas,
};
Q_ENUM_NS(Role)
} // namespace LMAccessible

// The accessible element of the QML interface: a plain object described entirely by the values QML
// or its navigation object sets on it. Its accessible tree is its own, independent of the QObject
// tree. It registers with its context's controller when complete and unregisters when destroyed;
// every change the controller must learn goes out on its two channels. Main thread only.
class AccessibleItem : public QObject,
                       public QQmlParserStatus,
                       public accessibility::IAccessible,
                       public brio::modularity::Contextable
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(loom::ui::AccessibleItem* accessibleParent READ accessiblePrn WRITE setAccessibleParent NOTIFY
            accessiblePrnChanged)
    Q_PROPERTY(loom::ui::LMAccessible::Role role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QVariant maximumValue READ maximumValue WRITE setMaximumValue NOTIFY maximumValueChanged)
    Q_PROPERTY(QVariant minimumValue READ minimumValue WRITE setMinimumValue NOTIFY minimumValueChanged)
    Q_PROPERTY(QVariant stepSize READ stepSize WRITE setStepSize NOTIFY stepSizeChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString selectedText READ selectedText WRITE setSelectedText NOTIFY selectedTextChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionStartChanged)
    // Inclusive.
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionEndChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(bool ignored READ ignored WRITE setIgnored NOTIFY ignoredChanged)
    Q_PROPERTY(QQuickItem* visualItem READ visualItem WRITE setVisualItem NOTIFY visualItemChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)

    Q_PROPERTY(bool enabled READ stateEnabled WRITE setStateEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool selected READ stateSelected WRITE setStateSelected NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool focused READ stateFocused WRITE setStateFocused NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool checked READ stateChecked WRITE setStateChecked NOTIFY stateChanged FINAL)

public:
    // Created by QML: the context is found from the nearest ancestor with a QML context, on first need.
    explicit AccessibleItem(QObject* parent = nullptr);
    // Created in code for a navigation object, whose context is known.
    AccessibleItem(const brio::modularity::ContextPtr& iocCtx, QObject* parent);
    ~AccessibleItem() override;

    AccessibleItem* accessiblePrn() const { return m_accessibleParent; }
    const QList<AccessibleItem*>& accessibleChildren() const { return m_children; }
    LMAccessible::Role role() const { return m_role; }
    QString name() const { return m_name; }
    QString description() const { return m_description; }
    QVariant value() const { return m_value; }
    QVariant maximumValue() const { return m_maximumValue; }
    QVariant minimumValue() const { return m_minimumValue; }
    QVariant stepSize() const { return m_stepSize; }
    QString text() const { return m_text; }
    QString selectedText() const { return m_selectedText; }
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }
    int cursorPosition() const { return m_cursorPosition; }
    int row() const { return m_row; }
    bool ignored() const { return m_ignored; }
    QQuickItem* visualItem() const { return m_visualItem; }
    QWindow* window() const { return m_window; }

    bool stateEnabled() const { return accessibleState(State::Enabled); }
    bool stateSelected() const { return accessibleState(State::Selected); }
    bool stateFocused() const { return accessibleState(State::Focused); }
    bool stateChecked() const { return accessibleState(State::Checked); }
    void setStateEnabled(bool arg) { setState(State::Enabled, arg); }
    void setStateSelected(bool arg) { setState(State::Selected, arg); }
    void setStateFocused(bool arg) { setState(State::Focused, arg); }
    void setStateChecked(bool arg) { setState(State::Checked, arg); }

    // IAccessible
    const IAccessible* accessibleParent() const override;
    size_t accessibleChildCount() const override;
    const IAccessible* accessibleChild(int index) const override;
    QWindow* accessibleWindow() const override;
    brio::modularity::ContextPtr iocContext() const override;
    Role accessibleRole() const override;
    QString accessibleName() const override;
    QString accessibleDescription() const override;
    bool accessibleState(State state) const override;
    QRect accessibleRect() const override;
    bool accessibleIgnored() const override;
    QVariant accessibleValue() const override;
    QVariant accessibleMaximumValue() const override;
    QVariant accessibleMinimumValue() const override;
    QVariant accessibleValueStepSize() const override;
    void accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const override;
    // The length of the selected text; the Qt layer turns it into a count of selections.
    int accessibleSelectionCount() const override;
    int accessibleCursorPosition() const override;
    // Both ends inclusive; the Qt layer converts from Qt's exclusive end.
    QString accessibleText(int startOffset, int endOffset) const override;
    QString accessibleTextBeforeOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString accessibleTextAfterOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    // The selection, whatever the offset; the Qt layer asks for the unit at the offset itself.
    QString accessibleTextAtOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    int accessibleCharacterCount() const override;
    int accessibleRowIndex() const override;
    brio::async::Channel<Property, Val> accessiblePropertyChanged() const override;
    void setState(State state, bool arg) override;
    brio::async::Channel<State, bool> accessibleStateChanged() const override;

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

public slots:
    void setAccessibleParent(loom::ui::AccessibleItem* parent);
    void setRole(loom::ui::LMAccessible::Role role);
    void setName(const QString& name);
    void setDescription(const QString& description);
    void setValue(const QVariant& value);
    void setMaximumValue(const QVariant& value);
    void setMinimumValue(const QVariant& value);
    void setStepSize(const QVariant& value);
    void setText(const QString& text);
    void setSelectedText(const QString& text);
    void setSelectionStart(int start);
    void setSelectionEnd(int end);
    void setCursorPosition(int position);
    void setRow(int row);
    void setIgnored(bool ignored);
    void setVisualItem(QQuickItem* item);
    void setWindow(QWindow* window);

signals:
    void accessiblePrnChanged();
    void roleChanged(loom::ui::LMAccessible::Role role);
    void nameChanged(const QString& name);
    void descriptionChanged(const QString& description);
    void valueChanged(const QVariant& value);
    void maximumValueChanged(const QVariant& maximumValue);
    void minimumValueChanged(const QVariant& minimumValue);
    void stepSizeChanged(const QVariant& stepSize);
    void textChanged();
    void selectedTextChanged();
    void selectionStartChanged();
    void selectionEndChanged();
    void cursorPositionChanged();
    void rowChanged();
    void ignoredChanged(bool ignored);
    void visualItemChanged(QQuickItem* item);
    void stateChanged();
    void windowChanged();

private:
    QQuickItem* resolvedVisualItem() const;
    void addChild(AccessibleItem* child);
    void removeChild(AccessibleItem* child);

    brio::modularity::ContextInject<accessibility::IAccessibilityController> m_accessibilityController { this };

    AccessibleItem* m_accessibleParent = nullptr;
    QList<AccessibleItem*> m_children;
    LMAccessible::Role m_role = LMAccessible::NoRole;
    QString m_name;
    QString m_description;
    QVariant m_value;
    QVariant m_maximumValue;
    QVariant m_minimumValue;
    QVariant m_stepSize;
    QString m_text;
    QString m_selectedText;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    int m_cursorPosition = 0;
    int m_row = 0;
    bool m_ignored = false;
    // Watched: a view may go before the items that describe it.
    QPointer<QQuickItem> m_visualItem;
    QPointer<QWindow> m_window;
    QMap<State, bool> m_state;

    brio::async::Channel<Property, Val> m_propertyChanged;
    brio::async::Channel<State, bool> m_stateChanged;
};
} // namespace loom::ui
