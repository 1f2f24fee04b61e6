#include "abstracttableviewmodel.h"

#include <QSet>
#include <QTimer>

namespace loom::uicomponents {
TableViewHeader::TableViewHeader(QObject* parent)
    : QObject(parent)
{
}

void TableViewHeader::setTitle(const QString& title)
{
    if (m_title != title) {
        m_title = title;
        emit titleChanged();
    }
}

void TableViewHeader::setCellType(TableViewCellType::Type type)
{
    if (m_cellType != type) {
        m_cellType = type;
        emit cellTypeChanged();
    }
}

void TableViewHeader::setCellEditMode(TableViewCellEditMode::Mode mode)
{
    if (m_cellEditMode != mode) {
        m_cellEditMode = mode;
        emit cellEditModeChanged();
    }
}

void TableViewHeader::setPreferredWidth(int width)
{
    if (m_preferredWidth != width) {
        m_preferredWidth = width;
        emit preferredWidthChanged();
    }
}

void TableViewHeader::setAvailableFormats(const MenuItemList& formats)
{
    if (m_availableFormats != formats) {
        m_availableFormats = formats;
        emit availableFormatsChanged();
    }
}

void TableViewHeader::setCurrentFormatId(const QString& id)
{
    if (m_currentFormatId == id) {
        return;
    }
    for (MenuItem* format : m_availableFormats) {
        if (format) {
            format->setChecked(format->id() == id);
        }
    }
    m_currentFormatId = id;
    emit currentFormatIdChanged();
}

TableViewCell::TableViewCell(QObject* parent)
    : QObject(parent)
{
}

Val TableViewCell::value() const
{
    return m_value;
}

void TableViewCell::setValue(const Val& value)
{
    if (m_value != value) {
        m_value = value;
        emit valueChanged();
    }
}

void TableViewCell::setValueFromQml(const QVariant& variant)
{
    const Val value = Val::fromQVariant(variant);
    if (value == m_value) {
        return;
    }
    if (m_handler && !m_handler(m_row, m_column, value)) {
        return;
    }
    m_value = value;
    emit valueChanged();
}

void TableViewCell::setRow(int row)
{
    if (m_row != row) {
        m_row = row;
        emit rowChanged();
    }
}

void TableViewCell::setColumn(int column)
{
    if (m_column != column) {
        m_column = column;
        emit columnChanged();
    }
}

void TableViewCell::setHovered(bool hovered)
{
    if (m_hovered != hovered) {
        m_hovered = hovered;
        emit hoveredChanged();
    }
}

void TableViewCell::setPressed(bool pressed)
{
    if (m_pressed != pressed) {
        m_pressed = pressed;
        emit pressedChanged();
    }
}

TableViewListCell::TableViewListCell(QObject* parent)
    : TableViewCell(parent)
{
}

Val TableViewListCell::value() const
{
    return Val(m_current);
}

void TableViewListCell::setCurrent(const QString& current)
{
    if (m_current != current) {
        m_current = current;
        emit currentChanged();
    }
}

AbstractTableViewModel::AbstractTableViewModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // The display role holds the cell object; views that want a text get the cell's value as text.
    static const bool converters = QMetaType::registerConverter<TableViewCell*, QString>(
                                       [](TableViewCell* c) { return c ? c->value().toQString() : QString(); })
                                   && QMetaType::registerConverter<TableViewHeader*, QString>(
                                       [](TableViewHeader* h) { return h ? h->title() : QString(); });
    (void)converters;
    m_selectionModel = new ItemMultiSelectionModel(this);
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this, &AbstractTableViewModel::onSelectionChanged);
}

// A cell has no children: counting them as the table's own would make the table an endless tree to views.
int AbstractTableViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.size());
}

int AbstractTableViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columnHeaders.size());
}

QVariant AbstractTableViewModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    TableViewCell* found = cell(index.row(), index.column());
    return found ? QVariant::fromValue(found) : QVariant();
}

QVariant AbstractTableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    TableViewHeader* header = orientation == Qt::Horizontal ? columnHeader(section) : rowHeader(section);
    return header ? QVariant::fromValue(header) : QVariant();
}

