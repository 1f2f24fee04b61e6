#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "framework/global/tests/apptestutils.h"
#include "framework/uicomponents/qml/Loom/UiComponents/itemmultiselectionmodel.h"
#include "framework/uicomponents/qml/Loom/UiComponents/selectableitemlistmodel.h"

#include "modelsfixture.h"

using namespace loom::uicomponents;
using uicomponentstest::HeldModifiers;

namespace {
QList<QPair<int, int>> selectedCells(const QItemSelectionModel& selection)
{
    QList<QPair<int, int>> cells;
    for (const QModelIndex& index : selection.selectedIndexes()) {
        cells.append({ index.row(), index.column() });
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

struct ClickCase {
    const char* what;
    bool single;
    QList<QPair<int, int>> before;
    Qt::KeyboardModifiers held;
    QPair<int, int> clicked;
    QList<QPair<int, int>> after;
};
} // namespace

TEST(ItemMultiSelectionModelTest, ClicksFollowTheHeldModifiers)
{
    loom::apptest::ensureApp();
    QStandardItemModel model(5, 3);
    const Qt::KeyboardModifiers shiftControl = Qt::ShiftModifier | Qt::ControlModifier;
    const ClickCase cases[] = {
        { "plain click selects the item alone", false, { { 0, 0 }, { 4, 2 } }, Qt::NoModifier, { 2, 1 }, { { 2, 1 } } },
        { "control adds", false, { { 0, 0 } }, Qt::ControlModifier, { 2, 1 }, { { 0, 0 }, { 2, 1 } } },
        { "control removes only the item", false, { { 0, 0 }, { 2, 1 } }, Qt::ControlModifier, { 2, 1 }, { { 0, 0 } } },
        { "shift spans from the last selected", false, { { 1, 0 } }, Qt::ShiftModifier, { 3, 0 }, { { 1, 0 }, { 2, 0 }, { 3, 0 } } },
        { "shift with nothing selected", false, {}, Qt::ShiftModifier, { 3, 0 }, { { 3, 0 } } },
        { "shift spans a rectangle", false, { { 0, 0 } }, Qt::ShiftModifier, { 1, 1 }, { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } } },
        { "shift and control toggle", false, { { 0, 0 }, { 2, 1 } }, shiftControl, { 2, 1 }, { { 0, 0 } } },
        { "alt alone is a plain click", false, { { 0, 0 } }, Qt::AltModifier, { 2, 1 }, { { 2, 1 } } },
        { "control with alt adds", false, { { 0, 0 } }, Qt::ControlModifier | Qt::AltModifier, { 2, 1 }, { { 0, 0 }, { 2, 1 } } },
        { "single mode ignores shift", true, { { 0, 0 } }, Qt::ShiftModifier, { 3, 0 }, { { 3, 0 } } },
        { "single mode ignores control", true, { { 0, 0 } }, Qt::ControlModifier, { 3, 0 }, { { 3, 0 } } },
        { "single mode with both held", true, { { 0, 0 } }, shiftControl, { 3, 0 }, { { 3, 0 } } },
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        ItemMultiSelectionModel selection(&model);
        selection.setSingleItemSelectionMode(c.single);
        for (const auto& [row, column] : c.before) {
            selection.QItemSelectionModel::select(model.index(row, column), QItemSelectionModel::Select);
        }
        HeldModifiers held(c.held);
        ASSERT_EQ(QGuiApplication::keyboardModifiers(), c.held);
        selection.select(model.index(c.clicked.first, c.clicked.second));
        EXPECT_EQ(selectedCells(selection), c.after);
    }

    ItemMultiSelectionModel selection(&model);
    selection.select(model.index(1, 1));
    selection.select(QModelIndex());
    EXPECT_FALSE(selection.hasSelection());
}

namespace {
class NamedItem : public SelectableItemListModel::Item
{
public:
    NamedItem(const QString& name, QObject* parent)
        : Item(parent), name(name)
    {
    }
    QString name;
};

// A derived list as the application makes one: named items, and a veto on removal.
class NamedListModel : public SelectableItemListModel
{
public:
    using SelectableItemListModel::insertItem;
    using SelectableItemListModel::moveRows;
    using SelectableItemListModel::setItems;

