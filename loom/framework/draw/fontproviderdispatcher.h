#pragma once

#include "ifontprovider.h"

namespace loom::draw {
// Sends vertical metrics and the glyph test to the first provider, font files, advances and rectangles to the
// second. Both must be set.
class FontProviderDispatcher : public IFontProvider
{
public:
    FontProviderDispatcher(const IFontProviderPtr& first, const IFontProviderPtr& second);

    int addFontFile(const String& family, const io::path_t& path) override;

    double lineSpacing(const Font& f) const override;
    double xHeight(const Font& f) const override;
    double height(const Font& f) const override;
    double capHeight(const Font& f) const override;
    double ascent(const Font& f) const override;
    double descent(const Font& f) const override;

    bool inFont(const Font& f, char32_t ucs4) const override;

    double horizontalAdvance(const Font& f, const String& string) const override;
    double horizontalAdvance(const Font& f, char32_t ucs4) const override;

    RectF boundingRect(const Font& f, const String& string) const override;
    RectF boundingRect(const Font& f, char32_t ucs4) const override;
    RectF tightBoundingRect(const Font& f, const String& string) const override;

private:
    IFontProviderPtr m_first;
    IFontProviderPtr m_second;
};
} // namespace loom::draw
