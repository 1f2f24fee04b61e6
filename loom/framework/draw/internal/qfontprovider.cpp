#include "qfontprovider.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>

#include "fontpaintdevice.h"

using namespace loom;
using namespace loom::draw;

namespace {
// Made while the program's static objects are constructed and never changed.
const FontPaintDevice s_device;

RectF finiteRect(const QRectF& r)
{
    return RectF(r.x(), r.y(), r.width(), r.height());
}

QString ucs4Text(char32_t ucs4)
{
    if (ucs4 < 0x10000) {
        return QString(QChar(static_cast<char16_t>(ucs4)));
    }
    const QChar pair[2] = { QChar(static_cast<char16_t>(0xD7C0 + (ucs4 >> 10))),
        QChar(static_cast<char16_t>(0xDC00 | (ucs4 & 0x3FF))) };
    return QString(pair, 2);
}

QFontMetricsF metricsF(const Font& f)
{
    return QFontMetricsF(f.toQFont(), &s_device);
}
} // namespace

const FontPaintDevice* FontPaintDevice::instance()
{
    return &s_device;
}

int QFontProvider::addFontFile(const String&, const io::path_t& path)
{
    return QFontDatabase::addApplicationFont(path.asQString());
}

double QFontProvider::lineSpacing(const Font& f) const
{
    return metricsF(f).lineSpacing();
}

double QFontProvider::xHeight(const Font& f) const
{
    return metricsF(f).xHeight();
}

double QFontProvider::height(const Font& f) const
{
    return metricsF(f).height();
}

double QFontProvider::capHeight(const Font& f) const
{
    return QFontMetrics(f.toQFont(), &s_device).capHeight();
}

double QFontProvider::ascent(const Font& f) const
{
    return metricsF(f).ascent();
}

double QFontProvider::descent(const Font& f) const
{
    return metricsF(f).descent();
}

bool QFontProvider::inFont(const Font& f, char32_t ucs4) const
{
    const QRawFont raw = QRawFont::fromFont(QFont(f.toQFont(), &s_device), QFontDatabase::Any);
    const QList<quint32> glyphs = raw.glyphIndexesForString(ucs4Text(ucs4));
    if (glyphs.isEmpty()) {
        return false;
    }
    const quint32 glyph = glyphs.first();
    if (glyph == 0) {
        return false;
    }
    const QRectF box = raw.boundingRect(glyph);
    return box.width() > 0 && box.height() > 0;
}

double QFontProvider::horizontalAdvance(const Font& f, const String& string) const
{
    return metricsF(f).horizontalAdvance(string.toQString(), -1);
}

double QFontProvider::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    if (ucs4 < 0x10000) {
        return metricsF(f).horizontalAdvance(QChar(static_cast<char16_t>(ucs4)));
    }
    return metricsF(f).horizontalAdvance(ucs4Text(ucs4), -1);
}

RectF QFontProvider::boundingRect(const Font& f, const String& string) const
{
    return finiteRect(metricsF(f).boundingRect(string.toQString()));
}

RectF QFontProvider::boundingRect(const Font& f, char32_t ucs4) const
{
    if (ucs4 >= 0x10000) {
        const QRect r = QFontMetrics(f.toQFont(), &s_device).boundingRect(ucs4Text(ucs4));
        return RectF(r.left(), r.top(), r.width(), r.height());
    }
    if (f.type() == Font::Outline || f.type() == Font::Symbol) {
        QFont qf(f.toQFont(), &s_device);
        if (qf.pointSizeF() > 0) {
            qf.setPointSizeF(qf.pointSizeF() * 4);
        }
        QPainterPath path;
        path.addText(0, 0, qf, ucs4Text(ucs4));
        const QRectF r = path.boundingRect();
        return finiteRect(QRectF(r.x() * 0.25, r.y() * 0.25, r.width() * 0.25, r.height() * 0.25));
    }
    return finiteRect(metricsF(f).boundingRect(QChar(static_cast<char16_t>(ucs4))));
}

RectF QFontProvider::tightBoundingRect(const Font& f, const String& string) const
{
    const QRectF r = metricsF(f).tightBoundingRect(string.toQString());
    if (!(r.width() > 0) || !(r.height() > 0)) {
        return RectF();
    }
    return finiteRect(r);
}
