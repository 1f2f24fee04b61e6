#include "qquicktreemodeladaptor.h"

#include <QDebug>

QQuickTreeModelAdaptor1::QQuickTreeModelAdaptor1(QObject* parent)
    : QAbstractListModel(parent)
{
}

QAbstractItemModel* QQuickTreeModelAdaptor1::model() const
{
    return m_model.data();
}

QModelIndex QQuickTreeModelAdaptor1::rootIndex() const
{
    return m_rootIndex;
}

void QQuickTreeModelAdaptor1::connectModel(bool on)
{
    QAbstractItemModel* m = m_model.data();
    if (!on) {
        disconnect(m, nullptr, this, nullptr);
        return;
    }
    using M = QAbstractItemModel;
    using A = QQuickTreeModelAdaptor1;
    connect(m, &QObject::destroyed, this, &A::modelHasBeenDestroyed);
    connect(m, &M::modelReset, this, &A::modelHasBeenReset);
    connect(m, &M::dataChanged, this, &A::modelDataChanged);
    connect(m, &M::layoutAboutToBeChanged, this, &A::modelLayoutAboutToBeChanged);
    connect(m, &M::layoutChanged, this, &A::modelLayoutChanged);
    connect(m, &M::rowsAboutToBeInserted, this, &A::modelRowsAboutToBeInserted);
    connect(m, &M::rowsInserted, this, &A::modelRowsInserted);
    connect(m, &M::rowsAboutToBeRemoved, this, &A::modelRowsAboutToBeRemoved);
    connect(m, &M::rowsRemoved, this, &A::modelRowsRemoved);
    connect(m, &M::rowsAboutToBeMoved, this, &A::modelRowsAboutToBeMoved);
    connect(m, &M::rowsMoved, this, &A::modelRowsMoved);
}

void QQuickTreeModelAdaptor1::setModel(QAbstractItemModel* model)
{
    if (model == m_model.data()) {
        return;
    }
    if (m_model) {
        connectModel(false);
    }
    resetFlatList();
    m_model = model;
    if (model) {
        connectModel(true);
        showTopLevelRows(true);
    }
    emit modelChanged(model);
}

void QQuickTreeModelAdaptor1::setRootIndex(const QModelIndex& idx)
{
    if (m_rootIndex == idx) {
        return;
    }
    if (m_model) {
        resetFlatList();
    }
    m_rootIndex = idx;
    if (m_model) {
        showTopLevelRows(true);
    }
    emit rootIndexChanged();
}

void QQuickTreeModelAdaptor1::resetRootIndex()
{
    setRootIndex(QModelIndex());
}

int QQuickTreeModelAdaptor1::rowCount(const QModelIndex&) const
{
    return int(m_visibleRows.size());
}

QVariant QQuickTreeModelAdaptor1::data(const QModelIndex& index, int role) const
{
    // A row outside the list (a stale delegate) reads as nothing rather than past the end.
    if (!m_model || index.row() < 0 || index.row() >= m_visibleRows.size()) {
        return QVariant();
    }
    const VisibleRow& row = m_visibleRows.at(index.row());
    const QModelIndex source = row.index;
    switch (role) {
    case ItemDepthRole:
        return row.depth;
    case ItemExpandedRole:
        return row.expanded;
    case HasChildrenRole:
        return !(m_model->flags(source) & Qt::ItemNeverHasChildren) && m_model->hasChildren(source);
    case HasSiblingRole:
        return source.row() != m_model->rowCount(source.parent()) - 1;
    case ModelIndexRole:
        return QVariant::fromValue(row.index);
    default:
        return m_model->data(source, role);
    }
}

bool QQuickTreeModelAdaptor1::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_model || index.row() < 0 || index.row() >= m_visibleRows.size()) {
        return false;
    }
    switch (role) {
    case ItemDepthRole:
    case ItemExpandedRole:
    case HasChildrenRole:
    case HasSiblingRole:
    case ModelIndexRole:
        return false;
    default:
        return m_model->setData(sourceIndexOfRow(index.row()), value, role);
    }
}

