#include "drawtypes.h"

#include <QBuffer>
#include <QFont>
#include <QPen>
#include <QPixmap>

using namespace loom;
using namespace loom::draw;

void Pen::setStyle(int style)
{
    if (style == m_style) {
        return;
    }
    m_style = style;
    m_dashPattern.clear();
}

std::vector<double> Pen::standardDashPattern(int style)
{
    switch (style) {
    case DashLine:
        return { 4, 2 };
    case DotLine:
        return { 1, 2 };
    case DashDotLine:
        return { 4, 2, 1, 2 };
    case DashDotDotLine:
        return { 4, 2, 1, 2, 1, 2 };
    default:
        return {};
    }
}

const std::vector<double>& Pen::dashPattern() const
{
    if (m_dashPattern.empty()) {
        m_dashPattern = standardDashPattern(m_style);
    }
    return m_dashPattern;
}

void Pen::setDashPattern(const std::vector<double>& pattern)
{
    m_dashPattern = pattern;
    m_style = CustomDashLine;
    if (m_dashPattern.size() % 2 == 1) {
        m_dashPattern.push_back(1);
    }
}

bool Font::operator==(const Font& o) const
{
    if (m_family.size() != o.m_family.size()) {
        return false;
    }
    for (size_t i = 0; i < m_family.size(); ++i) {
        if (QChar(m_family.at(i).unicode()).toLower() != QChar(o.m_family.at(i).unicode()).toLower()) {
            return false;
        }
    }
    return isFuzzyEqual(m_pointSizeF, o.m_pointSizeF) && m_weight == o.m_weight && m_style == o.m_style
        && m_noFontMerging == o.m_noFontMerging && m_hinting == o.m_hinting;
}

QFont Font::toQFont() const
{
    QFont f(m_family.toQString(), -1, -1, false);
    // A size that is not a finite positive number leaves Qt's default: Qt refuses those with a warning.
    if (m_pointSizeF > 0 && std::isfinite(m_pointSizeF) && m_pointSizeF < 1e6) {
        f.setPointSizeF(m_pointSizeF);
    } else if (m_pixelSize > 0) {
        f.setPixelSize(m_pixelSize);
    }
    f.setWeight(bold() ? QFont::Bold : QFont::Normal);
    f.setStyle(italic() ? QFont::StyleItalic : QFont::StyleNormal);
    f.setUnderline(underline());
    f.setStrikeOut(strike());
    // PreferTypoLineMetrics, named only from Qt 6.8 on.
    f.setStyleStrategy(static_cast<QFont::StyleStrategy>(0x4000));
    f.setHintingPreference(static_cast<QFont::HintingPreference>(m_hinting));
    return f;
}

Font Font::fromQFont(const QFont& qf, Type type)
{
    Font f(String::fromQString(qf.family()), type);
    if (qf.pointSizeF() > 0) {
        f.setPointSizeF(qf.pointSizeF());
    } else if (qf.pixelSize() > 0) {
        f.setPixelSize(qf.pixelSize());
    }
    f.setWeight(qf.weight());
    f.setBold(qf.weight() > 500);
    f.setItalic(qf.style() != QFont::StyleNormal);
    f.setUnderline(qf.underline());
    f.setStrike(qf.strikeOut());
    f.setNoFontMerging(qf.styleStrategy() == QFont::NoFontMerging);
    f.setHinting(qf.hintingPreference());
    return f;
}

int Pixmap::keyOf(const ByteArray& data)
{
    uint32_t key = 0;
    const uint8_t* bytes = data.constData();
    for (size_t i = 0; i < data.size(); ++i) {
        key = key * 31u + bytes[i];
    }
    return static_cast<int>(key);
}

Pixmap Pixmap::fromQPixmap(const QPixmap& qpixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qpixmap.save(&buffer, "PNG");
    Pixmap pm(Size(qpixmap.width(), qpixmap.height()),
        ByteArray(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
    return pm;
}

QPen draw::toQPen(const Pen& pen)
{
    QPen qpen(QBrush(pen.color().toQColor()), pen.width(), static_cast<Qt::PenStyle>(pen.style()),
        static_cast<Qt::PenCapStyle>(pen.capStyle()), static_cast<Qt::PenJoinStyle>(pen.joinStyle()));
    const std::vector<double>& dashes = pen.ownDashPattern();
    if (!dashes.empty() && pen.style() == CustomDashLine) {
        qpen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    }
    return qpen;
}

Pen draw::fromQPen(const QPen& qpen)
{
    Pen pen;
    pen.setColor(Color(qpen.color()));
    pen.setWidth(qpen.widthF());
    pen.setStyle(qpen.style());
    pen.setCapStyle(qpen.capStyle());
    pen.setJoinStyle(qpen.joinStyle());
    if (qpen.style() == Qt::CustomDashLine) {
        const QList<qreal> dashes = qpen.dashPattern();
        pen.setDashPattern(std::vector<double>(dashes.begin(), dashes.end()));
    }
    return pen;
}

QPixmap draw::toQPixmap(const Pixmap& pixmap)
{
    QPixmap qpixmap(pixmap.width(), pixmap.height());
    if (!pixmap.data().isEmpty()) {
        qpixmap.loadFromData(pixmap.data().constData(), static_cast<uint>(pixmap.data().size()));
    }
    return qpixmap;
}
