#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace loom::ui {
// `ui.df` of QML: numbers for display in the user's locale.
class QmlDataFormatter : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DataFormatter)
    QML_UNCREATABLE("Must be created in C++ only")

public:
    explicit QmlDataFormatter(QObject* parent = nullptr);

    // Fixed notation, then trailing zeros after the decimal point dropped, and the point with them.
    Q_INVOKABLE QString formatReal(double value, int decimals = 2) const;
};
} // namespace loom::ui