QHash<int, QByteArray> QQuickTreeModelAdaptor1::roleNames() const
{
    if (!m_model) {
        return {};
    }
    QHash<int, QByteArray> names = m_model->roleNames();
    names.insert(ItemDepthRole, "_q_TreeView_ItemDepth");
    names.insert(ItemExpandedRole, "_q_TreeView_ItemExpanded");
    names.insert(HasChildrenRole, "_q_TreeView_HasChildren");
    names.insert(HasSiblingRole, "_q_TreeView_HasSibling");
    names.insert(ModelIndexRole, "_q_TreeView_ModelIndex");
    return names;
}

QPersistentModelIndex QQuickTreeModelAdaptor1::mapRowToModelIndex(int row) const
{
    if (!m_model || row < 0 || row >= m_visibleRows.size()) {
        return QPersistentModelIndex();
    }
    return m_visibleRows.at(row).index;
}

QItemSelection QQuickTreeModelAdaptor1::selectionForRowRange(const QModelIndex& fromIndex,
                                                             const QModelIndex& toIndex) const
{
    int from = rowOfIndex(fromIndex);
    int to = rowOfIndex(toIndex);
    QItemSelection selection;
    if (from == -1) {
        if (to != -1) {
            selection.append(QItemSelectionRange(toIndex, toIndex));
        }
        return selection;
    }
    to = std::max(to, 0);
    if (from > to) {
        std::swap(from, to);
    }
    using Range = std::pair<QModelIndex, QModelIndex>;
    QHash<QModelIndex, Range> groups;
    auto record = [&groups](const QModelIndex& parent, const QModelIndex& first, const QModelIndex& last) {
        auto it = groups.find(parent);
        if (it != groups.end()) {
            it->second = last;
        } else {
            groups.insert(parent, { first, last });
        }
    };
    QModelIndex first = sourceIndexOfRow(from);
    QModelIndex last = first;
    QModelIndex parent = first.parent();
    for (int i = from + 1; i <= to; ++i) {
        const QModelIndex idx = sourceIndexOfRow(i);
        if (idx.parent() != parent) {
            record(parent, first, last);
            parent = idx.parent();
            first = idx;
        }
        last = idx;
    }
    record(parent, first, last);
    for (const Range& range : std::as_const(groups)) {
        selection.append(QItemSelectionRange(range.first, range.second));
    }
    return selection;
}

bool QQuickTreeModelAdaptor1::isExpanded(const QModelIndex& idx) const
{
    if (!m_model) {
        return false;
    }
    return !idx.isValid() || m_expandedIndexes.contains(idx);
}

int QQuickTreeModelAdaptor1::rowOfIndex(const QModelIndex& idx) const
{
    const int rows = int(m_visibleRows.size());
    if (!idx.isValid() || idx == m_rootIndex || rows == 0) {
        return -1;
    }
    const int last = m_lastFoundRow;
    const int local = std::min(last - 1, rows - last);
    auto matches = [&](int row) {
        if (m_visibleRows.at(row).index == idx) {
            m_lastFoundRow = row;
            return true;
        }
        return false;
    };
    for (int i = 0; i < local; ++i) {
        if (matches(last + i)) {
            return last + i;
        }
        if (matches(last - i - 1)) {
            return last - i - 1;
        }
    }
    for (int row = std::max(0, last + local); row < rows; ++row) {
        if (matches(row)) {
            return row;
        }
    }
    for (int row = std::min(rows, last - local) - 1; row >= 0; --row) {
        if (matches(row)) {
            return row;
        }
    }
    return -1;
}

bool QQuickTreeModelAdaptor1::areChildrenShown(const QModelIndex& idx) const
{
    if (idx == m_rootIndex) {
        return !m_visibleRows.isEmpty();
    }
    return m_expandedIndexes.contains(idx) && hasVisibleRow(idx);
}

