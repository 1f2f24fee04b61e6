#include "framework/accessibility/internal/accessibleiteminterface.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QWindow>

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/accessibility/iaccessibleapprootobject.h"
#include "framework/accessibility/internal/accessibilitycontroller.h"
#include "framework/accessibility/internal/accessibleobject.h"

using namespace loom::accessibility;

namespace {
void notImplemented()
{
    LOGD() << "Not implemented!!";
}

IAccessible::TextBoundaryType boundaryOf(QAccessible::TextBoundaryType type)
{
    const int value = static_cast<int>(type);
    if (value < 0 || value > static_cast<int>(IAccessible::TextBoundaryType::NoBoundary)) {
        return IAccessible::TextBoundaryType::NoBoundary;
    }
    return static_cast<IAccessible::TextBoundaryType>(value);
}

QTextBoundaryFinder::BoundaryType finderType(IAccessible::TextBoundaryType type)
{
    switch (type) {
    case IAccessible::TextBoundaryType::WordBoundary:
        return QTextBoundaryFinder::Word;
    case IAccessible::TextBoundaryType::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

// The unit of the given kind that holds the offset, with its exclusive end; lines keep their line
// break, the same units the element's before and after queries give.
QString unitAt(const QString& text, int offset, IAccessible::TextBoundaryType type, int* start, int* end)
{
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset >= length) {
        return QString();
    }
    int from = 0;
    int to = length;
    switch (type) {
    case IAccessible::TextBoundaryType::NoBoundary:
        break;
    case IAccessible::TextBoundaryType::LineBoundary:
    case IAccessible::TextBoundaryType::ParagraphBoundary: {
        from = offset > 0 ? static_cast<int>(text.lastIndexOf(QChar('\n'), offset - 1)) + 1 : 0;
        const int lineBreak = static_cast<int>(text.indexOf(QChar('\n'), offset));
        to = lineBreak < 0 ? length : lineBreak + 1;
        break;
    }
    default: {
        QTextBoundaryFinder finder(finderType(type), text);
        finder.setPosition(offset);
        from = finder.isAtBoundary() ? offset : static_cast<int>(finder.toPreviousBoundary());
        finder.setPosition(offset);
        to = static_cast<int>(finder.toNextBoundary());
        if (from < 0 || to <= from) {
            return QString();
        }
        break;
    }
    }
    *start = from;
    *end = to;
    return text.mid(from, to - from);
}
} // namespace

AccessibleItemInterface::AccessibleItemInterface(AccessibleObject* object)
    : Contextable(object && object->item() ? object->item()->iocContext() : brio::modularity::ContextPtr())
    , m_object(object)
{ }

IAccessible* AccessibleItemInterface::item() const
{
    return m_object ? m_object->item() : nullptr;
}

std::shared_ptr<AccessibilityController> AccessibleItemInterface::controller() const
{
    return m_object ? m_object->controller().lock() : nullptr;
}

bool AccessibleItemInterface::isValid() const
{
    return m_object != nullptr;
}

QObject* AccessibleItemInterface::object() const
{
    return m_object;
}

QWindow* AccessibleItemInterface::window() const
{
    IAccessible* element = item();
    if (!element) {
        return nullptr;
    }
    if (QWindow* window = element->accessibleWindow()) {
        return window;
    }
    const auto& interactive = m_interactive.get();
    return interactive ? interactive->topWindow() : nullptr;
}

QAccessibleInterface* AccessibleItemInterface::focusChild() const
{
    const auto ctrl = controller();
    return ctrl ? ctrl->focusedChild(item()) : nullptr;
}

QAccessibleInterface* AccessibleItemInterface::childAt(int, int) const
{
    notImplemented();
    return nullptr;
}

QAccessibleInterface* AccessibleItemInterface::parent() const
{
    const auto ctrl = controller();
    return ctrl ? ctrl->parentIface(item()) : nullptr;
}

QAccessibleInterface* AccessibleItemInterface::child(int index) const
{
    const auto ctrl = controller();
    return ctrl ? ctrl->child(item(), index) : nullptr;
}

int AccessibleItemInterface::childCount() const
{
    const auto ctrl = controller();
    return ctrl ? ctrl->childCount(item()) : 0;
}

int AccessibleItemInterface::indexOfChild(const QAccessibleInterface* child) const
{
    const auto ctrl = controller();
    return ctrl ? ctrl->indexOfChild(item(), child) : -1;
}

QString AccessibleItemInterface::text(QAccessible::Text t) const
{
    IAccessible* element = item();
    if (!element) {
        return QString();
    }
    const auto ctrl = controller();
    const bool isLastFocused = ctrl && ctrl->lastFocused() == element;
    const bool announcing = isLastFocused && !ctrl->announcement().isEmpty();

    switch (t) {
    case QAccessible::Name: {
        if (announcing) {
            return ctrl->announcement();
        }
        QString name = element->accessibleName();
        if (isLastFocused && ctrl->needVoicePanelInfo()) {
            const QString panel = ctrl->currentPanelAccessibleName();
            if (!panel.isEmpty()) {
                name = QCoreApplication::translate("accessibility", "%1 panel").arg(panel) + ", " + name;
            }
        }
        return name;
    }
    case QAccessible::Description: {
        if (announcing) {
            return QString();
        }
        const QString description = element->accessibleDescription();
        if (description.isEmpty() || element->accessibleName().contains(description, Qt::CaseInsensitive)) {
            return QString();
        }
        return description;
    }
    default:
        return QString();
    }
}

void AccessibleItemInterface::setText(QAccessible::Text, const QString&)
{
    notImplemented();
}

QRect AccessibleItemInterface::rect() const
{
    IAccessible* element = item();
    return element ? element->accessibleRect() : QRect();
}

QAccessible::Role AccessibleItemInterface::role() const
{
    IAccessible* element = item();
    if (!element) {
        return QAccessible::NoRole;
    }
    const IAccessible::Role role = element->accessibleRole();
    switch (role) {
    case IAccessible::Role::NoRole: return QAccessible::NoRole;
    case IAccessible::Role::Application: return QAccessible::Application;
    case IAccessible::Role::Dialog: return QAccessible::Dialog;
    case IAccessible::Role::Panel: return QAccessible::Pane;
    case IAccessible::Role::StaticText: return QAccessible::StaticText;
    case IAccessible::Role::EditableText: return QAccessible::EditableText;
    case IAccessible::Role::SilentRole: return QAccessible::ListItem;
    case IAccessible::Role::Button: return QAccessible::Button;
    case IAccessible::Role::CheckBox: return QAccessible::CheckBox;
    case IAccessible::Role::RadioButton: return QAccessible::RadioButton;
    case IAccessible::Role::ComboBox: return QAccessible::ComboBox;
    case IAccessible::Role::List: return QAccessible::List;
    case IAccessible::Role::ListItem: return QAccessible::ListItem;
    case IAccessible::Role::MenuItem: return QAccessible::MenuItem;
    case IAccessible::Role::SpinBox: return QAccessible::SpinBox;
    case IAccessible::Role::Range: return QAccessible::Slider;
    case IAccessible::Role::Group: return QAccessible::UserRole;
    case IAccessible::Role::Table: return QAccessible::Table;
    case IAccessible::Role::ColumnHeader: return QAccessible::ColumnHeader;
    case IAccessible::Role::RowHeader: return QAccessible::RowHeader;
    case IAccessible::Role::Column: return QAccessible::Column;
    case IAccessible::Role::Row: return QAccessible::Row;
    case IAccessible::Role::Cell: return QAccessible::Cell;
    case IAccessible::Role::Information: return QAccessible::UserRole;
    case IAccessible::Role::ElementOnCanvas: return QAccessible::UserRole;
    }
    LOGE() << "not handled role: " << static_cast<int>(role);
    return QAccessible::NoRole;
}

QAccessible::State AccessibleItemInterface::state() const
{
    QAccessible::State state;
    IAccessible* element = item();
    if (!element) {
        return state;
    }
    if (!element->accessibleState(IAccessible::State::Enabled)) {
        state.disabled = true;
        state.invisible = true;
        return state;
    }

    const IAccessible::Role role = element->accessibleRole();
    switch (role) {
    case IAccessible::Role::NoRole:
        break;
    case IAccessible::Role::Application:
        state.active = true;
        break;
    case IAccessible::Role::Dialog:
    case IAccessible::Role::Panel:
    case IAccessible::Role::List:
        state.active = element->accessibleState(IAccessible::State::Active);
        break;
    case IAccessible::Role::CheckBox:
    case IAccessible::Role::RadioButton:
        state.focusable = true;
        state.focused = element->accessibleState(IAccessible::State::Focused);
        state.checkable = true;
        state.checked = element->accessibleState(IAccessible::State::Checked);
        break;
    case IAccessible::Role::ListItem:
        state.focusable = true;
        state.focused = element->accessibleState(IAccessible::State::Focused);
        state.selectable = true;
        state.selected = element->accessibleState(IAccessible::State::Selected);
        break;
    case IAccessible::Role::StaticText:
    case IAccessible::Role::EditableText:
    case IAccessible::Role::SilentRole:
    case IAccessible::Role::Button:
    case IAccessible::Role::ComboBox:
    case IAccessible::Role::MenuItem:
    case IAccessible::Role::SpinBox:
    case IAccessible::Role::Range:
    case IAccessible::Role::Group:
    case IAccessible::Role::Table:
    case IAccessible::Role::ColumnHeader:
    case IAccessible::Role::RowHeader:
    case IAccessible::Role::Column:
    case IAccessible::Role::Row:
    case IAccessible::Role::Cell:
    case IAccessible::Role::Information:
    case IAccessible::Role::ElementOnCanvas:
        state.focusable = true;
        state.focused = element->accessibleState(IAccessible::State::Focused);
        break;
    default:
        LOGW() << "not handled role: " << static_cast<int>(role);
        break;
    }

    // While another element holds the focus for a moment, only that one reads as focused.
    const auto ctrl = controller();
    if (ctrl && ctrl->revoicingItem()) {
        if (ctrl->revoicingItem() == element) {
            state.focusable = true;
            state.focused = true;
        } else {
            state.focused = false;
        }
    }
    return state;
}

void* AccessibleItemInterface::interface_cast(QAccessible::InterfaceType type)
{
    const QAccessible::Role qtRole = role();
    switch (type) {
    case QAccessible::ValueInterface:
        return qtRole == QAccessible::Slider ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::TableCellInterface:
        return qtRole == QAccessible::ListItem ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    default:
        return nullptr;
    }
}

// ---- value ----

QVariant AccessibleItemInterface::currentValue() const
{
    IAccessible* element = item();
    return element ? element->accessibleValue() : QVariant();
}

void AccessibleItemInterface::setCurrentValue(const QVariant&)
{
    notImplemented();
}

QVariant AccessibleItemInterface::maximumValue() const
{
    IAccessible* element = item();
    return element ? element->accessibleMaximumValue() : QVariant();
}

QVariant AccessibleItemInterface::minimumValue() const
{
    IAccessible* element = item();
    return element ? element->accessibleMinimumValue() : QVariant();
}

QVariant AccessibleItemInterface::minimumStepSize() const
{
    IAccessible* element = item();
    return element ? element->accessibleValueStepSize() : QVariant();
}

// ---- text ----

void AccessibleItemInterface::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    int start = -1;
    int end = -1;
    IAccessible* element = item();
    // The element ends its selection inclusive; Qt's end is one past it.
    if (element && selectionIndex >= 0 && selectionIndex < selectionCount()) {
        element->accessibleSelection(selectionIndex, &start, &end);
        if (start < 0 || end < start) {
            start = end = -1;
        } else {
            end += 1;
        }
    }
    *startOffset = start;
    *endOffset = end;
}

