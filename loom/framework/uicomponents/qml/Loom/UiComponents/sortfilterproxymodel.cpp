#include "sortfilterproxymodel.h"

#include <algorithm>
#include <numeric>

#include <QTimer>

namespace loom::uicomponents {
namespace {
// Code-point order of two UTF-16 texts, which is the byte order of their UTF-8 forms, without converting.
int compareCodePoints(const QString& left, const QString& right)
{
    const qsizetype n = std::min(left.size(), right.size());
    const QChar* a = left.constData();
    const QChar* b = right.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y) {
            continue;
        }
        // Surrogates stand for code points above every other unit.
        if (x >= 0xD800 && y >= 0xD800) {
            x = static_cast<char16_t>(x >= 0xE000 ? x - 0x800 : x + 0x2000);
            y = static_cast<char16_t>(y >= 0xE000 ? y - 0x800 : y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

// The first four UTF-16 units in code-point order, packed so that integer order is text order as far as
// they go: most comparisons of a sort end here, without touching the texts.
quint64 textPrefix(const QString& text)
{
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t unit = i < text.size() ? text.at(i).unicode() : 0;
        if (unit >= 0xD800) {
            unit = static_cast<char16_t>(unit >= 0xE000 ? unit - 0x800 : unit + 0x2000);
        }
        prefix = (prefix << 16) | unit;
    }
    return prefix;
}

bool keyLess(const QVariant& a, const QVariant& b)
{
    // Texts are the common case: compare them in place, in their UTF-8 byte order.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        return compareCodePoints(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData())) < 0;
    }
    return compareValues(Val::fromQVariant(a), Val::fromQVariant(b)) < 0;
}
} // namespace

FilterValue::FilterValue(QObject* parent)
    : QObject(parent)
{
}

void FilterValue::setRoleName(const QString& name)
{
    if (m_roleName == name) {
        return;
    }
    m_roleName = name;
    emit dataChanged();
}

void FilterValue::setRoleValue(const QVariant& value)
{
    if (m_roleValue == value) {
        return;
    }
    m_roleValue = value;
    emit dataChanged();
}

void FilterValue::setCompareType(CompareType::Type type)
{
    if (m_compareType == type) {
        return;
    }
    m_compareType = type;
    emit dataChanged();
}

void FilterValue::setEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    emit dataChanged();
}

void FilterValue::setAsync(bool async)
{
    if (m_async == async) {
        return;
    }
    m_async = async;
    emit dataChanged();
}

SorterValue::SorterValue(QObject* parent)
    : QObject(parent)
{
}

void SorterValue::setRoleName(const QString& name)
{
    if (m_roleName == name) {
        return;
    }
    m_roleName = name;
    emit dataChanged();
}

void SorterValue::setSortOrder(Qt::SortOrder order)
{
    if (m_sortOrder == order) {
        return;
    }
    m_sortOrder = order;
    emit dataChanged();
}

void SorterValue::setEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        m_sortOrder = Qt::AscendingOrder;
    }
    emit dataChanged();
}

SortFilterProxyModel::SortFilterProxyModel(QObject* parent)
    : RowsFilterProxy(parent)
{
    connect(m_filters.notifier(), &QmlListPropertyNotifier::appended, this, &SortFilterProxyModel::onFilterAppended);
    // QML reassigning the list clears it first: the map must not go on naming the filters that left it.
    connect(m_filters.notifier(), &QmlListPropertyNotifier::cleared, this, &SortFilterProxyModel::rebuildRoleFilterMap);
    connect(m_sorters.notifier(), &QmlListPropertyNotifier::appended, this, &SortFilterProxyModel::onSorterAppended);
    connect(this, &SortFilterProxyModel::sourceModelRoleNamesChanged, this, [this]() {
        m_sortRoleKnown = false;
        invalidate();
        rebuildRoleFilterMap();
        // Sorters declared in QML are appended before the source is bound: they sort once it comes.
        if (SorterValue* sorter = firstEnabledSorter(); sorter && sourceModel()) {
            sortNow(sorter);
        }
    });
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxyModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxyModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SortFilterProxyModel::rowCountChanged);
}