int QQuickTreeModelAdaptor1::subtreeEndRow(const QModelIndex& lastChild) const
{
    if (!m_expandedIndexes.contains(lastChild)) {
        return rowOfIndex(lastChild);
    }
    QModelIndex ancestor = lastChild.parent();
    while (ancestor.isValid() && ancestor != m_rootIndex) {
        const QModelIndex next = ancestor.sibling(ancestor.row() + 1, 0);
        if (next.isValid()) {
            return rowOfIndex(next) - 1;
        }
        ancestor = ancestor.parent();
    }
    return int(m_visibleRows.size()) - 1;
}

bool QQuickTreeModelAdaptor1::rowCanHaveChildren(int row) const
{
    const QModelIndex idx = sourceIndexOfRow(row);
    return !(m_model->flags(idx) & Qt::ItemNeverHasChildren) && m_model->hasChildren(idx);
}

int QQuickTreeModelAdaptor1::parentDepth(const QModelIndex& parent) const
{
    if (!parent.isValid() || parent == m_rootIndex) {
        return -1;
    }
    const int row = rowOfIndex(parent);
    return row < 0 ? -1 : m_visibleRows.at(row).depth;
}

// The last row of an item's own shown block: the item, or its last shown descendant.
int QQuickTreeModelAdaptor1::blockEndRow(const QModelIndex& item) const
{
    if (isExpanded(item)) {
        const int n = m_model->rowCount(item);
        if (n > 0) {
            const int end = subtreeEndRow(m_model->index(n - 1, 0, item));
            if (end != -1) {
                return end;
            }
        }
    }
    return rowOfIndex(item);
}

void QQuickTreeModelAdaptor1::showTopLevelRows(bool notify)
{
    if (!m_model) {
        return;
    }
    if (m_model->hasChildren(m_rootIndex) && m_model->canFetchMore(m_rootIndex)) {
        m_model->fetchMore(m_rootIndex);
    }
    const int n = m_model->rowCount(m_rootIndex);
    if (n == 0) {
        return;
    }
    showChildRows({ m_rootIndex, 0, false }, 0, n - 1, notify, true);
}

void QQuickTreeModelAdaptor1::showChildRows(VisibleRow parent, int first, int last, bool notify, bool drain)
{
    const QModelIndex p = parent.index;
    const bool isRoot = !p.isValid() || p == m_rootIndex;
    const int base = isRoot ? 0 : rowOfIndex(p) + 1;
    if (!isRoot && (base == 0 || !parent.expanded)) {
        return;
    }
    if (m_model->rowCount(p) == 0) {
        if (m_model->hasChildren(p) && m_model->canFetchMore(p)) {
            m_model->fetchMore(p);
        }
        return;
    }
    const int count = last - first + 1;
    int at = base;
    if (first != 0) {
        const QModelIndex next = m_model->index(last + 1, 0, p);
        at = next.isValid() ? rowOfIndex(next) : subtreeEndRow(m_model->index(first - 1, 0, p)) + 1;
    }
    const int depth = base == 0 ? 0 : parent.depth + 1;
    if (notify) {
        beginInsertRows(QModelIndex(), at, at + count - 1);
    }
    m_visibleRows.reserve(m_visibleRows.size() + count);
    for (int i = 0; i < count; ++i) {
        const QModelIndex child = m_model->index(first + i, 0, p);
        const bool wasExpanded = m_expandedIndexes.contains(child);
        m_visibleRows.insert(at + i, VisibleRow { child, depth, wasExpanded });
        if (wasExpanded) {
            m_pendingExpansions.enqueue(child);
        }
    }
    if (notify) {
        endInsertRows();
    }
    if (drain) {
        drainPendingExpansions(notify);
    }
}

void QQuickTreeModelAdaptor1::drainPendingExpansions(bool notify)
{
    while (!m_pendingExpansions.isEmpty()) {
        const QModelIndex idx = m_pendingExpansions.dequeue();
        const int row = rowOfIndex(idx);
        if (row < 0) {
            continue;
        }
        const int n = m_model->rowCount(idx);
        if (n == 0) {
            if (m_model->hasChildren(idx) && m_model->canFetchMore(idx)) {
                m_model->fetchMore(idx);
            }
            continue;
        }
        showChildRows(m_visibleRows.at(row), 0, n - 1, notify, false);
    }
}

