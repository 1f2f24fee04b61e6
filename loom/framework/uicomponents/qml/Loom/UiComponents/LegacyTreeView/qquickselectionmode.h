#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Carries the selection modes of the legacy table and tree views to QML (SelectionMode.SingleSelection...);
// never instantiated.
class QQuickSelectionMode1 : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SelectionMode)
    QML_UNCREATABLE("SelectionMode only holds an enumeration")

public:
    enum SelectionMode {
        NoSelection,
        SingleSelection,
        ExtendedSelection,
        MultiSelection,
        ContiguousSelection
    };
    Q_ENUM(SelectionMode)
};
