#pragma once

#include <QAbstractListModel>
#include <QItemSelection>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// Shows a tree model as a flat one-column list with one row per visible item, for the legacy tree view.
// Guarantees: GUI thread only; every source change is turned into the list's own row notifications so a
// list view over it never needs a rebuild; data changes caused by one removal, move or collapse are merged
// and sent once when the change ends. A destroyed source model reads as none.
class QQuickTreeModelAdaptor1 : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TreeModelAdaptor)
    Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QModelIndex rootIndex READ rootIndex WRITE setRootIndex RESET resetRootIndex NOTIFY rootIndexChanged)

public:
    enum {
        ItemDepthRole = Qt::UserRole - 5,
        ItemExpandedRole,
        HasChildrenRole,
        HasSiblingRole,
        ModelIndexRole
    };

    explicit QQuickTreeModelAdaptor1(QObject* parent = nullptr);

    QAbstractItemModel* model() const;
    QModelIndex rootIndex() const;
    void setRootIndex(const QModelIndex& idx);
    void resetRootIndex();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QPersistentModelIndex mapRowToModelIndex(int row) const;
    Q_INVOKABLE QItemSelection selectionForRowRange(const QModelIndex& fromIndex, const QModelIndex& toIndex) const;
    Q_INVOKABLE bool isExpanded(const QModelIndex& idx) const;

    // Diagnostics: checks the flat list against the source model and lists it.
    bool verifyFlatList(bool dumpOnFail = false) const;
    void printFlatList() const;

signals:
    void modelChanged(QAbstractItemModel* model);
    void rootIndexChanged();
    void expanded(const QModelIndex& index);
    void collapsed(const QModelIndex& index);

public slots:
    void expand(const QModelIndex& idx);
    void collapse(const QModelIndex& idx);
    void setModel(QAbstractItemModel* model);

private slots:
    void modelHasBeenDestroyed();
    void modelHasBeenReset();
    void modelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRigth, const QList<int>& roles);
    void modelLayoutAboutToBeChanged(const QList<QPersistentModelIndex>& parents,
                                     QAbstractItemModel::LayoutChangeHint hint);
    void modelLayoutChanged(const QList<QPersistentModelIndex>& parents, QAbstractItemModel::LayoutChangeHint hint);
    void modelRowsAboutToBeInserted(const QModelIndex& parent, int start, int end);
    void modelRowsAboutToBeMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                                 const QModelIndex& destinationParent, int destinationRow);
    void modelRowsAboutToBeRemoved(const QModelIndex& parent, int start, int end);
    void modelRowsInserted(const QModelIndex& parent, int start, int end);
    void modelRowsMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                        const QModelIndex& destinationParent, int destinationRow);
    void modelRowsRemoved(const QModelIndex& parent, int start, int end);

private:
    struct VisibleRow
    {
        QPersistentModelIndex index;
        int depth = 0;
        bool expanded = false;
    };
    struct QueuedChange
    {
        QPersistentModelIndex topLeft;
        QPersistentModelIndex bottomRight;
        QList<int> roles;
    };

    int rowOfIndex(const QModelIndex& idx) const;
    bool hasVisibleRow(const QModelIndex& idx) const { return rowOfIndex(idx) != -1; }
    bool areChildrenShown(const QModelIndex& idx) const;
    int subtreeEndRow(const QModelIndex& lastChild) const;
    QModelIndex sourceIndexOfRow(int row) const { return m_visibleRows.at(row).index; }
    bool isRowExpanded(int row) const { return m_visibleRows.at(row).expanded; }
    bool rowCanHaveChildren(int row) const;
    int parentDepth(const QModelIndex& parent) const;
    int blockEndRow(const QModelIndex& item) const;

    void showTopLevelRows(bool notify);
    void showChildRows(VisibleRow parent, int first, int last, bool notify, bool drain);
    void drainPendingExpansions(bool notify);
    void expandVisibleRow(int row);
    void collapseVisibleRow(int row);
    void eraseVisibleRows(int first, int last, bool notify);
    void resetFlatList();
    void beginChangeBatch() { ++m_batchDepth; }
    void endChangeBatch();
    void postDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void flushQueuedChanges();
    void connectModel(bool on);

    QPointer<QAbstractItemModel> m_model;
    QPersistentModelIndex m_rootIndex;
    QList<VisibleRow> m_visibleRows;
    QSet<QPersistentModelIndex> m_expandedIndexes;
    // Held by source index so an entry names the same row while rows are inserted around it.
    QQueue<QPersistentModelIndex> m_pendingExpansions;
    mutable int m_lastFoundRow = 0;
    bool m_rowsMoveBegun = false;
    int m_batchDepth = 0;
    QList<QueuedChange> m_queuedChanges;
};
