#pragma once

#include <map>
#include <vector>

#include "framework/draw/ifontsdatabase.h"

namespace loom::draw {
class FontsDatabase : public IFontsDatabase
{
public:
    void setDefaultFont(Font::Type type, const FontDataKey& key) override;
    void insertSubstitution(const String& familyName, const String& substituteName) override;
    // Ids come from one process-wide counter: the first font added in a process gets 1.
    int addFont(const FontDataKey& key, const io::path_t& path) override;
    FontDataKey actualFont(const FontDataKey& requireKey, Font::Type type) const override;
    std::vector<FontDataKey> fallbackFonts(Font::Type type) const override;
    FontData fontData(const FontDataKey& requireKey, Font::Type type) const override;
    io::path_t fontPath(const FontDataKey& requireKey, Font::Type type) const override;
    // Reads "fontslist.json" in the folder; a listed file that lies outside the folder is refused.
    void addAdditionalFonts(const io::path_t& path) override;

    const FontDataKey& defaultFont(Font::Type type) const;

private:
    struct FontInfo
    {
        int id = -1;
        FontDataKey key;
        io::path_t path;
    };

    const FontInfo& font(const FontDataKey& key) const;

    std::map<int, FontDataKey> m_defaults;
    std::map<int, std::vector<FontDataKey>> m_fallbacks;
    std::vector<FontInfo> m_fonts;
};
} // namespace loom::draw
