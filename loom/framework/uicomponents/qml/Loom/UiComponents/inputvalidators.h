#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace loom::uicomponents {
// Validators of number fields. Both limit the integer digits to those of the larger bound, send out-of-range
// and half-typed numbers to Intermediate rather than rejecting them, and repair the text in fixup, clamping
// into the range. They read the default locale on every call. Setting a bound does not revalidate.

class IntInputValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int bottom READ bottom WRITE setBottom)

public:
    explicit IntInputValidator(QObject* parent = nullptr);

    int top() const { return m_top; }
    int bottom() const { return m_bottom; }

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

public slots:
    void setTop(int top) { m_top = top; }
    void setBottom(int bottom) { m_bottom = bottom; }

private:
    int digitCount() const;

    int m_top = 999;
    int m_bottom = -999;
};

// A decimal of 0 (or below) means no fraction digits: whole numbers only.
class DoubleInputValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double top READ top WRITE setTop)
    Q_PROPERTY(double bottom READ bottom WRITE setBottom)
    Q_PROPERTY(int decimal READ decimal WRITE setDecimal)

public:
    explicit DoubleInputValidator(QObject* parent = nullptr);

    double top() const { return m_top; }
    double bottom() const { return m_bottom; }
    int decimal() const { return m_decimal; }

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

public slots:
    void setTop(double top) { m_top = top; }
    void setBottom(double bottom) { m_bottom = bottom; }
    void setDecimal(int decimal) { m_decimal = decimal; }

private:
    int digitCount() const;
    int fractionDigits() const { return m_decimal > 0 ? m_decimal : 0; }

    double m_top = 999.0;
    double m_bottom = -999.0;
    int m_decimal = 2;
};
} // namespace loom::uicomponents
