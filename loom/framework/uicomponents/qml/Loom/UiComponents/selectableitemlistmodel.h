#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "itemmultiselectionmodel.h"

namespace loom::uicomponents {
// The base of list models whose rows the user selects and then moves up, down or removes. Items are QObject
// children of the (derived) model; the list never owns them, so nothing here deletes an item. A move takes
// exactly the selected rows: each run of adjacent selected rows steps past its unselected neighbour.
// Main thread only.
class SelectableItemListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isMovingUpAvailable READ isMovingUpAvailable NOTIFY isMovingUpAvailableChanged)
    Q_PROPERTY(bool isMovingDownAvailable READ isMovingDownAvailable NOTIFY isMovingDownAvailableChanged)
    Q_PROPERTY(bool isRemovingAvailable READ isRemovingAvailable NOTIFY isRemovingAvailableChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    class Item : public QObject
    {
    public:
        explicit Item(QObject* parent = nullptr)
            : QObject(parent)
        {
        }
    };

    enum Roles {
        IsSelectedRole = Qt::UserRole + 1,
    };

    explicit SelectableItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
        int destinationChild) override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_items.size()); }
    bool isMovingUpAvailable() const { return m_movingUpAvailable; }
    bool isMovingDownAvailable() const { return m_movingDownAvailable; }
    bool isRemovingAvailable() const { return m_removingAvailable; }
    bool hasSelection() const { return m_selection->hasSelection(); }

    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void moveSelectionUp();
    Q_INVOKABLE void moveSelectionDown();
    Q_INVOKABLE void removeSelection();
    Q_INVOKABLE void clearSelection();

signals:
    void countChanged();
    void selectionChanged();
    void isMovingUpAvailableChanged(bool isMovingUpAvailable);
    void isMovingDownAvailableChanged(bool isMovingDownAvailable);
    void isRemovingAvailableChanged(bool isRemovingAvailable);

protected:
    const QList<Item*>& items() const { return m_items; }
    Item* item(const QModelIndex& index) const;
    bool isRowValid(int row) const { return row >= 0 && row < count(); }
    ItemMultiSelectionModel* selection() const { return m_selection; }

    void setItems(const QList<Item*>& items);
    void insertItem(int row, Item* item);

    void setIsMovingUpAvailable(bool available);
    void setIsMovingDownAvailable(bool available);
    void setIsRemovingAvailable(bool available);

    virtual void updateRearrangementAvailability();
    virtual void onRowsMoved() {}
    virtual void onRowsRemoved() {}

private:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // Runs of adjacent selected rows, each as (first row, length), in ascending order.
    QList<std::pair<int, int>> selectedRuns() const;

    bool m_movingUpAvailable = false;
    bool m_movingDownAvailable = false;
    bool m_removingAvailable = false;
    ItemMultiSelectionModel* m_selection = nullptr;
    QList<Item*> m_items;
};
} // namespace loom::uicomponents
