#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "framework/uicomponents/qml/Loom/UiComponents/tablesortfilterproxymodel.h"
#include "framework/uicomponents/qml/Loom/UiComponents/testtableviewmodel.h"

#include "modelsfixture.h"
#include "uicomponentsfixture.h"

using namespace loom;
using namespace loom::uicomponents;
using uicomponentstest::HeldModifiers;

namespace {
// A table that keeps the base edit hook (refusing edits) and exposes the row operations.
class PlainTable : public AbstractTableViewModel
{
public:
    using AbstractTableViewModel::insertRow;
    using AbstractTableViewModel::makeCell;
    using AbstractTableViewModel::makeHeader;
    using AbstractTableViewModel::removeRow;
    using AbstractTableViewModel::setColumnHeaders;
    using AbstractTableViewModel::setTable;

    PlainTable(int rows, int columns)
    {
        TableViewHeaders headers;
        for (int c = 0; c < columns; ++c) {
            headers.append(makeHeader(QString("C%1").arg(c), TableViewCellType::Type::Int, TableViewCellEditMode::Mode::StartInEdit));
        }
        setColumnHeaders(headers);
        QList<TableViewCells> table;
        for (int r = 0; r < rows; ++r) {
            table.append(makeRow(r));
        }
        setTable(table);
    }
    TableViewCells makeRow(int r)
    {
        TableViewCells row;
        for (int c = 0; c < columnCount(); ++c) {
            row.append(makeCell(Val(r * 10 + c)));
        }
        return row;
    }
};

QList<int> selectedRows(const AbstractTableViewModel& model)
{
    QList<int> rows;
    for (const QModelIndex& index : model.selectionModel()->selectedIndexes()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

using TableModelTest = uicomponentstest::UiComponentsFixture;

struct TableClickCase {
    const char* what;
    QList<int> before;
    Qt::KeyboardModifiers held;
    QPair<int, int> clicked;
    QList<int> after;
};
} // namespace

TEST_F(TableModelTest, ClicksSelectWholeRows)
{
    const TableClickCase cases[] = {
        { "plain click", {}, Qt::NoModifier, { 1, 2 }, { 1, 1, 1 } },
        { "plain click on a wholly selected row keeps that row alone", { 1, 2 }, Qt::NoModifier, { 1, 0 }, { 1, 1, 1 } },
        { "plain click on the only selected row", { 1 }, Qt::NoModifier, { 1, 1 }, { 1, 1, 1 } },
        { "control click adds a row", { 0 }, Qt::ControlModifier, { 2, 1 }, { 0, 0, 0, 2, 2, 2 } },
        { "control click on a selected row removes it", { 0, 2 }, Qt::ControlModifier, { 2, 1 }, { 0, 0, 0 } },
        { "shift click spans rows", { 0 }, Qt::ShiftModifier, { 2, 0 }, { 0, 0, 0, 1, 1, 1, 2, 2, 2 } },
    };
    for (const TableClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlainTable table(4, 3);
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
        {
            HeldModifiers control(Qt::ControlModifier);
            for (int row : c.before) {
                table.selectionModel()->select(table.index(row, 0));
            }
        }
        HeldModifiers held(c.held);
        table.selectionModel()->select(table.index(c.clicked.first, c.clicked.second));
        EXPECT_EQ(selectedRows(table), c.after);
    }
}

TEST_F(TableModelTest, CellsEditHoverAndPressRowWide)
{
    PlainTable table(2, 3);
    EXPECT_EQ(table.roleNames(), (QHash<int, QByteArray> { { 0, "display" } }));
    EXPECT_FALSE(table.data(table.index(0, 0), Qt::UserRole).isValid());
    EXPECT_FALSE(table.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(table.headerData(3, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_EQ(table.cell(5, 0), nullptr);

    TableViewCell* cell = table.cell(0, 1);
    QSignalSpy changed(cell, &TableViewCell::valueChanged);
    cell->setProperty("value", 99);
    EXPECT_EQ(cell->value(), Val(1));
    EXPECT_EQ(changed.count(), 0);

    std::vector<std::unique_ptr<QSignalSpy>> hovered;
    for (int c = 0; c < 3; ++c) {
        hovered.push_back(std::make_unique<QSignalSpy>(table.cell(1, c), &TableViewCell::hoveredChanged));
    }
    table.cell(1, 2)->setProperty("hovered", true);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(table.cell(1, c)->hovered());
        EXPECT_EQ(hovered.at(c)->count(), 1);
    }
    EXPECT_FALSE(table.cell(0, 0)->hovered());
    table.cell(0, 0)->setPressed(true);
    EXPECT_TRUE(table.cell(0, 2)->pressed());

    // A cell outside any model takes every write.
    TableViewCell loose;
    loose.setProperty("value", "text");
    EXPECT_EQ(loose.value(), Val("text"));
}

TEST_F(TableModelTest, RowsInsertedAndRemovedAreSelectedLater)
{
    auto table = std::make_unique<PlainTable>(3, 2);
    QAbstractItemModelTester tester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    table->insertRow(4, table->makeRow(9));
    table->insertRow(-1, table->makeRow(9));
    EXPECT_EQ(table->rowCount(), 3);
    table->insertRow(3, table->makeRow(7));
    EXPECT_EQ(table->cell(3, 0)->value(), Val(70));
    QTRY_COMPARE(selectedRows(*table), (QList<int> { 3, 3 }));

    QSignalSpy selection(table->selectionModel(), &QItemSelectionModel::selectionChanged);
    table->removeRow(1);
    ASSERT_GE(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).value<QItemSelection>().indexes().value(0).row(), 1);
    QTRY_COMPARE(selectedRows(*table), (QList<int> { 1, 1 }));

    selection.clear();
    table->removeRow(2);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_TRUE(selection.at(0).at(0).value<QItemSelection>().isEmpty());
    // A pending selection dies with the model.
    table->insertRow(0, table->makeRow(5));
    table.reset();
    QTest::qWait(150);
}

TEST_F(TableModelTest, TheSampleTableIsDeclaredInQmlAndTakesEdits)
{
    QString error;
    auto table = qobject_cast<TestTableViewModel*>(create("TestTableViewModel {}", &error));
    ASSERT_TRUE(table) << error.toStdString();
    QAbstractItemModelTester tester(table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(table->rowCount(), 8);
    EXPECT_EQ(table->columnCount(), 6);
    auto list = qobject_cast<TableViewListCell*>(table->cell(0, 1));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->current(), "Item 2");
    EXPECT_EQ(list->value(), Val("Item 2"));
    EXPECT_EQ(list->property("value").toList(), (QVariantList { "Item 1", "Item 2", "Item 3" }));
    EXPECT_EQ(table->cell(1, 3)->value(), Val(-1.25));

    TableViewHeader* custom = table->columnHeader(2);
    EXPECT_EQ(custom->title(), "Column 3");
    EXPECT_EQ(static_cast<int>(custom->cellType()), 101);
    EXPECT_EQ(custom->preferredWidth(), 200);
    ASSERT_EQ(custom->availableFormats().size(), 2);
    QSignalSpy formats(custom, &TableViewHeader::availableFormatsChanged);
    custom->setAvailableFormats(custom->availableFormats());
    EXPECT_EQ(formats.count(), 0);
    custom->setCurrentFormatId("accent");
    EXPECT_FALSE(custom->availableFormats().at(0)->checked());
    EXPECT_TRUE(custom->availableFormats().at(1)->checked());
    custom->setAvailableFormats({ custom->availableFormats().at(1), custom->availableFormats().at(0) });
    EXPECT_EQ(formats.count(), 1);

    TableViewCell* cell = table->cell(2, 0);
    QSignalSpy changed(cell, &TableViewCell::valueChanged);
    cell->setProperty("value", "Zulu");
    EXPECT_EQ(cell->value(), Val("Zulu"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TableModelTest, HeaderTogglesBuildAMultiColumnSort)
{
    TestTableViewModel table;
    TableSortFilterProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&table);
    auto column = [&](int c) {
        QStringList values;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            values << QString::fromStdString(table.cell(proxy.mapRowToSource(row), c)->value().toString());
        }
        return values;
    };
    const QStringList sourceOrder = column(0);
    EXPECT_EQ(proxy.sortIndicatorColumn(), -1);
    EXPECT_EQ(proxy.sortIndicatorOrder(), ColumnSortOrder::Type::Unsorted);

    QSignalSpy sorted(&proxy, &TableSortFilterProxyModel::sortChanged);
    proxy.toggleColumnSort(0);
    EXPECT_EQ(column(0), (QStringList { "Alpha", "Bravo", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf" }));
    proxy.toggleColumnSort(3);
    proxy.toggleColumnSort(0);
    EXPECT_EQ(proxy.sortIndicatorColumn(), 0);
    EXPECT_EQ(proxy.sortIndicatorOrder(), ColumnSortOrder::Type::Ascending);
    // The two Bravos: the numbers break the tie.
    EXPECT_LT(table.cell(proxy.mapRowToSource(1), 3)->value().toDouble(), table.cell(proxy.mapRowToSource(2), 3)->value().toDouble());
    proxy.toggleColumnSort(0);
    EXPECT_EQ(proxy.sortIndicatorOrder(), ColumnSortOrder::Type::Descending);
    proxy.toggleColumnSort(0);
    EXPECT_EQ(proxy.sortIndicatorColumn(), -1);
    // The number column still sorts, though the indicator is off.
    EXPECT_EQ(column(0).first(), "Golf");
    EXPECT_EQ(sorted.count(), 5);

    proxy.clearSort();
    EXPECT_EQ(column(0), sourceOrder);
    sorted.clear();
    proxy.clearSort();
    EXPECT_EQ(sorted.count(), 0);
    EXPECT_EQ(proxy.mapRowToSource(99), -1);

    proxy.toggleColumnSort(1);
    // List cells sort by their chosen entry.
    EXPECT_EQ(column(1).first(), "Item 1");
    PlainTable narrow(3, 1);
    proxy.setSourceModel(&narrow);
    EXPECT_EQ(proxy.sortIndicatorColumn(), -1);
}

TEST_F(TableModelTest, MixedCellsSortInOneConsistentOrder)
{
    PlainTable table(5, 1);
    const Val values[] = { Val("b"), Val(2.5), Val(static_cast<int64_t>(2)), Val(3), Val("a") };
    for (int row = 0; row < 5; ++row) {
        table.cell(row, 0)->setValue(values[row]);
    }
    TableSortFilterProxyModel proxy;
    proxy.setSourceModel(&table);
    proxy.toggleColumnSort(0);
    QList<int> order;
    for (int row = 0; row < 5; ++row) {
        order << proxy.mapRowToSource(row);
    }
    EXPECT_EQ(order, (QList<int> { 2, 1, 3, 4, 0 }));
}

TEST_F(TableModelTest, TheListAndTableTypesAreDeclaredInQml)
{
    const char* const declarations[] = {
        "TableSortFilterProxyModel { property var order: ColumnSortOrder.Descending; property var kind: TableViewCellType.List;"
        " property var custom: TestTableViewCellType.Custom; property var mode: TableViewCellEditMode.DoubleClick }",
        "SelectableItemListModel {}",
        "ItemMultiSelectionModel {}",
        "Item { property var v: DoubleInputValidator { decimal: 0 } }",
    };
    for (const char* declaration : declarations) {
        QString error;
        EXPECT_TRUE(create(declaration, &error)) << declaration << ": " << error.toStdString();
    }
    QObject* proxy = create(declarations[0]);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->property("order").toInt(), 1);
    EXPECT_EQ(proxy->property("kind").toInt(), 5);
    EXPECT_EQ(proxy->property("custom").toInt(), 101);
    EXPECT_EQ(proxy->property("mode").toInt(), 1);
    EXPECT_EQ(proxy->property("sortIndicatorOrder").toInt(), -1);
}
