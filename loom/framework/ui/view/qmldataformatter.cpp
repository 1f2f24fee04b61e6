#include "framework/ui/view/qmldataformatter.h"

#include <QLocale>

using namespace loom::ui;

QmlDataFormatter::QmlDataFormatter(QObject* parent)
    : QObject(parent)
{ }

QString QmlDataFormatter::formatReal(double value, int decimals) const
{
    const QLocale locale;
    QString s = locale.toString(value, 'f', decimals);
    if (decimals <= 0) {
        return s;
    }

    const QString decimalPoint = locale.decimalPoint();
    const QChar point = decimalPoint.isEmpty() ? QChar(u'.') : decimalPoint.front();
    const qsizetype pointPos = s.indexOf(point);
    if (pointPos < 0) {
        return s;
    }

    qsizetype end = s.size();
    while (end - 1 > pointPos && s.at(end - 1) == u'0') {
        --end;
    }
    if (end - 1 == pointPos) {
        end = pointPos;
    }
    s.truncate(end);
    return s;
}
