#pragma once

#include <string>
#include <vector>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"

#include "types/drawtypes.h"
#include "types/fontstypes.h"

namespace loom::draw {
// Measures text with the framework's own FreeType faces shaped by HarfBuzz, in 1/1200 inch for fonts sized in
// points. Used from one thread at a time.
class IFontsEngine : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(loom::draw::IFontsEngine)

public:
    ~IFontsEngine() override = default;

    virtual void configureRenderCache(const io::path_t& cacheDir, const std::string& revision) = 0;

    virtual double lineSpacing(const Font& f) const = 0;
    virtual double xHeight(const Font& f) const = 0;
    virtual double height(const Font& f) const = 0;
    virtual double capHeight(const Font& f) const = 0;
    virtual double ascent(const Font& f) const = 0;
    virtual double descent(const Font& f) const = 0;

    virtual bool inFont(const Font& f, char32_t ucs4) const = 0;

    virtual double horizontalAdvance(const Font& f, const char32_t& ucs4) const = 0;
    virtual double horizontalAdvance(const Font& f, const std::u32string& text) const = 0;

    virtual RectF boundingRect(const Font& f, const char32_t& ucs4) const = 0;
    virtual RectF boundingRect(const Font& f, const std::u32string& text) const = 0;
    virtual RectF tightBoundingRect(const Font& f, const std::u32string& text) const = 0;

    virtual std::vector<GlyphImage> render(const Font& f, const std::u32string& text) const = 0;
};
} // namespace loom::draw
