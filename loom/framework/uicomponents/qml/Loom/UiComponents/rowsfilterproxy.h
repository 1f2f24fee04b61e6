#pragma once

#include <QSortFilterProxyModel>

#include "framework/global/types/val.h"

namespace loom::uicomponents {
// The common base of the sort proxies. Qt 6.4 has no beginFilterChange/endFilterChange. A change of the
// rules refilters every row, which the base proxy's incremental refilter does in time quadratic in the
// number of changed ranges (a search over 100,000 names took three times as long): the rows are refiltered
// under a model reset instead, after which views rebuild their rows.
class RowsFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    template<typename Change>
    void changeRowsFilter(Change&& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void refilterRows()
    {
        changeRowsFilter([]() {});
    }
};

// A total order over values for sorting: numbers compare by value across Int, Int64 and Double (QML hands
// whole numbers as int), other types are ranked (undefined, booleans, numbers, texts, lists, maps) so that
// mixed columns still sort consistently. NaN sorts before every other number. Returns -1, 0 or 1.
int compareValues(const Val& left, const Val& right);
} // namespace loom::uicomponents
