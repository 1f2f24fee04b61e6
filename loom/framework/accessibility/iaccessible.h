#pragma once

#include <cstddef>

#include <QRect>
#include <QString>
#include <QVariant>

#include "brio/async/channel.h"
#include "brio/modularity/context.h"
#include "framework/global/types/val.h"

class QWindow;

namespace loom::accessibility {
// One element of the accessibility tree: a control, a panel, a dialog or the root of a window's tree.
// Queries never change the element; every change assistive technology must learn goes out on the two
// channels, never to Qt directly. An element registers with its context's controller once it has its
// parent, role and first states, and unregisters before it is destroyed. Main thread only.
class IAccessible
{
public:
    enum class Role {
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

    // A state an element never set reads as false.
    enum class State {
        Undefined = 0,
        Enabled,
        Active,
        Focused,
        Selected,
        Checked,
    };

    // The kinds of change sent on the property channel. Receivers ask the element for the current
    // value; only TextInsert and TextRemove carry data they use ("startPosition", "endPosition").
    enum class Property {
        // Ignored by receivers.
        Undefined = 0,
        Parent,
        Name,
        Description,
        Value,
        TextCursor,
        TextInsert,
        TextRemove,
    };

    // The values of QAccessible::TextBoundaryType.
    enum class TextBoundaryType {
        CharBoundary = 0,
        WordBoundary,
        SentenceBoundary,
        ParagraphBoundary,
        LineBoundary,
        NoBoundary,
    };

    virtual ~IAccessible() = default;

    virtual const IAccessible* accessibleParent() const = 0;
    virtual size_t accessibleChildCount() const = 0;
    // Null when the index is out of range.
    virtual const IAccessible* accessibleChild(int index) const = 0;
    virtual QWindow* accessibleWindow() const = 0;
    virtual brio::modularity::ContextPtr iocContext() const = 0;

    virtual Role accessibleRole() const = 0;
    virtual QString accessibleName() const = 0;
    virtual QString accessibleDescription() const = 0;
    virtual bool accessibleState(State state) const = 0;
    // Global screen coordinates; null without geometry.
    virtual QRect accessibleRect() const = 0;
    // Present but hidden from assistive technology.
    virtual bool accessibleIgnored() const = 0;

    virtual QVariant accessibleValue() const = 0;
    virtual QVariant accessibleMaximumValue() const = 0;
    virtual QVariant accessibleMinimumValue() const = 0;
    virtual QVariant accessibleValueStepSize() const = 0;

    // An element with one selection answers index 0 and writes -1, -1 for any other.
    virtual void accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const = 0;
    virtual int accessibleSelectionCount() const = 0;
    virtual int accessibleCursorPosition() const = 0;
    virtual QString accessibleText(int startOffset, int endOffset) const = 0;
    virtual QString accessibleTextBeforeOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const = 0;
    virtual QString accessibleTextAfterOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const = 0;
    virtual QString accessibleTextAtOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const = 0;
    virtual int accessibleCharacterCount() const = 0;

    virtual int accessibleRowIndex() const = 0;

    // Both channels are the element's own for as long as it is registered; getters return handles
    // sharing them.
    virtual brio::async::Channel<Property, Val> accessiblePropertyChanged() const = 0;

    // Sends nothing when the value does not change; the value sent is already the element's answer.
    virtual void setState(State state, bool arg) = 0;
    virtual brio::async::Channel<State, bool> accessibleStateChanged() const = 0;
};
} // namespace loom::accessibility
