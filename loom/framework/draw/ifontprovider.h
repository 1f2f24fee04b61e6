#pragma once

#include <memory>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"
#include "framework/global/types/geometry.h"
#include "framework/global/types/string.h"

#include "types/drawtypes.h"

namespace loom::draw {
// Font metrics and text measuring in the drawing layer's font units (1200 dots per inch).
class IFontProvider : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(loom::draw::IFontProvider)

public:
    ~IFontProvider() override = default;

    virtual int addFontFile(const String& family, const io::path_t& path) = 0;

    virtual double lineSpacing(const Font& f) const = 0;
    virtual double xHeight(const Font& f) const = 0;
    virtual double height(const Font& f) const = 0;
    virtual double capHeight(const Font& f) const = 0;
    virtual double ascent(const Font& f) const = 0;
    virtual double descent(const Font& f) const = 0;

    virtual bool inFont(const Font& f, char32_t ucs4) const = 0;

    virtual double horizontalAdvance(const Font& f, const String& string) const = 0;
    virtual double horizontalAdvance(const Font& f, char32_t ucs4) const = 0;

    virtual RectF boundingRect(const Font& f, const String& string) const = 0;
    virtual RectF boundingRect(const Font& f, char32_t ucs4) const = 0;
    virtual RectF tightBoundingRect(const Font& f, const String& string) const = 0;
};

using IFontProviderPtr = std::shared_ptr<IFontProvider>;
} // namespace loom::draw
