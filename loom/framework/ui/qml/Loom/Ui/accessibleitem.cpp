#include "accessibleitem.h"

#include <algorithm>
#include <cmath>

#include <QQuickWindow>
#include <QTextBoundaryFinder>

#include "framework/global/modularity/ioc.h"

using namespace loom::ui;
using loom::accessibility::IAccessible;

AccessibleItem::AccessibleItem(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

AccessibleItem::AccessibleItem(const brio::modularity::ContextPtr& iocCtx, QObject* parent)
    : QObject(parent)
    , Contextable(iocCtx)
{ }

AccessibleItem::~AccessibleItem()
{
    const QList<AccessibleItem*> children = m_children;
    for (AccessibleItem* child : children) {
        child->setAccessibleParent(nullptr);
    }

    const auto& controller = m_accessibilityController.get();
    if (controller && controller->contains(this)) {
        controller->unreg(this);
    }

    if (m_accessibleParent) {
        m_accessibleParent->removeChild(this);
    }
}

void AccessibleItem::addChild(AccessibleItem* child)
{
    m_children.append(child);
}

void AccessibleItem::removeChild(AccessibleItem* child)
{
    m_children.removeOne(child);
}

void AccessibleItem::classBegin()
{ }

void AccessibleItem::componentComplete()
{
    const auto& controller = m_accessibilityController.get();
    if (!controller) {
        return;
    }
    if (!controller->contains(this)) {
        controller->reg(this);
    }
}

// ---- setters ----

void AccessibleItem::setAccessibleParent(AccessibleItem* parent)
{
    if (m_accessibleParent == parent) {
        return;
    }
    if (m_accessibleParent) {
        m_accessibleParent->removeChild(this);
    }
    m_accessibleParent = parent;
    if (m_accessibleParent) {
        m_accessibleParent->addChild(this);
        m_propertyChanged.send(Property::Parent, Val());
    }
    emit accessiblePrnChanged();
}

void AccessibleItem::setRole(LMAccessible::Role role)
{
    if (m_role == role) {
        return;
    }
    m_role = role;
    emit roleChanged(role);
    // An element with a role is enabled unless someone said otherwise.
    if (!m_state.contains(State::Enabled)) {
        m_state.insert(State::Enabled, true);
    }
}

void AccessibleItem::setName(const QString& name)
{
    if (m_name == name) {
        return;
    }
    m_name = name;
    emit nameChanged(name);
    m_propertyChanged.send(Property::Name, Val(name.toStdString()));
}

void AccessibleItem::setDescription(const QString& description)
{
    if (m_description == description) {
        return;
    }
    m_description = description;
    emit descriptionChanged(description);
    m_propertyChanged.send(Property::Description, Val(description.toStdString()));
}

void AccessibleItem::setValue(const QVariant& value)
{
    if (m_value == value) {
        return;
    }
    m_value = value;
    emit valueChanged(value);
    m_propertyChanged.send(Property::Value, Val::fromQVariant(value));
}

void AccessibleItem::setMaximumValue(const QVariant& value)
{
    if (m_maximumValue == value) {
        return;
    }
    m_maximumValue = value;
    emit maximumValueChanged(value);
}

void AccessibleItem::setMinimumValue(const QVariant& value)
{
    if (m_minimumValue == value) {
        return;
    }
    m_minimumValue = value;
    emit minimumValueChanged(value);
}

void AccessibleItem::setStepSize(const QVariant& value)
{
    if (m_stepSize == value) {
        return;
    }
    m_stepSize = value;
    emit stepSizeChanged(value);
}

void AccessibleItem::setText(const QString& text)
{
    if (m_text == text) {
        return;
    }
    m_text = text;
    emit textChanged();
}

void AccessibleItem::setSelectedText(const QString& text)
{
    if (m_selectedText == text) {
        return;
    }
    m_selectedText = text;
    emit selectedTextChanged();
}

void AccessibleItem::setSelectionStart(int start)
{
    if (m_selectionStart == start) {
        return;
    }
    m_selectionStart = start;
    emit selectionStartChanged();
}

void AccessibleItem::setSelectionEnd(int end)
{
    if (m_selectionEnd == end) {
        return;
    }
    m_selectionEnd = end;
    emit selectionEndChanged();
}

void AccessibleItem::setCursorPosition(int position)
{
    if (m_cursorPosition == position) {
        return;
    }
    m_cursorPosition = position;
    emit cursorPositionChanged();
    m_propertyChanged.send(Property::TextCursor, Val());
}

void AccessibleItem::setRow(int row)
{
    if (m_row == row) {
        return;
    }
    m_row = row;
    emit rowChanged();
}

void AccessibleItem::setIgnored(bool ignored)
{
    if (m_ignored == ignored) {
        return;
    }
    m_ignored = ignored;
    emit ignoredChanged(ignored);
}

void AccessibleItem::setVisualItem(QQuickItem* item)
{
    if (m_visualItem == item) {
        return;
    }
    m_visualItem = item;
    emit visualItemChanged(item);
}

void AccessibleItem::setWindow(QWindow* window)
{
    if (m_window == window) {
        return;
    }
    m_window = window;
    emit windowChanged();
}

void AccessibleItem::setState(State state, bool arg)
{
    if (m_state.value(state, false) == arg) {
        // Still remembered as set, so that a role does not turn an explicit false into true.
        m_state.insert(state, arg);
        return;
    }
    m_state.insert(state, arg);
    emit stateChanged();
    // An ignored element's changes reach QML only, and are not sent later.
    if (!m_ignored) {
        m_stateChanged.send(state, arg);
    }
}

// ---- IAccessible ----

const IAccessible* AccessibleItem::accessibleParent() const
{
    if (m_accessibleParent) {
        return m_accessibleParent;
    }
    const auto& controller = m_accessibilityController.get();
    return controller ? controller->accessibleRoot() : nullptr;
}

size_t AccessibleItem::accessibleChildCount() const
{
    return static_cast<size_t>(m_children.size());
}

const IAccessible* AccessibleItem::accessibleChild(int index) const
{
    if (index < 0 || index >= m_children.size()) {
        return nullptr;
    }
    return m_children.at(index);
}

QQuickItem* AccessibleItem::resolvedVisualItem() const
{
    if (m_visualItem) {
        return m_visualItem;
    }
    for (QObject* obj = parent(); obj; obj = obj->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(obj)) {
            return item;
        }
    }
    return nullptr;
}

