#include "fontfaceft.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include "brio/logger/log.h"

#include "framework/global/io/file.h"

using namespace loom;
using namespace loom::draw;

namespace {
FT_Library s_library = nullptr;

// Beyond this, 26.6 sizes and their products with font units leave the ranges FreeType computes in.
constexpr int MAX_PIXEL_SIZE = 1 << 16;

struct ShapingFeatures
{
    std::vector<std::string> tags { "kern", "liga", "clig", "dlig", "hlig" };
    std::vector<hb_feature_t> features;

    ShapingFeatures()
    {
        for (const std::string& tag : tags) {
            hb_feature_t f;
            f.tag = hb_tag_from_string(tag.c_str(), -1);
            f.value = 1;
            f.start = 0;
            f.end = 0xFFFFFFFF;
            features.push_back(f);
        }
    }
};

const ShapingFeatures& shaping()
{
    static const ShapingFeatures s;
    return s;
}

f26dot6_t floor64(f26dot6_t v)
{
    return v & ~f26dot6_t(63);
}

f26dot6_t ceil64(f26dot6_t v)
{
    return (v + 63) & ~f26dot6_t(63);
}

f26dot6_t truncToF26(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<f26dot6_t>(std::trunc(v));
}

const GlyphImage& emptyImage()
{
    static const GlyphImage image;
    return image;
}
} // namespace

const std::vector<std::string>& draw::shapingFeatureTags()
{
    return shaping().tags;
}

struct FontFaceFT::Data
{
    struct GlyphMetrics
    {
        GlyphBox box;
        f26dot6_t advance = 0;
    };
    struct SymbolMetrics
    {
        glyph_idx_t glyph = 0;
        f26dot6_t advance = 0;
    };

    ByteArray fontBytes;
    FT_Face face = nullptr;
    hb_font_t* hbFont = nullptr;
    // One shaping buffer for the face's life, emptied before each use: making one per call costs more than
    // shaping a short label.
    hb_buffer_t* hbBuffer = nullptr;
    mutable std::unordered_map<glyph_idx_t, GlyphMetrics> glyphMetrics;
    mutable std::unordered_map<glyph_idx_t, SymbolMetrics> symbolMetrics;
    f26dot6_t ascent = 0;
    f26dot6_t descent = 0;
    f26dot6_t leading = 0;

    ~Data()
    {
        if (hbBuffer) {
            hb_buffer_destroy(hbBuffer);
        }
        if (hbFont) {
            hb_font_destroy(hbFont);
        }
        if (face) {
            FT_Done_Face(face);
        }
    }

    bool loadGlyph(glyph_idx_t glyph) const
    {
        return face && glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
    }

    const GlyphMetrics* glyphMetric(glyph_idx_t glyph) const
    {
        auto it = glyphMetrics.find(glyph);
        if (it != glyphMetrics.end()) {
            return &it->second;
        }
        if (!loadGlyph(glyph)) {
            return nullptr;
        }
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        GlyphMetrics gm;
        gm.box.x = floor64(m.horiBearingX);
        gm.box.y = -ceil64(m.horiBearingY);
        gm.box.width = ceil64(m.horiBearingX + m.width) - floor64(m.horiBearingX);
        gm.box.height = ceil64(m.horiBearingY) - floor64(m.horiBearingY - m.height);
        gm.advance = face->glyph->linearHoriAdvance >> 10;
        return &glyphMetrics.emplace(glyph, gm).first->second;
    }

    const SymbolMetrics* symbolMetric(glyph_idx_t glyph) const
    {
        auto it = symbolMetrics.find(glyph);
        if (it != symbolMetrics.end()) {
            return &it->second;
        }
        if (!loadGlyph(glyph)) {
            return nullptr;
        }
        SymbolMetrics sm;
        sm.glyph = glyph;
        sm.advance = face->glyph->linearHoriAdvance / 2048;
        return &symbolMetrics.emplace(glyph, sm).first->second;
    }
};

FontFaceFT::FontFaceFT()
    : m_data(std::make_unique<Data>())
{ }

FontFaceFT::~FontFaceFT() = default;