void QQuickTreeModelAdaptor1::expand(const QModelIndex& idx)
{
    if (!m_model || !idx.isValid() || !m_model->hasChildren(idx) || m_expandedIndexes.contains(idx)) {
        return;
    }
    const int row = rowOfIndex(idx);
    if (row == -1) {
        m_expandedIndexes.insert(idx);
    } else {
        expandVisibleRow(row);
    }
    emit expanded(idx);
}

void QQuickTreeModelAdaptor1::expandVisibleRow(int row)
{
    if (!m_model || isRowExpanded(row) || !rowCanHaveChildren(row)) {
        return;
    }
    VisibleRow& item = m_visibleRows[row];
    item.expanded = true;
    m_expandedIndexes.insert(item.index);
    const QModelIndex own = index(row);
    emit dataChanged(own, own, { ItemExpandedRole });
    m_pendingExpansions.enqueue(item.index);
    drainPendingExpansions(true);
}

void QQuickTreeModelAdaptor1::collapse(const QModelIndex& idx)
{
    if (!m_model || !idx.isValid() || !m_model->hasChildren(idx) || !m_expandedIndexes.contains(idx)) {
        return;
    }
    const int row = rowOfIndex(idx);
    if (row == -1) {
        m_expandedIndexes.remove(idx);
    } else {
        collapseVisibleRow(row);
    }
    emit collapsed(idx);
}

void QQuickTreeModelAdaptor1::collapseVisibleRow(int row)
{
    if (!m_model || !isRowExpanded(row)) {
        return;
    }
    beginChangeBatch();
    VisibleRow& item = m_visibleRows[row];
    item.expanded = false;
    m_expandedIndexes.remove(item.index);
    postDataChanged(index(row), index(row), { ItemExpandedRole });
    const QModelIndex source = item.index;
    const int n = m_model->rowCount(source);
    if (rowCanHaveChildren(row) && n > 0) {
        eraseVisibleRows(row + 1, subtreeEndRow(m_model->index(n - 1, 0, source)), true);
    }
    endChangeBatch();
}

void QQuickTreeModelAdaptor1::eraseVisibleRows(int first, int last, bool notify)
{
    if (first < 0 || last < 0 || first > last) {
        return;
    }
    if (notify) {
        beginRemoveRows(QModelIndex(), first, last);
    }
    m_visibleRows.remove(first, last - first + 1);
    if (notify) {
        endRemoveRows();
        const int rows = int(m_visibleRows.size());
        if (first <= rows - 1) {
            postDataChanged(index(first), index(rows - 1), { ModelIndexRole });
        }
    }
}

void QQuickTreeModelAdaptor1::resetFlatList()
{
    beginResetModel();
    m_visibleRows.clear();
    m_expandedIndexes.clear();
    endResetModel();
}

void QQuickTreeModelAdaptor1::endChangeBatch()
{
    if (--m_batchDepth == 0) {
        flushQueuedChanges();
    }
}

void QQuickTreeModelAdaptor1::postDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                              const QList<int>& roles)
{
    if (m_batchDepth > 0) {
        m_queuedChanges.append({ topLeft, bottomRight, roles });
    } else {
        emit dataChanged(topLeft, bottomRight, roles);
    }
}

