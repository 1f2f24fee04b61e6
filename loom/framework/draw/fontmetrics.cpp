#include "fontmetrics.h"

using namespace loom;
using namespace loom::draw;

FontMetrics::FontMetrics(const Font& font)
    : m_font(font)
{ }

double FontMetrics::lineSpacing() const
{
    return fontProvider()->lineSpacing(m_font);
}

double FontMetrics::xHeight() const
{
    return fontProvider()->xHeight(m_font);
}

double FontMetrics::height() const
{
    return fontProvider()->height(m_font);
}

double FontMetrics::capHeight() const
{
    return fontProvider()->capHeight(m_font);
}

double FontMetrics::ascent() const
{
    return fontProvider()->ascent(m_font);
}

double FontMetrics::descent() const
{
    return fontProvider()->descent(m_font);
}

bool FontMetrics::inFont(char32_t ucs4) const
{
    return fontProvider()->inFont(m_font, ucs4);
}

double FontMetrics::horizontalAdvance(const String& string) const
{
    return fontProvider()->horizontalAdvance(m_font, string);
}

double FontMetrics::width(const String& string) const
{
    return horizontalAdvance(string);
}

double FontMetrics::horizontalAdvance(const Char& ch) const
{
    return fontProvider()->horizontalAdvance(m_font, String(ch));
}

double FontMetrics::horizontalAdvance(char32_t ucs4) const
{
    return fontProvider()->horizontalAdvance(m_font, ucs4);
}

RectF FontMetrics::boundingRect(const String& string) const
{
    return fontProvider()->boundingRect(m_font, string);
}

RectF FontMetrics::boundingRect(char32_t ucs4) const
{
    return fontProvider()->boundingRect(m_font, ucs4);
}

RectF FontMetrics::tightBoundingRect(const String& string) const
{
    return fontProvider()->tightBoundingRect(m_font, string);
}

RectF FontMetrics::tightBoundingRect(const Char& ch) const
{
    return fontProvider()->tightBoundingRect(m_font, String(ch));
}

double FontMetrics::capHeight(const Font& f)
{
    return FontMetrics(f).capHeight();
}

double FontMetrics::ascent(const Font& f)
{
    return FontMetrics(f).ascent();
}

double FontMetrics::horizontalAdvance(const Font& f, const String& string)
{
    return FontMetrics(f).horizontalAdvance(string);
}

RectF FontMetrics::boundingRect(const Font& f, const String& string)
{
    return FontMetrics(f).boundingRect(string);
}

RectF FontMetrics::tightBoundingRect(const Font& f, const String& string)
{
    return FontMetrics(f).tightBoundingRect(string);
}
