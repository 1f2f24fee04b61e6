#pragma once

#include <QSortFilterProxyModel>

#include "framework/global/types/val.h"

namespace loom::uicomponents {
// The common base of the sort proxies. Qt 6.4 has no beginFilterChange/endFilterChange: a filter change
// is the change itself followed by a re-run of the rows filter.
class RowsFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    template<typename Change>
    void changeRowsFilter(Change&& change)
    {
        change();
        invalidateRowsFilter();
    }
    void refilterRows() { invalidateRowsFilter(); }
};

// A total order over values for sorting: numbers compare by value across Int, Int64 and Double (QML hands
// whole numbers as int), other types are ranked (undefined, booleans, numbers, texts, lists, maps) so that
// mixed columns still sort consistently. NaN sorts before every other number. Returns -1, 0 or 1.
int compareValues(const Val& left, const Val& right);
} // namespace loom::uicomponents