void QQuickTreeModelAdaptor1::flushQueuedChanges()
{
    QList<QueuedChange> combined;
    for (const QueuedChange& change : std::as_const(m_queuedChanges)) {
        if (!change.topLeft.isValid() || !change.bottomRight.isValid()) {
            continue; // its rows went away later in the batch
        }
        const int s = change.topLeft.row();
        const int e = change.bottomRight.row();
        bool merged = false;
        for (QueuedChange& c : combined) {
            const int cs = c.topLeft.row();
            const int ce = c.bottomRight.row();
            if ((s <= cs && cs <= e) || (s <= ce && ce <= e)) {
                if (s < cs) {
                    c.topLeft = change.topLeft;
                }
                if (e > ce) {
                    c.bottomRight = change.bottomRight;
                }
                for (int role : change.roles) {
                    if (!c.roles.contains(role)) {
                        c.roles.append(role);
                    }
                }
                merged = true;
                break;
            }
        }
        if (!merged) {
            combined.append(change);
        }
    }
    m_queuedChanges.clear();
    for (const QueuedChange& c : std::as_const(combined)) {
        emit dataChanged(c.topLeft, c.bottomRight, c.roles);
    }
}

void QQuickTreeModelAdaptor1::modelHasBeenDestroyed()
{
    resetFlatList();
    emit modelChanged(nullptr);
}

void QQuickTreeModelAdaptor1::modelHasBeenReset()
{
    resetFlatList();
    showTopLevelRows(true);
}

void QQuickTreeModelAdaptor1::modelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRigth,
                                               const QList<int>& roles)
{
    const QModelIndex parent = topLeft.parent();
    if (parent.isValid() && !areChildrenShown(parent)) {
        return;
    }
    int top = rowOfIndex(topLeft);
    if (top == -1) {
        return;
    }
    const int rows = int(m_visibleRows.size());
    int i = topLeft.row();
    while (i <= bottomRigth.row()) {
        int bottom = top;
        while (bottom < rows) {
            const QModelIndex idx = sourceIndexOfRow(bottom);
            if (idx.parent() != parent) {
                --bottom;
                break;
            }
            if (idx.row() == bottomRigth.row()) {
                break;
            }
            ++bottom;
        }
        // Running off the end of the list names the last row, never one past it.
        emit dataChanged(index(top), index(std::min(bottom, rows - 1)), roles);
        i += bottom - top;
        if (i == bottomRigth.row()) {
            break;
        }
        top = bottom + 1;
        while (top < rows && sourceIndexOfRow(top).parent() != parent) {
            ++top;
        }
        if (top >= rows) {
            break;
        }
        ++i;
    }
}

void QQuickTreeModelAdaptor1::modelLayoutAboutToBeChanged(const QList<QPersistentModelIndex>&,
                                                          QAbstractItemModel::LayoutChangeHint)
{
}

