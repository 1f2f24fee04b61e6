#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "framework/global/types/val.h"
#include "itemmultiselectionmodel.h"
#include "menuitem.h"

namespace loom::uicomponents {
namespace TableViewCellType {
Q_NAMESPACE
QML_ELEMENT
enum class Type {
    Undefined = 0,
    Bool = 1,
    Int = 2,
    Double = 3,
    String = 4,
    List = 5,
    Color = 6,
    // Model-specific cell types live between these two.
    UserType = 100,
    UserTypeEnd = 1000,
};
Q_ENUM_NS(Type)
} // namespace TableViewCellType

namespace TableViewCellEditMode {
Q_NAMESPACE
QML_ELEMENT
enum class Mode {
    StartInEdit = 0,
    DoubleClick = 1,
};
Q_ENUM_NS(Mode)
} // namespace TableViewCellEditMode

// One column or row header of a table.
class TableViewHeader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Headers are made by table models")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(loom::uicomponents::TableViewCellType::Type cellType READ cellType NOTIFY cellTypeChanged)
    Q_PROPERTY(loom::uicomponents::TableViewCellEditMode::Mode cellEditMode READ cellEditMode NOTIFY cellEditModeChanged)
    Q_PROPERTY(int preferredWidth READ preferredWidth WRITE setPreferredWidth NOTIFY preferredWidthChanged)
    Q_PROPERTY(QList<loom::uicomponents::MenuItem*> availableFormats READ availableFormats WRITE setAvailableFormats NOTIFY availableFormatsChanged)
    Q_PROPERTY(QString currentFormatId READ currentFormatId WRITE setCurrentFormatId NOTIFY currentFormatIdChanged)

public:
    explicit TableViewHeader(QObject* parent = nullptr);

    QString title() const { return m_title; }
    TableViewCellType::Type cellType() const { return m_cellType; }
    TableViewCellEditMode::Mode cellEditMode() const { return m_cellEditMode; }
    int preferredWidth() const { return m_preferredWidth; }
    MenuItemList availableFormats() const { return m_availableFormats; }
    QString currentFormatId() const { return m_currentFormatId; }

    void setTitle(const QString& title);
    void setCellType(TableViewCellType::Type type);
    void setCellEditMode(TableViewCellEditMode::Mode mode);
    void setPreferredWidth(int width);
    void setAvailableFormats(const MenuItemList& formats);
    // Checks the format with that id and unchecks the others.
    void setCurrentFormatId(const QString& id);

signals:
    void titleChanged();
    void cellTypeChanged();
    void cellEditModeChanged();
    void preferredWidthChanged();
    void availableFormatsChanged();
    void currentFormatIdChanged();
    void selectedChanged();

private:
    QString m_title;
    TableViewCellType::Type m_cellType = TableViewCellType::Type::Undefined;
    TableViewCellEditMode::Mode m_cellEditMode = TableViewCellEditMode::Mode::StartInEdit;
    int m_preferredWidth = 0;
    MenuItemList m_availableFormats;
    QString m_currentFormatId;
};

// One cell. An edit from QML goes through the owning model's handler, which may refuse it; setValue from C++
// never asks.
class TableViewCell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cells are made by table models")
    Q_PROPERTY(QVariant value READ valueVariant WRITE setValueFromQml NOTIFY valueChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(int column READ column WRITE setColumn NOTIFY columnChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)

public:
    using ValueChangeHandler = std::function<bool(int row, int column, const Val& value)>;

    explicit TableViewCell(QObject* parent = nullptr);

    // What comparisons and sorting see; a list cell gives its chosen entry.
    virtual Val value() const;
    void setValue(const Val& value);
    void setValueChangeHandler(ValueChangeHandler handler) { m_handler = std::move(handler); }

    QVariant valueVariant() const { return m_value.toQVariant(); }
    void setValueFromQml(const QVariant& value);

    int row() const { return m_row; }
    int column() const { return m_column; }
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    void setRow(int row);
    void setColumn(int column);
    void setHovered(bool hovered);
    void setPressed(bool pressed);

signals:
    void valueChanged();
    void rowChanged();
    void columnChanged();
    void hoveredChanged();
    void pressedChanged();
    void requestEdit();

private:
    Val m_value;
    ValueChangeHandler m_handler;
    int m_row = -1;
    int m_column = -1;
    bool m_hovered = false;
    bool m_pressed = false;
};

// A cell whose value is a list of choices; it remembers the chosen one.
class TableViewListCell : public TableViewCell
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cells are made by table models")
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    explicit TableViewListCell(QObject* parent = nullptr);

    Val value() const override;
    QString current() const { return m_current; }
    void setCurrent(const QString& current);

signals:
    void currentChanged();

private:
    QString m_current;
};

using TableViewCells = QList<TableViewCell*>;
using TableViewHeaders = QList<TableViewHeader*>;

// The base of the tables of the QML table view: one object per cell and header through the role "display".
// Hover, press and selection are row-wide. Headers and cells are QObject children of the model; the lists
// only refer to them. Main thread only.
class AbstractTableViewModel : public QAbstractTableModel, public brio::async::Asyncable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Derive a table model from it")
    Q_PROPERTY(loom::uicomponents::ItemMultiSelectionModel* selectionModel READ selectionModel NOTIFY selectionModelChanged)

public:
    explicit AbstractTableViewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ItemMultiSelectionModel* selectionModel() const { return m_selectionModel; }

    TableViewCell* cell(int row, int column) const;
    TableViewHeader* rowHeader(int index) const;
    TableViewHeader* columnHeader(int index) const;
    bool isRowValid(int row) const { return row >= 0 && row < rowCount(); }
    bool isColumnValid(int column) const { return column >= 0 && column < columnCount(); }
    bool isIndexValid(int row, int column) const { return isRowValid(row) && isColumnValid(column); }

signals:
    void selectionModelChanged();

protected:
    virtual bool doCellValueChanged(int row, int column, const Val& value);

    void setColumnHeaders(const TableViewHeaders& headers) { m_columnHeaders = headers; }
    void setRowHeaders(const TableViewHeaders& headers) { m_rowHeaders = headers; }
    void setTable(const QList<TableViewCells>& table);
    void insertRow(int row, const TableViewCells& cells);
    void removeRow(int row);
    void insertColumnHeader(int index, TableViewHeader* header);
    void insertRowHeader(int index, TableViewHeader* header);
    void removeColumnHeader(int index);
    void removeRowHeader(int index);

    TableViewHeader* makeHeader(const QString& title, TableViewCellType::Type cellType,
        TableViewCellEditMode::Mode editMode, int preferredWidth = -1, const MenuItemList& formats = {});
    TableViewCell* makeCell(const Val& value, const Val& current = Val());

private slots:
    void onCellHoveredChanged();
    void onCellPressedChanged();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    int rowOfCell(const TableViewCell* cell) const;
    void connectCell(TableViewCell* cell);
    void disconnectCell(TableViewCell* cell);
    void selectRowCells(int row, QItemSelectionModel::SelectionFlag flag);
    void selectRowLater(int row);

    TableViewHeaders m_columnHeaders;
    TableViewHeaders m_rowHeaders;
    QList<TableViewCells> m_table;
    ItemMultiSelectionModel* m_selectionModel = nullptr;
    bool m_updatingCells = false;
    bool m_updatingSelection = false;
};
} // namespace loom::uicomponents