void SortFilterProxyModel::setAlwaysIncludeIndices(const QList<int>& indices)
{
    if (m_alwaysIncludeIndices == indices) {
        return;
    }
    changeRowsFilter([&]() { m_alwaysIncludeIndices = indices; });
    emit alwaysIncludeIndicesChanged();
}

void SortFilterProxyModel::setAlwaysExcludeIndices(const QList<int>& indices)
{
    if (m_alwaysExcludeIndices == indices) {
        return;
    }
    changeRowsFilter([&]() { m_alwaysExcludeIndices = indices; });
    emit alwaysExcludeIndicesChanged();
}

QHash<int, QByteArray> SortFilterProxyModel::roleNames() const
{
    return sourceModel() ? sourceModel()->roleNames() : QHash<int, QByteArray>();
}

void SortFilterProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (m_forwardingConnection) {
        disconnect(m_forwardingConnection);
    }
    QSortFilterProxyModel::setSourceModel(model);
    emit sourceModelRoleNamesChanged();
    if (auto inner = qobject_cast<SortFilterProxyModel*>(model)) {
        m_forwardingConnection = connect(inner, &SortFilterProxyModel::sourceModelRoleNamesChanged, this,
            &SortFilterProxyModel::sourceModelRoleNamesChanged);
    }
}

void SortFilterProxyModel::refresh()
{
    // Re-setting the base's own (unused) settings is what makes it filter and sort again.
    setFilterFixedString(filterRegularExpression().pattern());
    setSortCaseSensitivity(sortCaseSensitivity());
    invalidate();
}

void SortFilterProxyModel::rebuildRoleFilterMap()
{
    changeRowsFilter([this]() {
        m_roleFilterMap.clear();
        if (!sourceModel()) {
            return;
        }
        QHash<QString, FilterValue*> byName;
        for (FilterValue* filter : m_filters.list()) {
            if (filter) {
                byName.insert(filter->roleName(), filter);
            }
        }
        const QHash<int, QByteArray> roles = sourceModel()->roleNames();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (FilterValue* filter = byName.value(QString::fromUtf8(it.value()))) {
                m_roleFilterMap.insert(it.key(), { filter, QStringMatcher(filter->roleValue().toString(), Qt::CaseInsensitive) });
            }
        }
    });
}

void SortFilterProxyModel::rebuildWhenAsked(const FilterValue* filter)
{
    if (filter->async()) {
        QTimer::singleShot(0, this, &SortFilterProxyModel::rebuildRoleFilterMap);
    } else {
        rebuildRoleFilterMap();
    }
}

void SortFilterProxyModel::onFilterAppended(int index)
{
    FilterValue* filter = m_filters.list().value(index);
    if (!filter) {
        return;
    }
    if (filter->enabled()) {
        rebuildWhenAsked(filter);
    }
    connect(filter, &FilterValue::dataChanged, this, [this, filter]() { rebuildWhenAsked(filter); });
}

void SortFilterProxyModel::onSorterAppended(int index)
{
    resort();
    if (SorterValue* sorter = m_sorters.list().value(index)) {
        connect(sorter, &SorterValue::dataChanged, this, &SortFilterProxyModel::resort);
    }
}

void SortFilterProxyModel::resort()
{
    SorterValue* sorter = firstEnabledSorter();
    m_sortRoleKnown = false;
    invalidate();
    if (sorter && sourceModel()) {
        sortNow(sorter);
    }
}

