#pragma once

#include <memory>

#include <QAccessibleInterface>
#include <QPointer>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/interactive/iinteractive.h"

namespace loom::accessibility {
class AccessibleObject;
class AccessibilityController;
class IAccessible;

// What Qt asks of one registered element. Nothing is cached: the element answers for itself, the
// controller for the tree and the focus-dependent parts (announcement, panel prefix, revoicing). It
// never changes the element. Qt's offsets end exclusive where the element's end inclusive; the
// conversion is made here. Owned by Qt's cache, deleted with the object.
class AccessibleItemInterface : public QAccessibleInterface,
                                public QAccessibleValueInterface,
                                public QAccessibleTextInterface,
                                public QAccessibleTableCellInterface,
                                public brio::modularity::Contextable
{
public:
    explicit AccessibleItemInterface(AccessibleObject* object);

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

private:
    IAccessible* item() const;
    std::shared_ptr<AccessibilityController> controller() const;

    // Watched: Qt may keep the interface a moment longer than the object in odd shutdown orders.
    QPointer<AccessibleObject> m_object;
    brio::modularity::ContextInject<IInteractive> m_interactive { this };
};

// The interface of a top-level window, under which the window's top-level elements hang. The window's
// accessible object is looked up in the application root on every call.
class AccessibleWindowInterface : public QAccessibleInterface
{
public:
    explicit AccessibleWindowInterface(QObject* object);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    // The window's element and its controller, or nulls.
    std::pair<IAccessible*, std::shared_ptr<AccessibilityController>> windowElement() const;

    QPointer<QWindow> m_window;
};
} // namespace loom::accessibility
