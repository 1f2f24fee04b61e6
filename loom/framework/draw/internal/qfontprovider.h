#pragma once

#include "framework/draw/ifontprovider.h"

namespace loom::draw {
// Answers with Qt's fonts measured on a paint device of 1200 dots per inch; nothing is cached.
class QFontProvider : public IFontProvider
{
public:
    QFontProvider() = default;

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
};
} // namespace loom::draw