int AccessibleItemInterface::selectionCount() const
{
    // The element answers how much is selected; Qt asks how many selections there are.
    IAccessible* element = item();
    return element && element->accessibleSelectionCount() > 0 ? 1 : 0;
}

void AccessibleItemInterface::addSelection(int, int)
{
    notImplemented();
}

void AccessibleItemInterface::removeSelection(int)
{
    notImplemented();
}

void AccessibleItemInterface::setSelection(int, int, int)
{
    notImplemented();
}

int AccessibleItemInterface::cursorPosition() const
{
    IAccessible* element = item();
    return element ? element->accessibleCursorPosition() : 0;
}

void AccessibleItemInterface::setCursorPosition(int)
{
    notImplemented();
}

QString AccessibleItemInterface::text(int startOffset, int endOffset) const
{
    IAccessible* element = item();
    if (!element) {
        return QString();
    }
    const int count = element->accessibleCharacterCount();
    if (endOffset == -1 || endOffset > count) {
        endOffset = count;
    }
    startOffset = std::max(startOffset, 0);
    if (startOffset >= endOffset) {
        return QString();
    }
    return element->accessibleText(startOffset, endOffset - 1);
}

QString AccessibleItemInterface::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    IAccessible* element = item();
    if (!element) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return element->accessibleTextBeforeOffset(offset, boundaryOf(boundaryType), startOffset, endOffset);
}

