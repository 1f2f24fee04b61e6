#include "tablesortfilterproxymodel.h"

#include <algorithm>

#include "abstracttableviewmodel.h"

namespace loom::uicomponents {
namespace {
Val cellValue(const QVariant& data)
{
    if (data.canConvert<TableViewCell*>()) {
        if (auto cell = data.value<TableViewCell*>()) {
            return cell->value();
        }
    }
    return Val::fromQVariant(data);
}
} // namespace

TableSortFilterProxyModel::TableSortFilterProxyModel(QObject* parent)
    : RowsFilterProxy(parent)
{
    m_selectionModel = new ItemMultiSelectionModel(this);
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &TableSortFilterProxyModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TableSortFilterProxyModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TableSortFilterProxyModel::rowCountChanged);
}

int TableSortFilterProxyModel::sortIndicatorColumn() const
{
    if (!m_criteria.isEmpty() && m_criteria.last().column == m_lastToggledColumn) {
        return m_lastToggledColumn;
    }
    return -1;
}

ColumnSortOrder::Type TableSortFilterProxyModel::sortIndicatorOrder() const
{
    if (!m_criteria.isEmpty() && m_criteria.last().column == m_lastToggledColumn) {
        return m_criteria.last().ascending ? ColumnSortOrder::Type::Ascending : ColumnSortOrder::Type::Descending;
    }
    return ColumnSortOrder::Type::Unsorted;
}

void TableSortFilterProxyModel::toggleColumnSort(int column)
{
    const auto found = std::find_if(m_criteria.begin(), m_criteria.end(), [column](const Criterion& c) { return c.column == column; });
    if (found == m_criteria.end()) {
        m_criteria.append({ column, true });
    } else if (found == m_criteria.end() - 1) {
        if (found->ascending) {
            found->ascending = false;
        } else {
            m_criteria.erase(found);
        }
    } else {
        const Criterion moved = *found;
        m_criteria.erase(found);
        m_criteria.append(moved);
    }
    m_lastToggledColumn = column;
    resort();
}

void TableSortFilterProxyModel::clearSort()
{
    if (m_criteria.isEmpty()) {
        return;
    }
    m_criteria.clear();
    resort();
}

void TableSortFilterProxyModel::invalidateFilters()
{
    refilterRows();
}

int TableSortFilterProxyModel::mapRowToSource(int proxyRow) const
{
    const QModelIndex source = mapToSource(index(proxyRow, 0));
    return source.isValid() ? source.row() : -1;
}

void TableSortFilterProxyModel::setSourceModel(QAbstractItemModel* model)
{
    QSortFilterProxyModel::setSourceModel(model);
    if (model) {
        const int columns = model->columnCount();
        m_criteria.removeIf([columns](const Criterion& c) { return c.column < 0 || c.column >= columns; });
    }
    resort();
}

void TableSortFilterProxyModel::resort()
{
    if (!sourceModel()) {
        return;
    }
    if (m_criteria.isEmpty()) {
        sort(-1);
    } else {
        // The real order comes from lessThan, which ignores the column and order given here.
        invalidate();
        sort(0, Qt::AscendingOrder);
    }
    emit sortChanged();
}

bool TableSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return acceptsRow(sourceRow, sourceParent);
}

bool TableSortFilterProxyModel::acceptsRow(int, const QModelIndex&) const
{
    return true;
}

bool TableSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    for (auto it = m_criteria.crbegin(); it != m_criteria.crend(); ++it) {
        const int r = compareCells(it->column, left.row(), right.row());
        if (r != 0) {
            return it->ascending ? r < 0 : r > 0;
        }
    }
    return false;
}

int TableSortFilterProxyModel::compareCells(int column, int leftRow, int rightRow) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source) {
        return 0;
    }
    const Val left = cellValue(source->data(source->index(leftRow, column), Qt::DisplayRole));
    const Val right = cellValue(source->data(source->index(rightRow, column), Qt::DisplayRole));
    return compareValues(left, right);
}
} // namespace loom::uicomponents
