#include "itemmultiselectionmodel.h"

#include <QGuiApplication>
#include <QSet>

namespace loom::uicomponents {
ItemMultiSelectionModel::ItemMultiSelectionModel(QAbstractItemModel* model)
    : QItemSelectionModel(model, model)
{
    setSingleItemSelectionMode(false);
}

void ItemMultiSelectionModel::setSingleItemSelectionMode(bool single)
{
    m_allowedModifiers = single ? Qt::KeyboardModifiers() : (Qt::ControlModifier | Qt::ShiftModifier);
}

void ItemMultiSelectionModel::setAllowedModifiers(Qt::KeyboardModifiers modifiers)
{
    m_allowedModifiers = modifiers;
}

void ItemMultiSelectionModel::select(const QModelIndex& index)
{
    m_clickInProgress = true;
    m_clickedIndex = index;
    m_clickDeselects = false;
    applyClick(index);
    m_clickInProgress = false;
    m_clickedIndex = QPersistentModelIndex();
}

void ItemMultiSelectionModel::applyClick(const QModelIndex& index)
{
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    if ((held & both) == both) {
        if (m_allowedModifiers & Qt::ControlModifier) {
            toggle(index);
        } else {
            selectOnly(index);
        }
        return;
    }
    if (!(held & m_allowedModifiers)) {
        selectOnly(index);
        return;
    }
    if (held == Qt::ShiftModifier) {
        const QModelIndexList selected = selectedIndexes();
        selectRange(selected.isEmpty() ? index : selected.last(), index);
        return;
    }
    if (held == Qt::ControlModifier) {
        toggle(index);
        return;
    }
    selectRange(index, index);
}

void ItemMultiSelectionModel::toggle(const QModelIndex& index)
{
    if (isSelected(index)) {
        m_clickDeselects = true;
        QItemSelectionModel::select(index, QItemSelectionModel::Deselect);
        return;
    }
    selectRange(index, index);
}

void ItemMultiSelectionModel::selectRange(const QModelIndex& anchor, const QModelIndex& index)
{
    QItemSelection wanted = selection();
    wanted.select(anchor, index);
    // One single-item range per index, so overlapping ranges never count an item twice.
    QSet<QPersistentModelIndex> seen;
    QItemSelection result;
    for (const QModelIndex& item : wanted.indexes()) {
        if (!seen.contains(item)) {
            seen.insert(item);
            result.select(item, item);
        }
    }
    QItemSelectionModel::select(result, QItemSelectionModel::ClearAndSelect);
}

void ItemMultiSelectionModel::selectOnly(const QModelIndex& index)
{
    QItemSelection only;
    if (index.isValid()) {
        only.select(index, index);
    }
    QItemSelectionModel::select(only, QItemSelectionModel::ClearAndSelect);
}
} // namespace loom::uicomponents