QHash<int, QByteArray> AbstractTableViewModel::roleNames() const
{
    static const QHash<int, QByteArray> names { { Qt::DisplayRole, "display" } };
    return names;
}

TableViewCell* AbstractTableViewModel::cell(int row, int column) const
{
    if (!isRowValid(row) || column < 0 || column >= columnCount() || column >= m_table.at(row).size()) {
        return nullptr;
    }
    return m_table.at(row).at(column);
}

TableViewHeader* AbstractTableViewModel::rowHeader(int index) const
{
    return isRowValid(index) && index < m_rowHeaders.size() ? m_rowHeaders.at(index) : nullptr;
}

TableViewHeader* AbstractTableViewModel::columnHeader(int index) const
{
    return index >= 0 && index < m_columnHeaders.size() ? m_columnHeaders.at(index) : nullptr;
}

bool AbstractTableViewModel::doCellValueChanged(int, int, const Val&)
{
    return false;
}

void AbstractTableViewModel::setTable(const QList<TableViewCells>& table)
{
    for (const TableViewCells& row : m_table) {
        for (TableViewCell* c : row) {
            disconnectCell(c);
        }
    }
    beginResetModel();
    m_table = table;
    for (const TableViewCells& row : m_table) {
        for (TableViewCell* c : row) {
            connectCell(c);
        }
    }
    endResetModel();
}

void AbstractTableViewModel::insertRow(int row, const TableViewCells& cells)
{
    if (row < 0 || row > rowCount()) {
        return;
    }
    beginResetModel();
    m_table.insert(row, cells);
    for (TableViewCell* c : cells) {
        connectCell(c);
    }
    endResetModel();
    selectRowLater(row);
}

void AbstractTableViewModel::removeRow(int row)
{
    if (!isRowValid(row)) {
        return;
    }
    beginResetModel();
    for (TableViewCell* c : m_table.at(row)) {
        disconnectCell(c);
    }
    m_table.removeAt(row);
    endResetModel();
    // Views refresh on a selection change; the row that moved up into the place is announced.
    const QModelIndex moved = index(row, 0);
    QItemSelection refresh;
    if (moved.isValid()) {
        refresh.select(moved, moved);
    }
    emit m_selectionModel->selectionChanged(refresh, refresh);
    if (isRowValid(row)) {
        selectRowLater(row);
    }
}

void AbstractTableViewModel::selectRowLater(int row)
{
    // The timer's context is the model: it is dropped with the model.
    QTimer::singleShot(100, this, [this, row]() { m_selectionModel->select(index(row, 0)); });
}

void AbstractTableViewModel::insertColumnHeader(int index, TableViewHeader* header)
{
    if (index >= 0 && index <= m_columnHeaders.size()) {
        m_columnHeaders.insert(index, header);
    }
}

void AbstractTableViewModel::insertRowHeader(int index, TableViewHeader* header)
{
    if (index >= 0 && index <= m_rowHeaders.size()) {
        m_rowHeaders.insert(index, header);
    }
}

void AbstractTableViewModel::removeColumnHeader(int index)
{
    if (index >= 0 && index < m_columnHeaders.size()) {
        m_columnHeaders.removeAt(index);
    }
}

void AbstractTableViewModel::removeRowHeader(int index)
{
    if (isRowValid(index) && index < m_rowHeaders.size()) {
        m_rowHeaders.removeAt(index);
    }
}

TableViewHeader* AbstractTableViewModel::makeHeader(const QString& title, TableViewCellType::Type cellType,
    TableViewCellEditMode::Mode editMode, int preferredWidth, const MenuItemList& formats)
{
    auto header = new TableViewHeader(this);
    header->setTitle(title);
    header->setCellType(cellType);
    header->setCellEditMode(editMode);
    header->setAvailableFormats(formats);
    if (preferredWidth != -1) {
        header->setPreferredWidth(preferredWidth);
    }
    return header;
}