bool FontFaceFT::load(const FaceKey& key, const io::path_t& path, bool isSymbolMode)
{
    if (!s_library) {
        if (FT_Init_FreeType(&s_library) != 0) {
            s_library = nullptr;
            LOGE() << "init freetype library failed";
            return false;
        }
    }
    m_key = key;
    m_symbolMode = isSymbolMode;

    ByteArray bytes;
    if (!io::File::loadBytes(path, bytes)) {
        return false;
    }
    m_data->fontBytes = bytes;

    FT_Face face = nullptr;
    const FT_Error err = FT_New_Memory_Face(
        s_library, m_data->fontBytes.constData(), static_cast<FT_Long>(m_data->fontBytes.size()), 0, &face);
    if (err) {
        LOGE() << "freetype: cannot create face: " << key.dataKey.family.toStdString() << ", rval: " << err;
        return false;
    }
    m_data->face = face;

    // Sizes FreeType cannot hold in 26.6 are brought into range rather than overflowing.
    const int px = std::clamp(key.pixelSize, 1, MAX_PIXEL_SIZE);
    if (!isSymbolMode) {
        const FT_F26Dot6 size = static_cast<FT_F26Dot6>(static_cast<float>(px) * 64.0f);
        FT_Set_Char_Size(face, size, size, 0, 0);
        FT_Matrix identity { 0x10000, 0, 0, 0x10000 };
        FT_Set_Transform(face, &identity, nullptr);
        m_data->hbFont = hb_ft_font_create(face, nullptr);
        // HarfBuzz's own OpenType functions read the same tables without a FreeType call per glyph.
        hb_ot_font_set_funcs(m_data->hbFont);
    } else {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    }

    // Vertical metrics: size metrics, overridden by hhea, overridden by the OS/2 typographic values.
    const FT_Size_Metrics& sm = face->size->metrics;
    const double scaleI = sm.y_ppem ? static_cast<double>(px) / sm.y_ppem : 0.0;
    m_data->ascent = truncToF26(sm.ascender * scaleI);
    m_data->descent = truncToF26(-sm.descender * scaleI);
    m_data->leading = truncToF26((sm.height - sm.ascender + sm.descender) * scaleI);

    const double upem = face->units_per_EM;
    const auto fromUnits = [&](double units) { return upem == 0 ? 0 : truncToF26(units * px * 64.0 / upem); };
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        hhea && (hhea->Ascender != 0 || hhea->Descender != 0)) {
        m_data->ascent = fromUnits(hhea->Ascender);
        m_data->descent = -fromUnits(hhea->Descender);
        m_data->leading = fromUnits(hhea->Line_Gap);
    }
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && (os2->sTypoAscender != 0 || os2->sTypoDescender != 0)) {
        m_data->ascent = fromUnits(os2->sTypoAscender);
        m_data->descent = -fromUnits(os2->sTypoDescender);
        m_data->leading = fromUnits(os2->sTypoLineGap);
    }
    return true;
}

f26dot6_t FontFaceFT::leading() const
{
    return m_data->leading;
}

f26dot6_t FontFaceFT::ascent() const
{
    return m_data->ascent;
}

f26dot6_t FontFaceFT::descent() const
{
    return m_data->descent;
}

namespace {
f26dot6_t heightFromTable(
    const FontFaceFT* self, FT_Face face, bool capital, const std::function<const GlyphBox*(glyph_idx_t)>& box)
{
    if (!face) {
        return 0;
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->version >= 2) {
        const FT_Short value = capital ? os2->sCapHeight : os2->sxHeight;
        if (value != 0 && face->units_per_EM != 0) {
            return static_cast<f26dot6_t>(std::round(value * face->size->metrics.y_ppem * 64.0 / face->units_per_EM));
        }
    }
    const glyph_idx_t glyph = self->glyphIndex(capital ? U'X' : U'x');
    if (glyph == 0) {
        return 0;
    }
    const GlyphBox* gm = box(glyph);
    IF_ASSERT_FAILED(gm)
    {
        return 0;
    }
    return gm->height;
}
} // namespace

f26dot6_t FontFaceFT::xHeight() const
{
    return heightFromTable(this, m_data->face, false, [this](glyph_idx_t g) -> const GlyphBox* {
        const Data::GlyphMetrics* m = m_data->glyphMetric(g);
        return m ? &m->box : nullptr;
    });
}

f26dot6_t FontFaceFT::capHeight() const
{
    return heightFromTable(this, m_data->face, true, [this](glyph_idx_t g) -> const GlyphBox* {
        const Data::GlyphMetrics* m = m_data->glyphMetric(g);
        return m ? &m->box : nullptr;
    });
}

