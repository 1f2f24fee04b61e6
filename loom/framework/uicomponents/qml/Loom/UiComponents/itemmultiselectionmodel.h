#pragma once

#include <QItemSelectionModel>
#include <QtQml/qqmlregistration.h>

namespace loom::uicomponents {
// A selection model whose one-argument select turns a click into a selection by the keyboard modifiers held
// at that moment: a plain click selects the item alone, Control toggles it, Shift adds the range from the
// last selected item. Main thread only.
class ItemMultiSelectionModel : public QItemSelectionModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ItemMultiSelectionModel(QAbstractItemModel* model = nullptr);

    using QItemSelectionModel::select;

    void setSingleItemSelectionMode(bool single);
    void setAllowedModifiers(Qt::KeyboardModifiers modifiers);

    // While a click runs (its selectionChanged included): the clicked index and whether the click took it
    // out of the selection, so a model that widens clicks to rows knows which row the user meant.
    bool isClickInProgress() const { return m_clickInProgress; }
    QModelIndex clickedIndex() const { return m_clickedIndex; }
    bool clickDeselects() const { return m_clickDeselects; }

public slots:
    void select(const QModelIndex& index);

private:
    void selectRange(const QModelIndex& anchor, const QModelIndex& index);
    void selectOnly(const QModelIndex& index);
    void toggle(const QModelIndex& index);
    void applyClick(const QModelIndex& index);

    bool m_clickInProgress = false;
    QPersistentModelIndex m_clickedIndex;
    bool m_clickDeselects = false;
    Qt::KeyboardModifiers m_allowedModifiers = Qt::ControlModifier | Qt::ShiftModifier;
};
} // namespace loom::uicomponents
