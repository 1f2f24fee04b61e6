#pragma once

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "ifontprovider.h"
#include "ifontsengine.h"

namespace loom::draw {
// Answers through the framework's own fonts engine; does not register font files.
class FontProvider : public IFontProvider, public brio::modularity::Contextable
{
public:
    explicit FontProvider(const brio::modularity::ContextPtr& ctx = nullptr);

    // Does nothing and returns 1.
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
    brio::modularity::GlobalInject<IFontsEngine> fontsEngine;
};
} // namespace loom::draw
