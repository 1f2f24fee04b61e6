#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/global/io/path.h"

#include "framework/draw/types/fontstypes.h"

namespace loom::draw {
// One font file loaded at one pixel size. Text mode shapes with HarfBuzz and measures unhinted linear advances;
// symbol mode maps characters one to one. Lengths in 1/64 pixel. Used from one thread at a time.
class IFontFace
{
public:
    virtual ~IFontFace() = default;

    virtual bool load(const FaceKey& key, const io::path_t& path, bool isSymbolMode) = 0;
    virtual const FaceKey& key() const = 0;
    virtual bool isSymbolMode() const = 0;

    virtual f26dot6_t leading() const = 0;
    virtual f26dot6_t ascent() const = 0;
    virtual f26dot6_t descent() const = 0;
    virtual f26dot6_t xHeight() const = 0;
    virtual f26dot6_t capHeight() const = 0;

    virtual std::vector<GlyphPos> glyphs(const char32_t* text, int count) const = 0;
    virtual glyph_idx_t glyphIndex(char32_t ucs4) const = 0;
    virtual glyph_idx_t glyphIndexByName(const std::string& name) const = 0;
    virtual char32_t charCode(glyph_idx_t idx) const = 0;
    virtual GlyphBox glyphBbox(glyph_idx_t idx) const = 0;
    virtual f26dot6_t glyphAdvance(glyph_idx_t idx) const = 0;
    virtual const GlyphImage& glyphImage(glyph_idx_t idx) const = 0;
};

class FontFaceFT : public IFontFace
{
public:
    FontFaceFT();
    ~FontFaceFT() override;

    bool load(const FaceKey& key, const io::path_t& path, bool isSymbolMode) override;
    const FaceKey& key() const override { return m_key; }
    bool isSymbolMode() const override { return m_symbolMode; }

    f26dot6_t leading() const override;
    f26dot6_t ascent() const override;
    f26dot6_t descent() const override;
    f26dot6_t xHeight() const override;
    f26dot6_t capHeight() const override;

    std::vector<GlyphPos> glyphs(const char32_t* text, int count) const override;
    glyph_idx_t glyphIndex(char32_t ucs4) const override;
    glyph_idx_t glyphIndexByName(const std::string& name) const override;
    char32_t charCode(glyph_idx_t idx) const override;
    GlyphBox glyphBbox(glyph_idx_t idx) const override;
    f26dot6_t glyphAdvance(glyph_idx_t idx) const override;
    const GlyphImage& glyphImage(glyph_idx_t idx) const override;

private:
    struct Data;

    FaceKey m_key;
    bool m_symbolMode = false;
    std::unique_ptr<Data> m_data;
};

// Gives the missing glyph (index 0) fixed placeholder metrics over another face, which it owns.
class FontFaceDU : public IFontFace
{
public:
    explicit FontFaceDU(IFontFace* face);
    ~FontFaceDU() override;

    bool load(const FaceKey& key, const io::path_t& path, bool isSymbolMode) override;
    const FaceKey& key() const override { return m_face->key(); }
    bool isSymbolMode() const override { return m_face->isSymbolMode(); }

    f26dot6_t leading() const override { return m_face->leading(); }
    f26dot6_t ascent() const override { return m_face->ascent(); }
    f26dot6_t descent() const override { return m_face->descent(); }
    f26dot6_t xHeight() const override { return m_face->xHeight(); }
    f26dot6_t capHeight() const override { return m_face->capHeight(); }

    std::vector<GlyphPos> glyphs(const char32_t* text, int count) const override;
    glyph_idx_t glyphIndex(char32_t ucs4) const override { return m_face->glyphIndex(ucs4); }
    glyph_idx_t glyphIndexByName(const std::string& name) const override { return m_face->glyphIndexByName(name); }
    char32_t charCode(glyph_idx_t idx) const override { return m_face->charCode(idx); }
    GlyphBox glyphBbox(glyph_idx_t idx) const override;
    f26dot6_t glyphAdvance(glyph_idx_t idx) const override;
    const GlyphImage& glyphImage(glyph_idx_t idx) const override;

private:
    IFontFace* m_face = nullptr;
};

// The OpenType features every text-mode shaping asks for: kern, liga, clig, dlig, hlig.
const std::vector<std::string>& shapingFeatureTags();
} // namespace loom::draw
