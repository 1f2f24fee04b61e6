#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "framework/global/io/path.h"

#include "framework/draw/types/fontstypes.h"

namespace loom::draw {
// Glyph images per face and glyph, in memory and, once a folder is configured, one file per image whose name
// carries everything but the bytes. A revision text stamps the folder: a folder of another revision is emptied.
class FontRenderCache
{
public:
    struct CacheInfo
    {
        io::path_t path;
        int32_t firstValue = 0;
        int32_t secondValue = 0;
        RectF rect;
        float floatValue = 0.0f;
    };
    using CacheInfoMap = std::map<std::string, CacheInfo>;

    void init();
    void configure(const io::path_t& cacheDir, const std::string& revision);

    void store(const FaceKey& key, glyph_idx_t glyph, const GlyphImage& image);
    GlyphImage load(const FaceKey& key, glyph_idx_t glyph);

    void loadCachedInfo(CacheInfoMap& info, const io::path_t& dir) const;

    // The family is escaped so that a name never leaves the folder: "%", "/", "\", ".", "[", "]" and "|" are
    // written as "%" and two hexadecimal digits.
    static std::string cacheKey(const FaceKey& key, glyph_idx_t glyph);
    static std::string fileName(const FaceKey& key, glyph_idx_t glyph, const GlyphImage& image);
    static std::string formatNumber(double value);
    io::path_t revisionFilePath() const;

private:
    void updateCacheRevision();

    std::map<FaceKey, std::unordered_map<glyph_idx_t, GlyphImage>> m_images;
    io::path_t m_cacheDir;
    std::string m_revision;
    bool m_cacheInfoLoaded = false;
    CacheInfoMap m_cacheInfo;
};
} // namespace loom::draw
