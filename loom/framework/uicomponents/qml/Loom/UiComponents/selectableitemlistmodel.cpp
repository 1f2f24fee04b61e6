#include "selectableitemlistmodel.h"

#include <algorithm>

namespace loom::uicomponents {
SelectableItemListModel::SelectableItemListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    m_selection = new ItemMultiSelectionModel(this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &SelectableItemListModel::onSelectionChanged);
}

int SelectableItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SelectableItemListModel::data(const QModelIndex& index, int role) const
{
    if (role != IsSelectedRole || !isRowValid(index.row())) {
        return QVariant();
    }
    return m_selection->isSelected(index);
}

QHash<int, QByteArray> SelectableItemListModel::roleNames() const
{
    return { { IsSelectedRole, "isSelected" } };
}

SelectableItemListModel::Item* SelectableItemListModel::item(const QModelIndex& index) const
{
    return isRowValid(index.row()) ? m_items.at(index.row()) : nullptr;
}

void SelectableItemListModel::selectRow(int row)
{
    m_selection->select(index(row, 0));
}

void SelectableItemListModel::clearSelection()
{
    m_selection->clearSelection();
}

QList<std::pair<int, int>> SelectableItemListModel::selectedRuns() const
{
    QList<int> rows;
    for (const QModelIndex& selected : m_selection->selectedIndexes()) {
        rows.append(selected.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<std::pair<int, int>> runs;
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().first + runs.last().second == row) {
            ++runs.last().second;
        } else {
            runs.append({ row, 1 });
        }
    }
    return runs;
}

void SelectableItemListModel::moveSelectionUp()
{
    const QList<std::pair<int, int>> runs = selectedRuns();
    if (runs.isEmpty() || runs.first().first == 0) {
        return;
    }
    for (const auto& [first, length] : runs) {
        moveRows(QModelIndex(), first, length, QModelIndex(), first - 1);
    }
}

void SelectableItemListModel::moveSelectionDown()
{
    const QList<std::pair<int, int>> runs = selectedRuns();
    if (runs.isEmpty() || runs.last().first + runs.last().second >= count()) {
        return;
    }
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        moveRows(QModelIndex(), it->first, it->second, QModelIndex(), it->first + it->second);
    }
}

bool SelectableItemListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
    const QModelIndex& destinationParent, int destinationChild)
{
    const int last = sourceRow + count - 1;
    // destinationChild is where the block ends up: its first row moving up, its last row moving down.
    const bool inside = count >= 1 && sourceRow >= 0 && last < this->count() && destinationChild >= 0
                        && destinationChild < this->count() && (destinationChild < sourceRow || destinationChild > last);
    if (!inside) {
        return false;
    }
    const int qtDestination = destinationChild >= last ? destinationChild + 1 : destinationChild;
    if (!beginMoveRows(sourceParent, sourceRow, last, destinationParent, qtDestination)) {
        return false;
    }
    for (int k = 0; k < count; ++k) {
        if (sourceRow > destinationChild) {
            m_items.move(sourceRow + k, destinationChild + k);
        } else {
            m_items.move(sourceRow, destinationChild);
        }
    }
    endMoveRows();
    updateRearrangementAvailability();
    onRowsMoved();
    return true;
}

void SelectableItemListModel::removeSelection()
{
    if (!m_removingAvailable) {
        return;
    }
    QList<Item*> removed;
    for (const QModelIndex& selected : m_selection->selectedIndexes()) {
        if (isRowValid(selected.row())) {
            removed.append(m_items.at(selected.row()));
        }
    }
    if (removed.isEmpty()) {
        return;
    }
    beginResetModel();
    m_selection->clear();
    for (Item* gone : removed) {
        m_items.removeOne(gone);
    }
    endResetModel();
    emit countChanged();
    onRowsRemoved();
}

void SelectableItemListModel::setItems(const QList<Item*>& items)
{
    beginResetModel();
    m_selection->clear();
    m_items = items;
    endResetModel();
    emit countChanged();
}

void SelectableItemListModel::insertItem(int row, Item* item)
{
    row = std::clamp(row, 0, count());
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
    emit countChanged();
}

void SelectableItemListModel::setIsMovingUpAvailable(bool available)
{
    if (m_movingUpAvailable == available) {
        return;
    }
    m_movingUpAvailable = available;
    emit isMovingUpAvailableChanged(available);
}

void SelectableItemListModel::setIsMovingDownAvailable(bool available)
{
    if (m_movingDownAvailable == available) {
        return;
    }
    m_movingDownAvailable = available;
    emit isMovingDownAvailableChanged(available);
}

void SelectableItemListModel::setIsRemovingAvailable(bool available)
{
    if (m_removingAvailable == available) {
        return;
    }
    m_removingAvailable = available;
    emit isRemovingAvailableChanged(available);
}

void SelectableItemListModel::updateRearrangementAvailability()
{
    const QList<std::pair<int, int>> runs = selectedRuns();
    const bool any = !runs.isEmpty();
    setIsMovingUpAvailable(any && runs.first().first > 0);
    setIsMovingDownAvailable(any && runs.last().first + runs.last().second - 1 < count() - 1);
    setIsRemovingAvailable(any);
}

void SelectableItemListModel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const QModelIndexList changed = selected.indexes() + deselected.indexes();
    for (const QModelIndex& index : changed) {
        emit dataChanged(index, index, { IsSelectedRole });
    }
    emit selectionChanged();
    updateRearrangementAvailability();
}
} // namespace loom::uicomponents
