#include "inputvalidators.h"

#include <cmath>
#include <cstdlib>

#include <QLocale>
#include <QRegularExpression>

namespace loom::uicomponents {
namespace {
constexpr double ZERO_TOLERANCE = 1e-9;
// Digits of the largest finite double; an infinite bound is held to that.
constexpr int MAX_DOUBLE_DIGITS = 309;

bool matches(const QString& text, const QString& pattern)
{
    return text.contains(QRegularExpression(pattern));
}

bool countsAsZero(double value)
{
    return std::abs(value) <= ZERO_TOLERANCE;
}
} // namespace

IntInputValidator::IntInputValidator(QObject* parent)
    : QValidator(parent)
{
}

int IntInputValidator::digitCount() const
{
    // Widened first: the magnitude of INT_MIN does not fit in an int.
    qint64 largest = std::max(std::llabs(static_cast<qint64>(m_top)), std::llabs(static_cast<qint64>(m_bottom)));
    int digits = 1;
    while (largest >= 10) {
        largest /= 10;
        ++digits;
    }
    return digits;
}

QValidator::State IntInputValidator::validate(QString& text, int& pos) const
{
    const QLocale locale;
    const QString group = locale.groupSeparator();
    if (!group.isEmpty() && text.contains(group)) {
        bool ok = false;
        locale.toInt(text, &ok);
        if (!ok) {
            const QString beforeCursor = pos < text.size() ? text.left(pos) : text;
            pos -= static_cast<int>(beforeCursor.count(group));
            text.remove(group);
        }
    }
    QString plain = text;
    if (!group.isEmpty()) {
        plain.remove(group);
    }

    const int digits = digitCount();
    State state = Invalid;
    if (matches(plain, QString("^\\-?\\d{1,%1}$").arg(digits))) {
        if (digits >= 2 && matches(plain, QString("^\\-?0{2,%1}").arg(digits))) {
            state = Intermediate;
        } else if (plain.startsWith("-") && countsAsZero(plain.toDouble())) {
            state = Intermediate;
        } else {
            state = Acceptable;
        }
    } else if (matches(plain, "^\\-?$")) {
        state = Intermediate;
    } else {
        pos = 0;
        return Invalid;
    }

    // Parsed wide: a number of the allowed digits that does not fit in an int is out of range, not fine.
    bool ok = false;
    const qint64 number = plain.toLongLong(&ok, 10);
    if (ok && (number > m_top || number < m_bottom)) {
        state = Intermediate;
    }
    return state;
}

void IntInputValidator::fixup(QString& text) const
{
    if (text.isEmpty() || text.endsWith("-")) {
        text.append("0");
    }
    const QLocale locale;
    QString plain = text;
    if (!locale.groupSeparator().isEmpty()) {
        plain.remove(locale.groupSeparator());
    }
    bool ok = false;
    qint64 number = plain.toLongLong(&ok, 10);
    if (!ok) {
        text = "0";
        return;
    }
    if (number > m_top) {
        number = m_top;
    } else if (number < m_bottom) {
        number = m_bottom;
    }
    text = locale.toString(number);
}

DoubleInputValidator::DoubleInputValidator(QObject* parent)
    : QValidator(parent)
{
}

int DoubleInputValidator::digitCount() const
{
    double largest = std::max(std::abs(m_bottom), std::abs(m_top));
    if (!(largest >= 1.0)) {
        return 1;
    }
    largest = std::trunc(largest);
    int digits = 1;
    while (largest >= 10.0 && digits < MAX_DOUBLE_DIGITS) {
        largest /= 10.0;
        ++digits;
    }
    return digits;
}

QValidator::State DoubleInputValidator::validate(QString& text, int& pos) const
{
    const QLocale locale;
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const int digits = digitCount();
    const int fraction = fractionDigits();

    const QString full = fraction > 0 ? QString("^\\-?\\d{1,%1}(%2\\d{1,%3})?$").arg(digits).arg(point).arg(fraction)
                                      : QString("^\\-?\\d{1,%1}$").arg(digits);
    State state = Invalid;
    if (matches(text, full)) {
        bool ok = false;
        const double value = locale.toDouble(text, &ok);
        if (matches(text, QString("^\\-?0{2,%1}").arg(std::max(digits, 2)) + point)) {
            state = Intermediate;
        } else if (text.startsWith("-") && ok && countsAsZero(value)) {
            state = Intermediate;
        } else if (matches(text, "^\\-?\\d+" + point + "0{1,}$")) {
            state = Intermediate;
        } else {
            state = Acceptable;
        }
    } else if (matches(text, QString("^\\-?\\d{0,%1}").arg(digits) + point + "?$")) {
        state = Intermediate;
    } else if (fraction > 0 && matches(text, QString("^\\-?\\d{0,%1}").arg(digits) + point + QString("\\d{0,%1}$").arg(fraction))) {
        state = Intermediate;
    } else {
        pos = 0;
        return Invalid;
    }

    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok && (value > m_top || value < m_bottom)) {
        state = Intermediate;
    }
    return state;
}

void DoubleInputValidator::fixup(QString& text) const
{
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const int digits = digitCount();
    const int fraction = fractionDigits();

    if (text.isEmpty()) {
        text.append("0");
    }
    if (text.startsWith(point)) {
        text.prepend("0");
    }
    if (text.endsWith(point)) {
        text.chop(point.size());
    }

    const QStringList parts = text.split(point, Qt::SkipEmptyParts);
    QString integerPart = parts.value(0);
    QString fractionPart = parts.value(1);
    if (matches(integerPart, QString("^0{1,%1}$").arg(digits))) {
        integerPart = "0";
    } else if (matches(integerPart, QString("^\\-0{0,%1}$").arg(digits))) {
        integerPart = "-0";
    }
    if (integerPart == "-0" && fractionPart.isEmpty()) {
        integerPart = "0";
    }
    if (fractionPart.size() > fraction) {
        fractionPart.truncate(fraction);
    }
    text = fractionPart.isEmpty() ? integerPart : integerPart + point + fractionPart;

    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok && value > m_top) {
        text = locale.toString(m_top, 'f', fraction);
    } else if (ok && value < m_bottom) {
        text = locale.toString(m_bottom, 'f', fraction);
    }

    if (!text.isEmpty() && text.contains(point)) {
        for (qsizetype i = text.size() - 1; i > 0; --i) {
            if (text.at(i) == QChar('0')) {
                text.remove(i, 1);
                continue;
            }
            if (point.size() == 1 && text.at(i) == point.at(0)) {
                text.remove(i, 1);
            }
            break;
        }
    }
}
} // namespace loom::uicomponents
