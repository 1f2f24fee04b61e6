#pragma once

#include <memory>
#include <vector>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"

#include "types/drawtypes.h"
#include "types/fontstypes.h"

namespace loom::draw {
// The registry of font files for the fonts engine: faces by family and style, a default per font type,
// fallback lists per type. Used from one thread at a time.
class IFontsDatabase : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(loom::draw::IFontsDatabase)

public:
    ~IFontsDatabase() override = default;

    virtual void setDefaultFont(Font::Type type, const FontDataKey& key) = 0;
    virtual void insertSubstitution(const String& familyName, const String& substituteName) = 0;
    virtual int addFont(const FontDataKey& key, const io::path_t& path) = 0;
    virtual FontDataKey actualFont(const FontDataKey& requireKey, Font::Type type) const = 0;
    virtual std::vector<FontDataKey> fallbackFonts(Font::Type type) const = 0;
    virtual FontData fontData(const FontDataKey& requireKey, Font::Type type) const = 0;
    virtual io::path_t fontPath(const FontDataKey& requireKey, Font::Type type) const = 0;
    virtual void addAdditionalFonts(const io::path_t& path) = 0;
};
} // namespace loom::draw