void QQuickTreeModelAdaptor1::modelLayoutChanged(const QList<QPersistentModelIndex>& parents,
                                                 QAbstractItemModel::LayoutChangeHint)
{
    if (parents.isEmpty()) {
        m_visibleRows.clear();
        showTopLevelRows(false);
        if (!m_visibleRows.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    for (const QPersistentModelIndex& parent : parents) {
        if (!m_expandedIndexes.contains(parent)) {
            continue;
        }
        const int row = rowOfIndex(parent);
        if (row == -1) {
            continue;
        }
        const int n = m_model->rowCount(parent);
        if (n < 1) {
            continue;
        }
        const int last = subtreeEndRow(m_model->index(n - 1, 0, parent));
        eraseVisibleRows(row + 1, last, false);
        showChildRows(m_visibleRows.at(row), 0, n - 1, false, true);
        emit dataChanged(index(row + 1), index(std::min(last, rowCount() - 1)));
    }
}

void QQuickTreeModelAdaptor1::modelRowsAboutToBeInserted(const QModelIndex&, int, int)
{
}

void QQuickTreeModelAdaptor1::modelRowsInserted(const QModelIndex& parent, int start, int end)
{
    const int row = rowOfIndex(parent);
    if (row >= 0) {
        postDataChanged(index(row), index(row), { HasChildrenRole });
        const VisibleRow copy = m_visibleRows.at(row);
        if (!copy.expanded) {
            return;
        }
        showChildRows(copy, start, end, true, true);
    } else if (parent == m_rootIndex) {
        showChildRows({ parent, 0, false }, start, end, true, true);
    }
}

void QQuickTreeModelAdaptor1::modelRowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    beginChangeBatch();
    if (parent == m_rootIndex || areChildrenShown(parent)) {
        const int first = rowOfIndex(m_model->index(start, 0, parent));
        const int last = blockEndRow(m_model->index(end, 0, parent));
        eraseVisibleRows(first, last, true);
    }
    for (int r = start; r <= end; ++r) {
        m_expandedIndexes.remove(m_model->index(r, 0, parent));
    }
}

void QQuickTreeModelAdaptor1::modelRowsRemoved(const QModelIndex& parent, int, int)
{
    const int row = rowOfIndex(parent);
    if (row >= 0) {
        postDataChanged(index(row), index(row), { HasChildrenRole });
    }
    endChangeBatch();
}

void QQuickTreeModelAdaptor1::modelRowsAboutToBeMoved(const QModelIndex& sourceParent, int sourceStart,
                                                      int sourceEnd, const QModelIndex& destinationParent,
                                                      int destinationRow)
{
    beginChangeBatch();
    m_rowsMoveBegun = false;
    if (!areChildrenShown(sourceParent)) {
        return;
    }
    if (!areChildrenShown(destinationParent)) {
        modelRowsAboutToBeRemoved(sourceParent, sourceStart, sourceEnd);
        const int destination = rowOfIndex(destinationParent);
        if (destination >= 0 && m_model->rowCount(destinationParent) == 0) {
            postDataChanged(index(destination), index(destination), { HasChildrenRole });
        }
        return;
    }

    const int depthDelta = parentDepth(destinationParent) - parentDepth(sourceParent);
    const int s = rowOfIndex(m_model->index(sourceStart, 0, sourceParent));
    const QModelIndex lastMoved = m_model->index(sourceEnd, 0, sourceParent);
    const int e = blockEndRow(lastMoved);
    const int lastMovedOffset = rowOfIndex(lastMoved) - s;
    const int destinationCount = m_model->rowCount(destinationParent);
    int d;
    if (destinationCount == 0) {
        // A shown parent without children yet: the rows go directly below the parent's own row.
        d = (!destinationParent.isValid() || destinationParent == m_rootIndex) ? 0 : rowOfIndex(destinationParent) + 1;
    } else if (destinationRow == destinationCount) {
        d = subtreeEndRow(m_model->index(destinationRow - 1, 0, destinationParent)) + 1;
    } else {
        d = rowOfIndex(m_model->index(destinationRow, 0, destinationParent));
    }
    const int m = e - s + 1;
    m_rowsMoveBegun = s != d && beginMoveRows(QModelIndex(), s, e, QModelIndex(), d);

    const QList<VisibleRow> buffer = m_visibleRows.mid(s, m);
    int b;
    if (d > e) {
        for (int i = e + 1; i <= d - 1; ++i) {
            m_visibleRows.swapItemsAt(i, i - m);
        }
        b = d - m;
    } else {
        for (int i = s - 1; i >= d; --i) {
            m_visibleRows.swapItemsAt(i, i + m);
        }
        b = d;
    }
    for (int k = 0; k < m; ++k) {
        m_visibleRows[b + k] = buffer.at(k);
        m_visibleRows[b + k].depth += depthDelta;
    }

    const int top = std::min(s, b);
    int bottom = std::max(e, b + m - 1);
    if (sourceParent != destinationParent) {
        const QModelIndex q = bottom == e ? sourceParent : destinationParent;
        const int n = m_model->rowCount(q);
        if (n > 0) {
            bottom = std::max(bottom, subtreeEndRow(m_model->index(n - 1, 0, q)));
        }
    }
    postDataChanged(index(top), index(bottom), { ModelIndexRole });
    if (depthDelta != 0) {
        postDataChanged(index(b), index(b + m - 1), { ItemDepthRole });
    }
    if (destinationCount == 0) {
        // The last moved item becomes the parent's last child, so its sibling answer changes.
        postDataChanged(index(b + lastMovedOffset), index(b + lastMovedOffset), { HasSiblingRole });
    }
}

void QQuickTreeModelAdaptor1::modelRowsMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                                             const QModelIndex& destinationParent, int destinationRow)
{
    if (!areChildrenShown(sourceParent)) {
        modelRowsInserted(destinationParent, destinationRow, destinationRow + sourceEnd - sourceStart);
    } else if (!areChildrenShown(destinationParent)) {
        modelRowsRemoved(sourceParent, sourceStart, sourceEnd);
    }
    if (m_rowsMoveBegun) {
        endMoveRows();
        m_rowsMoveBegun = false;
    }
    const int p = rowOfIndex(sourceParent);
    if (p >= 0 && m_model->rowCount(sourceParent) == 0) {
        collapseVisibleRow(p);
        postDataChanged(index(p), index(p), { ItemExpandedRole, HasChildrenRole });
    }
    endChangeBatch();
}