TableViewCell* AbstractTableViewModel::makeCell(const Val& value, const Val& current)
{
    TableViewCell* made = nullptr;
    if (value.type() == Val::Type::List) {
        auto listCell = new TableViewListCell(this);
        listCell->setCurrent(current.toQString());
        made = listCell;
    } else {
        made = new TableViewCell(this);
    }
    made->setValue(value);
    return made;
}

int AbstractTableViewModel::rowOfCell(const TableViewCell* wanted) const
{
    for (int row = 0; row < m_table.size(); ++row) {
        if (m_table.at(row).contains(wanted)) {
            return row;
        }
    }
    return -1;
}

void AbstractTableViewModel::connectCell(TableViewCell* c)
{
    if (!c) {
        return;
    }
    connect(c, &TableViewCell::hoveredChanged, this, &AbstractTableViewModel::onCellHoveredChanged);
    connect(c, &TableViewCell::pressedChanged, this, &AbstractTableViewModel::onCellPressedChanged);
    c->setValueChangeHandler([this](int row, int column, const Val& value) { return doCellValueChanged(row, column, value); });
}

void AbstractTableViewModel::disconnectCell(TableViewCell* c)
{
    if (!c) {
        return;
    }
    disconnect(c, &TableViewCell::hoveredChanged, this, &AbstractTableViewModel::onCellHoveredChanged);
    disconnect(c, &TableViewCell::pressedChanged, this, &AbstractTableViewModel::onCellPressedChanged);
    c->setValueChangeHandler({});
}

void AbstractTableViewModel::onCellHoveredChanged()
{
    if (m_updatingCells) {
        return;
    }
    auto source = qobject_cast<TableViewCell*>(sender());
    const int row = source ? rowOfCell(source) : -1;
    if (row < 0) {
        return;
    }
    m_updatingCells = true;
    for (TableViewCell* c : m_table.at(row)) {
        if (c) {
            c->setHovered(source->hovered());
        }
    }
    m_updatingCells = false;
}

void AbstractTableViewModel::onCellPressedChanged()
{
    if (m_updatingCells) {
        return;
    }
    auto source = qobject_cast<TableViewCell*>(sender());
    const int row = source ? rowOfCell(source) : -1;
    if (row < 0) {
        return;
    }
    m_updatingCells = true;
    for (TableViewCell* c : m_table.at(row)) {
        if (c) {
            c->setPressed(source->pressed());
        }
    }
    m_updatingCells = false;
}

void AbstractTableViewModel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_updatingSelection) {
        return;
    }
    QSet<int> toSelect;
    for (const QModelIndex& i : selected.indexes() + m_selectionModel->selectedIndexes()) {
        if (i.isValid()) {
            toSelect.insert(i.row());
        }
    }
    QSet<int> toDeselect;
    for (const QModelIndex& i : deselected.indexes()) {
        if (i.isValid()) {
            toDeselect.insert(i.row());
        }
    }
    // A click that keeps the clicked cell selected means its row: a plain click on a wholly selected row
    // reports the row's other cells as deselected, yet the user asked for that row alone.
    if (m_selectionModel->isClickInProgress()) {
        const QModelIndex clicked = m_selectionModel->clickedIndex();
        if (clicked.isValid() && clicked.model() == this) {
            if (m_selectionModel->clickDeselects()) {
                toSelect.remove(clicked.row());
                toDeselect.insert(clicked.row());
            } else {
                toDeselect.remove(clicked.row());
                toSelect.insert(clicked.row());
            }
        }
    }
    m_updatingSelection = true;
    for (int row : toSelect) {
        selectRowCells(row, QItemSelectionModel::Select);
    }
    for (int row : toDeselect) {
        selectRowCells(row, QItemSelectionModel::Deselect);
    }
    m_updatingSelection = false;
}

void AbstractTableViewModel::selectRowCells(int row, QItemSelectionModel::SelectionFlag flag)
{
    if (!isRowValid(row)) {
        return;
    }
    for (int column = 0; column < columnCount(); ++column) {
        const QModelIndex cellIndex = index(row, column);
        if (cellIndex.isValid()) {
            m_selectionModel->select(cellIndex, flag);
        }
    }
}
} // namespace loom::uicomponents