    explicit NamedListModel(const QString& names)
    {
        QList<Item*> list;
        for (const QChar c : names) {
            list.append(new NamedItem(c, this));
        }
        setItems(list);
    }
    QString names() const
    {
        QString text;
        for (Item* i : items()) {
            text += static_cast<NamedItem*>(i)->name;
        }
        return text;
    }
    QString selectedNames() const
    {
        QString text;
        for (int row = 0; row < rowCount(); ++row) {
            if (data(index(row), IsSelectedRole).toBool()) {
                text += static_cast<NamedItem*>(items().at(row))->name;
            }
        }
        return text;
    }
    void select(const QList<int>& rows)
    {
        HeldModifiers control(Qt::ControlModifier);
        for (int row : rows) {
            selectRow(row);
        }
    }
    bool vetoRemoval = false;
    int moved = 0;
    int removed = 0;

protected:
    void updateRearrangementAvailability() override
    {
        SelectableItemListModel::updateRearrangementAvailability();
        if (vetoRemoval) {
            setIsRemovingAvailable(false);
        }
    }
    void onRowsMoved() override { ++moved; }
    void onRowsRemoved() override { ++removed; }
};

struct MoveCase {
    const char* what;
    QString start;
    QList<int> selected;
    bool up;
    QString result;
    QString selectedAfter;
};
} // namespace

TEST(SelectableItemListModelTest, SelectionMovesExactlyTheSelectedRows)
{
    loom::apptest::ensureApp();
    const MoveCase cases[] = {
        { "block up", "ABCDE", { 2, 3 }, true, "ACDBE", "CD" },
        { "block down", "ABCDE", { 2, 3 }, false, "ABECD", "CD" },
        { "gapped up leaves the gap's row", "ABCDE", { 1, 3 }, true, "BADCE", "BD" },
        { "gapped down leaves the gap's row", "ABCDE", { 1, 3 }, false, "ACBED", "BD" },
        { "runs that meet after the move", "ABCDEF", { 1, 2, 4 }, true, "BCAEDF", "BCE" },
        { "up at the top does nothing", "ABC", { 0 }, true, "ABC", "A" },
        { "down at the bottom does nothing", "ABC", { 2 }, false, "ABC", "C" },
        { "nothing selected does nothing", "ABC", {}, true, "ABC", "" },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        NamedListModel model(c.start);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.select(c.selected);
        if (c.up) {
            model.moveSelectionUp();
        } else {
            model.moveSelectionDown();
        }
        EXPECT_EQ(model.names(), c.result);
        EXPECT_EQ(model.selectedNames(), c.selectedAfter);
    }
}

TEST(SelectableItemListModelTest, FlagsSignalsAndRemoval)
{
    loom::apptest::ensureApp();
    NamedListModel model("ABC");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> { { 257, "isSelected" } }));
    EXPECT_FALSE(model.hasSelection() || model.isMovingUpAvailable() || model.isMovingDownAvailable() || model.isRemovingAvailable());

    QSignalSpy up(&model, &SelectableItemListModel::isMovingUpAvailableChanged);
    QSignalSpy down(&model, &SelectableItemListModel::isMovingDownAvailableChanged);
    QSignalSpy selection(&model, &SelectableItemListModel::selectionChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    model.selectRow(0);
    EXPECT_EQ(up.count(), 0);
    ASSERT_EQ(down.count(), 1);
    EXPECT_TRUE(down.at(0).at(0).toBool());
    EXPECT_EQ(selection.count(), 1);
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(data.at(0).at(2).value<QList<int>>(), QList<int> { 257 });

    data.clear();
    model.selectRow(2);
    ASSERT_EQ(data.count(), 2);
    EXPECT_EQ(data.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(data.at(1).at(0).toModelIndex().row(), 0);
    EXPECT_TRUE(model.isMovingUpAvailable());
    EXPECT_FALSE(model.isMovingDownAvailable());
    EXPECT_FALSE(model.data(model.index(2), Qt::DisplayRole).isValid());

    model.vetoRemoval = true;
    model.selectRow(0);
    model.removeSelection();
    EXPECT_EQ(model.names(), "ABC");

    model.vetoRemoval = false;
    model.select({ 2 });
    QPointer<QObject> first = model.findChildren<NamedItem*>().value(0);
    QSignalSpy count(&model, &SelectableItemListModel::countChanged);
    model.removeSelection();
    EXPECT_EQ(model.names(), "B");
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(model.removed, 1);
    EXPECT_TRUE(first);
    EXPECT_FALSE(model.hasSelection() || model.isRemovingAvailable() || model.isMovingUpAvailable());

    model.insertItem(0, new NamedItem("Z", &model));
    EXPECT_EQ(model.names(), "ZB");
    EXPECT_EQ(count.count(), 2);
    // Arguments no caller passes leave the list alone.
    EXPECT_FALSE(model.moveRows({}, 0, 1, {}, 0));
    EXPECT_FALSE(model.moveRows({}, 0, 2, {}, 5));
    EXPECT_FALSE(model.moveRows({}, 1, 0, {}, 0));
    EXPECT_EQ(model.names(), "ZB");
}