QWindow* AccessibleItem::accessibleWindow() const
{
    if (m_window) {
        return m_window;
    }
    QQuickItem* item = resolvedVisualItem();
    return item ? item->window() : nullptr;
}

brio::modularity::ContextPtr AccessibleItem::iocContext() const
{
    return Contextable::iocContext();
}

IAccessible::Role AccessibleItem::accessibleRole() const
{
    return static_cast<Role>(m_role);
}

QString AccessibleItem::accessibleName() const
{
    return m_name;
}

QString AccessibleItem::accessibleDescription() const
{
    return m_description;
}

bool AccessibleItem::accessibleState(State state) const
{
    return m_state.value(state, false);
}

QRect AccessibleItem::accessibleRect() const
{
    QQuickItem* item = resolvedVisualItem();
    if (!item || !item->window()) {
        return QRect();
    }
    const QPointF scenePos = item->mapToScene(QPointF(0, 0));
    // qRound takes halves away from zero.
    const QPoint screenPos = item->window()->mapToGlobal(QPoint(qRound(scenePos.x()), qRound(scenePos.y())));
    return QRect(screenPos.x(), screenPos.y(), static_cast<int>(item->width()), static_cast<int>(item->height()));
}

bool AccessibleItem::accessibleIgnored() const
{
    return m_ignored;
}

QVariant AccessibleItem::accessibleValue() const
{
    return m_value;
}

QVariant AccessibleItem::accessibleMaximumValue() const
{
    return m_maximumValue;
}

QVariant AccessibleItem::accessibleMinimumValue() const
{
    return m_minimumValue;
}

QVariant AccessibleItem::accessibleValueStepSize() const
{
    return m_stepSize;
}

void AccessibleItem::accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const bool first = selectionIndex == 0;
    if (startOffset) {
        *startOffset = first ? m_selectionStart : -1;
    }
    if (endOffset) {
        *endOffset = first ? m_selectionEnd : -1;
    }
}

int AccessibleItem::accessibleSelectionCount() const
{
    return static_cast<int>(m_selectedText.size());
}

int AccessibleItem::accessibleCursorPosition() const
{
    return m_cursorPosition;
}

QString AccessibleItem::accessibleText(int startOffset, int endOffset) const
{
    return m_text.mid(startOffset, endOffset - startOffset + 1);
}

