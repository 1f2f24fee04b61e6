#pragma once

#include <QList>
#include <QtQml/qqmlregistration.h>

#include "itemmultiselectionmodel.h"
#include "rowsfilterproxy.h"

namespace loom::uicomponents {
namespace ColumnSortOrder {
Q_NAMESPACE
QML_ELEMENT
enum class Type {
    Unsorted = -1,
    Ascending = 0,
    Descending = 1,
};
Q_ENUM_NS(Type)
} // namespace ColumnSortOrder

// Sorts a table by several columns toggled from its headers: the last toggled column is the primary key,
// earlier ones break ties. Its selection model works on proxy indexes. Main thread only.
class TableSortFilterProxyModel : public RowsFilterProxy
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QItemSelectionModel* selectionModel READ selectionModel CONSTANT)
    Q_PROPERTY(int rowCount READ rowCountAtRoot NOTIFY rowCountChanged)
    Q_PROPERTY(int sortIndicatorColumn READ sortIndicatorColumn NOTIFY sortChanged)
    Q_PROPERTY(loom::uicomponents::ColumnSortOrder::Type sortIndicatorOrder READ sortIndicatorOrder NOTIFY sortChanged)

public:
    explicit TableSortFilterProxyModel(QObject* parent = nullptr);

    QItemSelectionModel* selectionModel() const { return m_selectionModel; }
    int rowCountAtRoot() const { return rowCount(); }
    int sortIndicatorColumn() const;
    ColumnSortOrder::Type sortIndicatorOrder() const;

    Q_INVOKABLE void toggleColumnSort(int column);
    Q_INVOKABLE void clearSort();
    Q_INVOKABLE void invalidateFilters();
    Q_INVOKABLE int mapRowToSource(int proxyRow) const;

    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void rowCountChanged();
    void sortChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    virtual bool acceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
    // Negative, 0 or positive. Numbers compare across Int, Int64 and Double; other types are ranked.
    virtual int compareCells(int column, int leftRow, int rightRow) const;

private:
    struct Criterion {
        int column = 0;
        bool ascending = true;
    };

    void resort();

    QList<Criterion> m_criteria;
    int m_lastToggledColumn = -1;
    ItemMultiSelectionModel* m_selectionModel = nullptr;
};
} // namespace loom::uicomponents
