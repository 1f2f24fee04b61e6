#pragma once

#include <QtQml/qqmlregistration.h>

#include "abstracttableviewmodel.h"

namespace loom::uicomponents {
namespace TestTableViewCellType {
Q_NAMESPACE
QML_ELEMENT
enum class Type {
    Custom = static_cast<int>(TableViewCellType::Type::UserType) + 1,
};
Q_ENUM_NS(Type)
} // namespace TestTableViewCellType

// A ready-filled table with every kind of cell and both edit modes; it accepts every edit.
class TestTableViewModel : public AbstractTableViewModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TestTableViewModel(QObject* parent = nullptr);

protected:
    bool doCellValueChanged(int row, int column, const Val& value) override;
};
} // namespace loom::uicomponents