bool QQuickTreeModelAdaptor1::verifyFlatList(bool dumpOnFail) const
{
    if (!m_model) {
        if (!m_visibleRows.isEmpty()) {
            qWarning() << "Model inconsistency: No model but stored visible items";
            return false;
        }
        if (!m_expandedIndexes.isEmpty()) {
            qWarning() << "Model inconsistency: No model but stored expanded items";
            return false;
        }
        return true;
    }
    QModelIndex parent = m_rootIndex;
    QList<QModelIndex> ancestors;
    QModelIndex expected = m_model->index(0, 0, parent);
    for (int i = 0; i < m_visibleRows.size(); ++i) {
        const VisibleRow& row = m_visibleRows.at(i);
        const QModelIndex idx = row.index;
        bool ok = true;
        if (idx != expected) {
            qWarning() << "QModelIndex inconsistency" << i << idx;
            qWarning() << "    expected" << expected;
            ok = false;
        }
        if (ok && idx.parent() != parent) {
            qWarning() << "Parent inconsistency" << i << idx;
            qWarning() << "    stored index parent" << idx.parent() << "model parent" << parent;
            ok = false;
        }
        if (ok && row.depth != ancestors.size()) {
            qWarning() << "Depth inconsistency" << i << idx;
            qWarning() << "    item depth" << row.depth << "ancestors stack" << ancestors.size();
            ok = false;
        }
        if (ok && row.expanded && !m_expandedIndexes.contains(idx)) {
            qWarning() << "Expanded inconsistency" << i << idx;
            qWarning() << "    set" << m_expandedIndexes.contains(idx) << "item" << row.expanded;
            ok = false;
        }
        if (!ok) {
            if (dumpOnFail) {
                printFlatList();
            }
            return false;
        }
        if (row.expanded && m_model->index(0, 0, expected).isValid()) {
            ancestors.push_back(parent);
            parent = expected;
            expected = m_model->index(0, 0, parent);
        } else {
            while (expected.row() == m_model->rowCount(parent) - 1 && !ancestors.isEmpty()) {
                expected = parent;
                parent = ancestors.takeLast();
            }
            expected = m_model->index(expected.row() + 1, 0, parent);
        }
    }
    return true;
}

void QQuickTreeModelAdaptor1::printFlatList() const
{
    if (!m_model || m_visibleRows.isEmpty()) {
        return;
    }
    qInfo() << "Dumping" << this;
    const int width = int(QString::number(m_visibleRows.size()).size());
    for (int i = 0; i < m_visibleRows.size(); ++i) {
        const VisibleRow& row = m_visibleRows.at(i);
        const QModelIndex idx = row.index;
        QString line = QStringLiteral("%1 ").arg(i, width) + QString(row.depth * 4, QLatin1Char('.'));
        line += !m_model->hasChildren(idx) ? QStringLiteral(".. ")
                : row.expanded             ? QStringLiteral(" v ")
                                           : QStringLiteral(" > ");
        QString text;
        QDebug(&text).nospace().noquote() << idx;
        qInfo().noquote().nospace() << line << text << m_model->rowCount(idx);
    }
}