QString AccessibleItemInterface::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    IAccessible* element = item();
    if (!element) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return element->accessibleTextAfterOffset(offset, boundaryOf(boundaryType), startOffset, endOffset);
}

QString AccessibleItemInterface::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    // The element answers its selection here whatever the offset; a screen reader reading by
    // character, word or line needs the unit at the offset, as before and after give.
    *startOffset = *endOffset = -1;
    IAccessible* element = item();
    if (!element) {
        return QString();
    }
    const int count = element->accessibleCharacterCount();
    if (offset == -1) {
        offset = count;
    }
    return unitAt(text(0, count), offset, boundaryOf(boundaryType), startOffset, endOffset);
}

int AccessibleItemInterface::characterCount() const
{
    IAccessible* element = item();
    return element ? element->accessibleCharacterCount() : 0;
}

QRect AccessibleItemInterface::characterRect(int) const
{
    notImplemented();
    return QRect();
}

int AccessibleItemInterface::offsetAtPoint(const QPoint&) const
{
    notImplemented();
    return -1;
}

void AccessibleItemInterface::scrollToSubstring(int, int)
{
    notImplemented();
}

QString AccessibleItemInterface::attributes(int, int* startOffset, int* endOffset) const
{
    notImplemented();
    *startOffset = -1;
    *endOffset = -1;
    return QString();
}

