#pragma once

#include <vector>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringMatcher>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "qmllistproperty.h"
#include "rowsfilterproxy.h"

namespace loom::uicomponents {
namespace CompareType {
Q_NAMESPACE
QML_ELEMENT
enum Type {
    Equal = 0,
    NotEqual = 1,
    // The row's value as text contains the filter's value as text, ignoring case.
    Contains = 2,
};
Q_ENUM_NS(Type)
} // namespace CompareType

// One filter rule: tests one role of a source row against a fixed value.
class FilterValue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString roleName READ roleName WRITE setRoleName NOTIFY dataChanged)
    Q_PROPERTY(QVariant roleValue READ roleValue WRITE setRoleValue NOTIFY dataChanged)
    Q_PROPERTY(loom::uicomponents::CompareType::Type compareType READ compareType WRITE setCompareType NOTIFY dataChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY dataChanged)
    Q_PROPERTY(bool async READ async WRITE setAsync NOTIFY dataChanged)

public:
    explicit FilterValue(QObject* parent = nullptr);

    QString roleName() const { return m_roleName; }
    QVariant roleValue() const { return m_roleValue; }
    CompareType::Type compareType() const { return m_compareType; }
    bool enabled() const { return m_enabled; }
    bool async() const { return m_async; }

public slots:
    void setRoleName(const QString& name);
    void setRoleValue(const QVariant& value);
    void setCompareType(loom::uicomponents::CompareType::Type type);
    void setEnabled(bool enabled);
    void setAsync(bool async);

signals:
    void dataChanged();

private:
    QString m_roleName;
    QVariant m_roleValue;
    CompareType::Type m_compareType = CompareType::Equal;
    bool m_enabled = true;
    bool m_async = false;
};

// One sort rule; created disabled, so QML enables the one that sorts.
class SorterValue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString roleName READ roleName WRITE setRoleName NOTIFY dataChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY dataChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY dataChanged)

public:
    explicit SorterValue(QObject* parent = nullptr);

    QString roleName() const { return m_roleName; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool enabled() const { return m_enabled; }

public slots:
    void setRoleName(const QString& name);
    void setSortOrder(Qt::SortOrder order);
    // Disabling also puts the order back to ascending, announced once.
    void setEnabled(bool enabled);

signals:
    void dataChanged();

private:
    QString m_roleName;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_enabled = false;
};

// Filters and sorts any list model by role rules declared in QML. Filter and sorter objects belong to QML;
// the role map holds guarded pointers, so a destroyed filter is never read. Main thread only.
class SortFilterProxyModel : public RowsFilterProxy
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int rowCount READ rowCountAtRoot NOTIFY rowCountChanged)
    Q_PROPERTY(QQmlListProperty<loom::uicomponents::FilterValue> filters READ filters CONSTANT)
    Q_PROPERTY(QQmlListProperty<loom::uicomponents::SorterValue> sorters READ sorters CONSTANT)
    Q_PROPERTY(QList<int> alwaysIncludeIndices READ alwaysIncludeIndices WRITE setAlwaysIncludeIndices NOTIFY alwaysIncludeIndicesChanged)
    Q_PROPERTY(QList<int> alwaysExcludeIndices READ alwaysExcludeIndices WRITE setAlwaysExcludeIndices NOTIFY alwaysExcludeIndicesChanged)

public:
    explicit SortFilterProxyModel(QObject* parent = nullptr);

    int rowCountAtRoot() const { return rowCount(); }
    QQmlListProperty<FilterValue> filters() { return m_filters.property(); }
    QQmlListProperty<SorterValue> sorters() { return m_sorters.property(); }
    QList<int> alwaysIncludeIndices() const { return m_alwaysIncludeIndices; }
    QList<int> alwaysExcludeIndices() const { return m_alwaysExcludeIndices; }
    void setAlwaysIncludeIndices(const QList<int>& indices);
    void setAlwaysExcludeIndices(const QList<int>& indices);

    QHash<int, QByteArray> roleNames() const override;
    void setSourceModel(QAbstractItemModel* model) override;

    Q_INVOKABLE void refresh();

signals:
    void rowCountChanged();
    void filtersChanged(QQmlListProperty<loom::uicomponents::FilterValue> filters);
    void alwaysIncludeIndicesChanged();
    void alwaysExcludeIndicesChanged();
    void sourceModelRoleNamesChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void rebuildRoleFilterMap();
    void rebuildWhenAsked(const FilterValue* filter);
    void onFilterAppended(int index);
    void onSorterAppended(int index);
    void resort();
    void sortNow(const SorterValue* sorter);
    SorterValue* firstEnabledSorter() const;
    int roleIdForName(const QString& name) const;

    QmlListProperty<FilterValue> m_filters { this };
    struct RoleFilter {
        QPointer<FilterValue> filter;
        // The Contains text prepared once per rebuild; used while it is still the filter's text.
        QStringMatcher matcher;
    };
    QHash<int, RoleFilter> m_roleFilterMap;
    QmlListProperty<SorterValue> m_sorters { this };
    QList<int> m_alwaysIncludeIndices;
    QList<int> m_alwaysExcludeIndices;
    QMetaObject::Connection m_forwardingConnection;

    // The sort role resolved for the name it was resolved from, so comparisons neither walk nor copy the
    // role names.
    mutable QString m_sortRoleName;
    mutable int m_sortRole = -1;
    mutable bool m_sortRoleKnown = false;
    // While a sort runs: each top-level source row's rank under the sorter, so the base's comparisons
    // neither read the model nor compare values.
    std::vector<int> m_sortRanks;
    bool m_sortRanksReady = false;
};
} // namespace loom::uicomponents
