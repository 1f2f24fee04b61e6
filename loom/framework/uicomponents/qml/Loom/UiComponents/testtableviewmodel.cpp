#include "testtableviewmodel.h"

namespace loom::uicomponents {
namespace {
struct SampleRow {
    const char* name;
    const char* item;
    const char* custom;
    double number;
    const char* time;
    const char* colour;
};

constexpr SampleRow SAMPLE_ROWS[] = {
    { "Charlie", "Item 2", "12h34m56.789 s", 3.5, "00h05m12.000 s", "Red" },
    { "Alpha", "Item 3", "00h00m00.000 s", -1.25, "01h22m07.500 s", "Green" },
    { "Echo", "Item 1", "00h00m00.000 s", 10.0, "00h00m45.250 s", "Blue" },
    { "Bravo", "Item 1", "00h00m00.000 s", 0.0, "02h15m30.000 s", "Green" },
    { "Foxtrot", "Item 3", "00h00m00.000 s", 7.75, "00h45m00.000 s", "Blue" },
    { "Delta", "Item 2", "00h00m00.000 s", 2.0, "00h00m00.000 s", "Red" },
    { "Bravo", "Item 2", "00h00m00.000 s", 5.0, "00h12m00.000 s", "Blue" },
    { "Golf", "Item 1", "00h00m00.000 s", -3.0, "03h00m00.000 s", "Green" },
};
} // namespace

TestTableViewModel::TestTableViewModel(QObject* parent)
    : AbstractTableViewModel(parent)
{
    const Val items(ValList { Val("Item 1"), Val("Item 2"), Val("Item 3") });
    const Val colours(ValList { Val("Red"), Val("Green"), Val("Blue") });

    QList<TableViewCells> table;
    for (const SampleRow& sample : SAMPLE_ROWS) {
        table.append({ makeCell(Val(sample.name)), makeCell(items, Val(sample.item)), makeCell(Val(sample.custom)),
            makeCell(Val(sample.number)), makeCell(Val(sample.time)), makeCell(colours, Val(sample.colour)) });
    }

    MenuItemList formats;
    for (const auto& [code, title] : { std::pair { "default", "Default" }, std::pair { "accent", "Accent" } }) {
        // Parented to the model, so the format items go with it.
        auto format = new MenuItem(ui::UiAction(code, ui::UiCtxAny, "any",
                                       TranslatableString::untranslatable(String(title)), TranslatableString()),
            this);
        format->setState(ui::UiActionState { true, false });
        format->setSelectable(true);
        formats.append(format);
    }

    using CellType = TableViewCellType::Type;
    using EditMode = TableViewCellEditMode::Mode;
    setColumnHeaders({ makeHeader("Column 1", CellType::String, EditMode::DoubleClick, 100),
        makeHeader("Column 2", CellType::List, EditMode::DoubleClick, 100),
        makeHeader("Column 3", static_cast<CellType>(TestTableViewCellType::Type::Custom), EditMode::StartInEdit, 200, formats),
        makeHeader("Column 4", CellType::Double, EditMode::StartInEdit, 200),
        makeHeader("Column 5", CellType::String, EditMode::StartInEdit, 300),
        makeHeader("Column 6", CellType::List, EditMode::DoubleClick, 100) });
    setTable(table);
}

bool TestTableViewModel::doCellValueChanged(int, int, const Val&)
{
    return true;
}
} // namespace loom::uicomponents