// ---- table cell ----

bool AccessibleItemInterface::isSelected() const
{
    IAccessible* element = item();
    return element && element->accessibleState(IAccessible::State::Selected);
}

QList<QAccessibleInterface*> AccessibleItemInterface::columnHeaderCells() const
{
    notImplemented();
    return {};
}

QList<QAccessibleInterface*> AccessibleItemInterface::rowHeaderCells() const
{
    notImplemented();
    return {};
}

int AccessibleItemInterface::columnIndex() const
{
    notImplemented();
    return 0;
}

int AccessibleItemInterface::rowIndex() const
{
    IAccessible* element = item();
    return element ? element->accessibleRowIndex() : 0;
}

int AccessibleItemInterface::columnExtent() const
{
    notImplemented();
    return 1;
}

int AccessibleItemInterface::rowExtent() const
{
    notImplemented();
    return 1;
}

QAccessibleInterface* AccessibleItemInterface::table() const
{
    return parent();
}

// ---- window ----

AccessibleWindowInterface::AccessibleWindowInterface(QObject* object)
    : m_window(object && object->isWindowType() ? static_cast<QWindow*>(object) : nullptr)
{ }

std::pair<IAccessible*, std::shared_ptr<AccessibilityController>> AccessibleWindowInterface::windowElement() const
{
    if (!m_window) {
        return {};
    }
    const auto root = brio::modularity::globalIoc()->resolve<IAccessibleAppRootObject>("accessibility");
    AccessibleObject* object = root ? root->accessibleObjectForWindow(m_window) : nullptr;
    if (!object) {
        return {};
    }
    auto controller = object->controller().lock();
    if (!controller) {
        return {};
    }
    return { object->item(), controller };
}

bool AccessibleWindowInterface::isValid() const
{
    return m_window != nullptr;
}

QObject* AccessibleWindowInterface::object() const
{
    return m_window;
}

QWindow* AccessibleWindowInterface::window() const
{
    return m_window;
}

QAccessibleInterface* AccessibleWindowInterface::focusChild() const
{
    const auto [element, controller] = windowElement();
    return controller ? controller->focusedChild(element) : nullptr;
}

QAccessibleInterface* AccessibleWindowInterface::childAt(int, int) const
{
    notImplemented();
    return nullptr;
}

QAccessibleInterface* AccessibleWindowInterface::parent() const
{
    const auto root = brio::modularity::globalIoc()->resolve<IAccessibleAppRootObject>("accessibility");
    return root ? QAccessible::queryAccessibleInterface(root->qObject()) : nullptr;
}

QAccessibleInterface* AccessibleWindowInterface::child(int index) const
{
    const auto [element, controller] = windowElement();
    return controller ? controller->child(element, index) : nullptr;
}

int AccessibleWindowInterface::childCount() const
{
    const auto [element, controller] = windowElement();
    return controller ? controller->childCount(element) : 0;
}

int AccessibleWindowInterface::indexOfChild(const QAccessibleInterface* child) const
{
    const auto [element, controller] = windowElement();
    return controller ? controller->indexOfChild(element, child) : -1;
}

QString AccessibleWindowInterface::text(QAccessible::Text) const
{
    return m_window ? m_window->title() : QString();
}

void AccessibleWindowInterface::setText(QAccessible::Text, const QString&)
{
    notImplemented();
}

QRect AccessibleWindowInterface::rect() const
{
    return m_window ? m_window->geometry() : QRect();
}

QAccessible::Role AccessibleWindowInterface::role() const
{
    return QAccessible::Window;
}

QAccessible::State AccessibleWindowInterface::state() const
{
    QAccessible::State state;
    state.active = true;
    return state;
}

void* AccessibleWindowInterface::interface_cast(QAccessible::InterfaceType)
{
    return nullptr;
}
