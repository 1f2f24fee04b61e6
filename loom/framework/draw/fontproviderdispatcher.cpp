#include "fontproviderdispatcher.h"

using namespace loom;
using namespace loom::draw;

FontProviderDispatcher::FontProviderDispatcher(const IFontProviderPtr& first, const IFontProviderPtr& second)
    : m_first(first)
    , m_second(second)
{ }

int FontProviderDispatcher::addFontFile(const String& family, const io::path_t& path)
{
    return m_second->addFontFile(family, path);
}

double FontProviderDispatcher::lineSpacing(const Font& f) const
{
    return m_first->lineSpacing(f);
}

double FontProviderDispatcher::xHeight(const Font& f) const
{
    return m_first->xHeight(f);
}

double FontProviderDispatcher::height(const Font& f) const
{
    return m_first->height(f);
}

double FontProviderDispatcher::capHeight(const Font& f) const
{
    return m_first->capHeight(f);
}

double FontProviderDispatcher::ascent(const Font& f) const
{
    return m_first->ascent(f);
}

double FontProviderDispatcher::descent(const Font& f) const
{
    return m_first->descent(f);
}

bool FontProviderDispatcher::inFont(const Font& f, char32_t ucs4) const
{
    return m_first->inFont(f, ucs4);
}

double FontProviderDispatcher::horizontalAdvance(const Font& f, const String& string) const
{
    return m_second->horizontalAdvance(f, string);
}

double FontProviderDispatcher::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    return m_second->horizontalAdvance(f, ucs4);
}

RectF FontProviderDispatcher::boundingRect(const Font& f, const String& string) const
{
    return m_second->boundingRect(f, string);
}

RectF FontProviderDispatcher::boundingRect(const Font& f, char32_t ucs4) const
{
    return m_second->boundingRect(f, ucs4);
}

RectF FontProviderDispatcher::tightBoundingRect(const Font& f, const String& string) const
{
    return m_second->tightBoundingRect(f, string);
}
