#include "fontprovider.h"

using namespace loom;
using namespace loom::draw;

FontProvider::FontProvider(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

int FontProvider::addFontFile(const String&, const io::path_t&)
{
    return 1;
}

double FontProvider::lineSpacing(const Font& f) const
{
    return fontsEngine()->lineSpacing(f);
}

double FontProvider::xHeight(const Font& f) const
{
    return fontsEngine()->xHeight(f);
}

double FontProvider::height(const Font& f) const
{
    return fontsEngine()->height(f);
}

double FontProvider::capHeight(const Font& f) const
{
    return fontsEngine()->capHeight(f);
}

double FontProvider::ascent(const Font& f) const
{
    return fontsEngine()->ascent(f);
}

double FontProvider::descent(const Font& f) const
{
    return fontsEngine()->descent(f);
}

bool FontProvider::inFont(const Font& f, char32_t ucs4) const
{
    return fontsEngine()->inFont(f, ucs4);
}

double FontProvider::horizontalAdvance(const Font& f, const String& string) const
{
    return fontsEngine()->horizontalAdvance(f, string.toUcs4());
}

double FontProvider::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    return fontsEngine()->horizontalAdvance(f, ucs4);
}

RectF FontProvider::boundingRect(const Font& f, const String& string) const
{
    return fontsEngine()->boundingRect(f, string.toUcs4());
}

RectF FontProvider::boundingRect(const Font& f, char32_t ucs4) const
{
    return fontsEngine()->boundingRect(f, ucs4);
}

RectF FontProvider::tightBoundingRect(const Font& f, const String& string) const
{
    return fontsEngine()->tightBoundingRect(f, string.toUcs4());
}