std::vector<GlyphPos> FontFaceFT::glyphs(const char32_t* text, int count) const
{
    std::vector<GlyphPos> result;
    if (count < 1 || !text || !m_data->face) {
        return result;
    }
    if (m_symbolMode) {
        for (int i = 0; i < count; ++i) {
            const glyph_idx_t glyph = glyphIndex(text[i]);
            const Data::SymbolMetrics* sm = m_data->symbolMetric(glyph);
            IF_ASSERT_FAILED(sm)
            {
                return {};
            }
            result.push_back(GlyphPos { glyph, sm->advance });
        }
        return result;
    }
    if (!m_data->hbFont) {
        return result;
    }
    if (!m_data->hbBuffer) {
        m_data->hbBuffer = hb_buffer_create();
    }
    hb_buffer_t* buffer = m_data->hbBuffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text), count, 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_INVALID);
    hb_buffer_set_script(buffer, HB_SCRIPT_INVALID);
    hb_buffer_guess_segment_properties(buffer);
    const ShapingFeatures& features = shaping();
    hb_shape(m_data->hbFont, buffer, features.features.data(), static_cast<unsigned>(features.features.size()));

    unsigned int n = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &n);
    result.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        const glyph_idx_t glyph = infos[i].codepoint;
        const f26dot6_t xa = positions[i].x_advance;
        const Data::GlyphMetrics* gm = m_data->glyphMetric(glyph);
        f26dot6_t advance = xa;
        if (gm) {
            const f26dot6_t h = hb_font_get_glyph_h_advance(m_data->hbFont, glyph);
            advance = gm->advance + xa - h;
        }
        result.push_back(GlyphPos { glyph, advance });
    }
    return result;
}

glyph_idx_t FontFaceFT::glyphIndex(char32_t ucs4) const
{
    if (ucs4 == 0 || !m_data->face) {
        return 0;
    }
    return FT_Get_Char_Index(m_data->face, ucs4);
}

glyph_idx_t FontFaceFT::glyphIndexByName(const std::string& name) const
{
    if (!m_data->face) {
        return 0;
    }
    return FT_Get_Name_Index(m_data->face, name.c_str());
}

char32_t FontFaceFT::charCode(glyph_idx_t idx) const
{
    if (!m_data->face) {
        return 0;
    }
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(m_data->face, &glyph);
    while (glyph != 0) {
        if (glyph == idx) {
            return static_cast<char32_t>(code);
        }
        code = FT_Get_Next_Char(m_data->face, code, &glyph);
    }
    return 0;
}

GlyphBox FontFaceFT::glyphBbox(glyph_idx_t idx) const
{
    if (m_symbolMode) {
        // Symbol boxes come from the hinted outline at the pixel size.
        if (!m_data->face || idx == 0 || FT_Load_Glyph(m_data->face, idx, FT_LOAD_NO_BITMAP) != 0
            || m_data->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return GlyphBox();
        }
        FT_BBox bbox;
        FT_Outline_Get_BBox(&m_data->face->glyph->outline, &bbox);
        return GlyphBox { bbox.xMin, -bbox.yMax, bbox.xMax - bbox.xMin, bbox.yMax - bbox.yMin };
    }
    const Data::GlyphMetrics* gm = m_data->glyphMetric(idx);
    return gm ? gm->box : GlyphBox();
}

f26dot6_t FontFaceFT::glyphAdvance(glyph_idx_t idx) const
{
    if (m_symbolMode) {
        const Data::SymbolMetrics* sm = m_data->symbolMetric(idx);
        IF_ASSERT_FAILED(sm)
        {
            return 0;
        }
        return sm->advance;
    }
    const Data::GlyphMetrics* gm = m_data->glyphMetric(idx);
    return gm ? gm->advance : 0;
}

const GlyphImage& FontFaceFT::glyphImage(glyph_idx_t) const
{
    return emptyImage();
}

FontFaceDU::FontFaceDU(IFontFace* face)
    : m_face(face)
{ }

FontFaceDU::~FontFaceDU()
{
    delete m_face;
}

bool FontFaceDU::load(const FaceKey& key, const io::path_t& path, bool isSymbolMode)
{
    return m_face->load(key, path, isSymbolMode);
}

std::vector<GlyphPos> FontFaceDU::glyphs(const char32_t* text, int count) const
{
    std::vector<GlyphPos> result = m_face->glyphs(text, count);
    for (GlyphPos& pos : result) {
        if (pos.glyph == 0) {
            pos.advance = glyphAdvance(0);
        }
    }
    return result;
}

GlyphBox FontFaceDU::glyphBbox(glyph_idx_t idx) const
{
    if (idx == 0) {
        return isSymbolMode() ? GlyphBox { 0, -4011, 2079, 4817 } : GlyphBox { 0, -8064, 4160, 9728 };
    }
    return m_face->glyphBbox(idx);
}

f26dot6_t FontFaceDU::glyphAdvance(glyph_idx_t idx) const
{
    if (idx == 0) {
        return isSymbolMode() ? 2080 : 4160;
    }
    return m_face->glyphAdvance(idx);
}

const GlyphImage& FontFaceDU::glyphImage(glyph_idx_t idx) const
{
    if (idx == 0) {
        static const GlyphImage placeholder;
        return placeholder;
    }
    return m_face->glyphImage(idx);
}
