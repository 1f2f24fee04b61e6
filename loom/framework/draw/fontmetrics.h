#pragma once

#include "brio/modularity/inject.h"

#include "ifontprovider.h"

namespace loom::draw {
// Measures text in one font through the process-wide font provider, which must be registered.
class FontMetrics
{
public:
    explicit FontMetrics(const Font& font);

    double lineSpacing() const;
    double xHeight() const;
    double height() const;
    double capHeight() const;
    double ascent() const;
    double descent() const;

    bool inFont(char32_t ucs4) const;

    double horizontalAdvance(const String& string) const;
    double width(const String& string) const;
    double horizontalAdvance(const Char& ch) const;
    double horizontalAdvance(char32_t ucs4) const;

    RectF boundingRect(const String& string) const;
    RectF boundingRect(char32_t ucs4) const;
    RectF tightBoundingRect(const String& string) const;
    RectF tightBoundingRect(const Char& ch) const;

    static double capHeight(const Font& f);
    static double ascent(const Font& f);
    static double horizontalAdvance(const Font& f, const String& string);
    static RectF boundingRect(const Font& f, const String& string);
    static RectF tightBoundingRect(const Font& f, const String& string);

private:
    brio::modularity::GlobalInject<IFontProvider> fontProvider;
    Font m_font;
};
} // namespace loom::draw