void SortFilterProxyModel::sortNow(const SorterValue* sorter)
{
    const int role = roleIdForName(sorter->roleName());
    const int rows = sourceModel()->rowCount();
    QList<QVariant> keys(rows);
    bool allTexts = true;
    for (int row = 0; row < rows; ++row) {
        keys[row] = sourceModel()->data(sourceModel()->index(row, 0), role);
        allTexts = allTexts && keys.at(row).typeId() == QMetaType::QString;
    }
    // Equal keys share a rank, so the base keeps them in source order.
    auto rankRows = [this, rows](auto less) {
        std::vector<int> order(static_cast<size_t>(rows));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), less);
        m_sortRanks.assign(static_cast<size_t>(rows), 0);
        int rank = 0;
        for (size_t i = 1; i < order.size(); ++i) {
            if (less(order[i - 1], order[i])) {
                ++rank;
            }
            m_sortRanks[static_cast<size_t>(order[i])] = rank;
        }
    };
    if (allTexts) {
        std::vector<quint64> prefixes(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            prefixes[static_cast<size_t>(row)] = textPrefix(*static_cast<const QString*>(keys.at(row).constData()));
        }
        rankRows([&keys, &prefixes](int a, int b) {
            const quint64 x = prefixes[static_cast<size_t>(a)];
            const quint64 y = prefixes[static_cast<size_t>(b)];
            if (x != y) {
                return x < y;
            }
            return compareCodePoints(*static_cast<const QString*>(keys.at(a).constData()),
                       *static_cast<const QString*>(keys.at(b).constData()))
                   < 0;
        });
    } else {
        rankRows([&keys](int a, int b) { return keyLess(keys.at(a), keys.at(b)); });
    }
    m_sortRanksReady = true;
    sort(0, sorter->sortOrder());
    // The base sorts the top level when it is next asked for it: ask now, while the ranks are at hand.
    (void)rowCount();
    m_sortRanksReady = false;
    m_sortRanks.clear();
}

SorterValue* SortFilterProxyModel::firstEnabledSorter() const
{
    for (SorterValue* sorter : m_sorters.list()) {
        if (sorter && sorter->enabled()) {
            return sorter;
        }
    }
    return nullptr;
}

int SortFilterProxyModel::roleIdForName(const QString& name) const
{
    const QHash<int, QByteArray> roles = sourceModel()->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (QString::fromUtf8(it.value()) == name) {
            return it.key();
        }
    }
    return -1;
}

bool SortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_alwaysIncludeIndices.contains(sourceRow)) {
        return true;
    }
    if (m_alwaysExcludeIndices.contains(sourceRow)) {
        return false;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    for (auto it = m_roleFilterMap.cbegin(); it != m_roleFilterMap.cend(); ++it) {
        const FilterValue* filter = it.value().filter;
        if (!filter || !filter->enabled()) {
            continue;
        }
        const QVariant value = sourceModel()->data(index, it.key());
        switch (filter->compareType()) {
        case CompareType::Equal:
            if (value != filter->roleValue()) {
                return false;
            }
            break;
        case CompareType::NotEqual:
            if (value == filter->roleValue()) {
                return false;
            }
            break;
        case CompareType::Contains: {
            const QStringMatcher& matcher = it.value().matcher;
            const QVariant wanted = filter->roleValue();
            const bool prepared = wanted.typeId() == QMetaType::QString
                                  && *static_cast<const QString*>(wanted.constData()) == matcher.pattern();
            const QString text = value.toString();
            const bool found = prepared ? matcher.indexIn(text) >= 0 : text.contains(wanted.toString(), Qt::CaseInsensitive);
            if (!found) {
                return false;
            }
            break;
        }
        }
    }
    return true;
}

bool SortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto rows = static_cast<int>(m_sortRanks.size());
    if (m_sortRanksReady && !left.parent().isValid() && !right.parent().isValid() && left.row() < rows && right.row() < rows) {
        return m_sortRanks[static_cast<size_t>(left.row())] < m_sortRanks[static_cast<size_t>(right.row())];
    }
    const SorterValue* sorter = firstEnabledSorter();
    if (!sorter) {
        return false;
    }
    if (!m_sortRoleKnown || m_sortRoleName != sorter->roleName()) {
        m_sortRoleName = sorter->roleName();
        m_sortRole = roleIdForName(m_sortRoleName);
        m_sortRoleKnown = true;
    }
    return keyLess(sourceModel()->data(left, m_sortRole), sourceModel()->data(right, m_sortRole));
}
} // namespace loom::uicomponents