namespace {
bool atItemBoundary(const QTextBoundaryFinder& finder)
{
    return finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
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

bool isFinderBoundary(IAccessible::TextBoundaryType type)
{
    return type == IAccessible::TextBoundaryType::CharBoundary || type == IAccessible::TextBoundaryType::WordBoundary
        || type == IAccessible::TextBoundaryType::SentenceBoundary;
}

bool isLineBoundary(IAccessible::TextBoundaryType type)
{
    return type == IAccessible::TextBoundaryType::ParagraphBoundary
        || type == IAccessible::TextBoundaryType::LineBoundary;
}

// An empty unit, or one whose bounds do not make a range, answers nothing with offsets -1.
QString unit(const QString& text, int start, int end, int* startOffset, int* endOffset)
{
    if (start < 0 || end > text.size() || start >= end) {
        return QString();
    }
    *startOffset = start;
    *endOffset = end;
    return text.mid(start, end - start);
}

QString textBefore(
    const QString& text, int offset, IAccessible::TextBoundaryType type, int* startOffset, int* endOffset)
{
    if (isFinderBoundary(type)) {
        QTextBoundaryFinder finder(finderType(type), text);
        finder.setPosition(offset);
        while (!atItemBoundary(finder)) {
            if (finder.toPreviousBoundary() <= 0) {
                break;
            }
        }
        const int end = finder.position();
        do {
            if (finder.toPreviousBoundary() <= 0) {
                break;
            }
        } while (!atItemBoundary(finder));
        return unit(text, finder.position(), end, startOffset, endOffset);
    }
    if (isLineBoundary(type)) {
        const int lineBreak = static_cast<int>(text.lastIndexOf(QChar('\n'), std::max(offset - 1, 0)));
        if (lineBreak < 0) {
            return QString();
        }
        // lastIndexOf counts a negative start from the end, so the first line is found by hand.
        const int previous = lineBreak > 0 ? static_cast<int>(text.lastIndexOf(QChar('\n'), lineBreak - 1)) : -1;
        return unit(text, previous + 1, lineBreak + 1, startOffset, endOffset);
    }
    return QString();
}

QString textAfter(const QString& text, int offset, IAccessible::TextBoundaryType type, int* startOffset, int* endOffset)
{
    const int length = static_cast<int>(text.size());
    if (isFinderBoundary(type)) {
        QTextBoundaryFinder finder(finderType(type), text);
        finder.setPosition(offset);
        auto stepForward = [&]() {
            int step = 0;
            do {
                step = static_cast<int>(finder.toNextBoundary());
            } while (!atItemBoundary(finder) && step >= 0 && step < length);
            return static_cast<int>(finder.position());
        };
        const int start = stepForward();
        const int end = start < 0 ? -1 : stepForward();
        if (start < 0 || end < 0) {
            return QString();
        }
        return unit(text, start, end, startOffset, endOffset);
    }
    if (isLineBoundary(type)) {
        const int lineBreak = static_cast<int>(text.indexOf(QChar('\n'), std::min(offset, length - 1)));
        if (lineBreak < 0) {
            return QString();
        }
        const int next = static_cast<int>(text.indexOf(QChar('\n'), std::min(lineBreak + 1, length - 1)));
        return unit(text, lineBreak + 1, next < 0 ? length : next + 1, startOffset, endOffset);
    }
    return QString();
}
} // namespace

QString AccessibleItem::accessibleTextBeforeOffset(
    int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    int start = -1;
    int end = -1;
    const QString whole = accessibleText(0, accessibleCharacterCount());
    if (offset == -1) {
        offset = static_cast<int>(whole.size());
    }
    QString result;
    if (!whole.isEmpty() && offset >= 0 && offset <= whole.size()) {
        result = textBefore(whole, offset, boundaryType, &start, &end);
    }
    if (startOffset) {
        *startOffset = start;
    }
    if (endOffset) {
        *endOffset = end;
    }
    return result;
}

QString AccessibleItem::accessibleTextAfterOffset(
    int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    int start = -1;
    int end = -1;
    const QString whole = accessibleText(0, accessibleCharacterCount());
    if (offset == -1) {
        offset = static_cast<int>(whole.size());
    }
    QString result;
    if (!whole.isEmpty() && offset >= 0 && offset <= whole.size()) {
        result = textAfter(whole, offset, boundaryType, &start, &end);
    }
    if (startOffset) {
        *startOffset = start;
    }
    if (endOffset) {
        *endOffset = end;
    }
    return result;
}

QString AccessibleItem::accessibleTextAtOffset(int, TextBoundaryType, int* startOffset, int* endOffset) const
{
    if (startOffset) {
        *startOffset = m_selectionStart;
    }
    if (endOffset) {
        *endOffset = m_selectionEnd;
    }
    return accessibleText(m_selectionStart, m_selectionEnd);
}

int AccessibleItem::accessibleCharacterCount() const
{
    return static_cast<int>(m_text.size());
}

int AccessibleItem::accessibleRowIndex() const
{
    return m_row;
}

brio::async::Channel<IAccessible::Property, loom::Val> AccessibleItem::accessiblePropertyChanged() const
{
    return m_propertyChanged;
}

brio::async::Channel<IAccessible::State, bool> AccessibleItem::accessibleStateChanged() const
{
    return m_stateChanged;
}
