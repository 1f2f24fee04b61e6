#include "fontsengine.h"

#include <cmath>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::draw;

namespace {
f26dot6_t ceil64(f26dot6_t v)
{
    return (v + 63) & ~f26dot6_t(63);
}

// Pixel sizes past this are held there: a face cannot be sized beyond FreeType's 26.6 range.
constexpr double MAX_PIXEL_SIZE = 1 << 16;
} // namespace

FontsEngine::FontsEngine(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

FontsEngine::~FontsEngine()
{
    for (RequireFace* rf : m_requiredFaces) {
        delete rf;
    }
    for (IFontFace* face : m_loadedFaces) {
        delete face;
    }
}

void FontsEngine::init()
{
    m_renderCache.init();
}

void FontsEngine::configureRenderCache(const io::path_t& cacheDir, const std::string& revision)
{
    m_renderCache.configure(cacheDir, revision);
}

FaceKey FontsEngine::requestKey(const Font& f)
{
    FaceKey key;
    key.dataKey = FontDataKey { f.family(), f.bold(), f.italic() };
    key.type = f.type();
    if (f.pixelSize() > 0) {
        key.pixelSize = static_cast<int>(std::min<double>(f.pixelSize(), MAX_PIXEL_SIZE));
    } else {
        const double px = std::round(f.pointSizeF() * 1200.0 / 72.0);
        // NaN and negative sizes fall below 1; huge ones are held at the largest size a face can take.
        key.pixelSize = px >= 1 ? static_cast<int>(std::min(px, MAX_PIXEL_SIZE)) : 0;
    }
    if (key.pixelSize < 1) {
        key.pixelSize = 100;
    }
    if (key.type == Font::Undefined || key.type == Font::Default) {
        key.type = Font::Text;
    }
    return key;
}

void FontsEngine::setFaceFactory(const FaceFactory& factory)
{
    m_faceFactory = factory;
}

IFontFace* FontsEngine::createFontFace(const io::path_t& path) const
{
    if (m_faceFactory) {
        return m_faceFactory(path);
    }
    return new FontFaceDU(new FontFaceFT());
}

IFontFace* FontsEngine::findLoaded(const FontDataKey& dataKey, int pixelSize, bool symbolMode) const
{
    for (IFontFace* face : m_loadedFaces) {
        const FaceKey& k = face->key();
        if (k.dataKey == dataKey && k.pixelSize == pixelSize && face->isSymbolMode() == symbolMode) {
            return face;
        }
    }
    return nullptr;
}

IFontFace* FontsEngine::loadFace(
    const FontDataKey& pathKey, const FontDataKey& dataKey, const FaceKey& request, bool symbolMode) const
{
    const std::shared_ptr<IFontsDatabase>& db = fontsDatabase();
    const io::path_t fontPath = db ? db->fontPath(pathKey, request.type) : io::path_t();
    IF_ASSERT_FAILED(!fontPath.empty())
    {
        return nullptr;
    }
    IFontFace* face = createFontFace(fontPath);
    if (!face) {
        return nullptr;
    }
    face->load(FaceKey { dataKey, request.type, request.pixelSize }, fontPath, symbolMode);
    m_loadedFaces.push_back(face);
    return face;
}

FontsEngine::RequireFace* FontsEngine::fontFace(const Font& f, bool symbolMode) const
{
    const FaceKey request = requestKey(f);
    for (RequireFace* rf : m_requiredFaces) {
        const bool recordSymbol = rf->face && rf->face->isSymbolMode();
        if (rf->key == request && recordSymbol == symbolMode) {
            return rf;
        }
    }
    const std::shared_ptr<IFontsDatabase>& db = fontsDatabase();
    if (!db) {
        LOGE() << "no fonts database";
        return nullptr;
    }

    auto rf = std::make_unique<RequireFace>();
    rf->key = request;
    const FontDataKey actual = db->actualFont(request.dataKey, request.type);
    rf->face = findLoaded(actual, request.pixelSize, symbolMode);
    if (!rf->face) {
        rf->face = loadFace(request.dataKey, actual, request, symbolMode);
        if (!rf->face) {
            return nullptr;
        }
    }
    for (const FontDataKey& fallbackKey : db->fallbackFonts(request.type)) {
        IFontFace* face = findLoaded(fallbackKey, request.pixelSize, symbolMode);
        if (!face) {
            face = loadFace(fallbackKey, fallbackKey, request, symbolMode);
            if (!face) {
                return nullptr;
            }
        }
        rf->fallbacks.push_back(face);
    }
    m_requiredFaces.push_back(rf.get());
    return rf.release();
}

std::vector<FontsEngine::FaceRun> FontsEngine::splitTextByFaces(const RequireFace* rf, const char32_t* text, int count)
{
    std::vector<FaceRun> runs;
    if (!rf || !text || count <= 0) {
        return runs;
    }
    for (int i = 0; i < count; ++i) {
        const char32_t ch = text[i];
        IFontFace* face = nullptr;
        if (rf->face && rf->face->glyphIndex(ch) != 0) {
            face = rf->face;
        } else {
            for (IFontFace* fallback : rf->fallbacks) {
                if (fallback->glyphIndex(ch) != 0) {
                    face = fallback;
                }
            }
        }
        if (!runs.empty() && runs.back().face == face) {
            ++runs.back().count;
        } else {
            runs.push_back(FaceRun { text + i, 1, face });
        }
    }
    return runs;
}

RectF FontsEngine::bboxToRect(const GlyphBox& box, double scale)
{
    const auto conv = [scale](f26dot6_t v) {
        const double r = static_cast<double>(v) / 64.0 * scale;
        return std::isfinite(r) ? r : 0.0;
    };
    return RectF(conv(box.x), conv(box.y), conv(box.width), conv(box.height));
}

double FontsEngine::pixelScale(const RequireFace* rf)
{
    if (!rf || !rf->face || rf->face->key().pixelSize == 0) {
        return 0.0;
    }
    return static_cast<double>(rf->key.pixelSize) / rf->face->key().pixelSize;
}

bool FontsEngine::loadMode(const RequireFace* rf)
{
    return rf && rf->face ? rf->face->isSymbolMode() : false;
}

std::vector<FontsEngine::FaceRun> FontsEngine::measuredRuns(const RequireFace* rf, const std::u32string& text) const
{
    std::vector<FaceRun> runs = splitTextByFaces(rf, text.data(), static_cast<int>(text.size()));
    std::vector<FaceRun> measured;
    measured.reserve(runs.size());
    for (FaceRun& run : runs) {
        if (!run.face) {
            bool onlyBreaks = true;
            for (int i = 0; i < run.count; ++i) {
                if (run.start[i] != 10 && run.start[i] != 13) {
                    onlyBreaks = false;
                    break;
                }
            }
            if (onlyBreaks) {
                continue;
            }
            run.face = rf->face;
        }
        measured.push_back(run);
    }
    return measured;
}

FontsEngine::RequireFace* FontsEngine::mainFace(const Font& f) const
{
    RequireFace* rf = fontFace(f);
    IF_ASSERT_FAILED(rf && rf->face)
    {
        return nullptr;
    }
    return rf;
}

double FontsEngine::lineSpacing(const Font& f) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return (rf->face->leading() + rf->face->ascent() + rf->face->descent()) / 64.0 * pixelScale(rf);
}

double FontsEngine::xHeight(const Font& f) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return rf->face->xHeight() / 64.0 * pixelScale(rf);
}

double FontsEngine::height(const Font& f) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return (rf->face->ascent() + rf->face->descent()) / 64.0 * pixelScale(rf);
}

double FontsEngine::capHeight(const Font& f) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return rf->face->capHeight() / 64.0 * pixelScale(rf);
}

double FontsEngine::ascent(const Font& f) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return rf->face->ascent() / 64.0 * pixelScale(rf);
}

double FontsEngine::descent(const Font& f) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return rf->face->descent() / 64.0 * pixelScale(rf);
}

bool FontsEngine::inFont(const Font& f, char32_t ucs4) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return false;
    }
    return rf->face->glyphIndex(ucs4) != 0;
}

double FontsEngine::horizontalAdvance(const Font& f, const char32_t& ucs4) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    return rf->face->glyphAdvance(rf->face->glyphIndex(ucs4)) / 64.0 * pixelScale(rf);
}

double FontsEngine::horizontalAdvance(const Font& f, const std::u32string& text) const
{
    if (text.empty()) {
        return 0.0;
    }
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return 0.0;
    }
    f26dot6_t sum = 0;
    for (const FaceRun& run : measuredRuns(rf, text)) {
        for (const GlyphPos& pos : run.face->glyphs(run.start, run.count)) {
            sum += pos.advance;
        }
    }
    return sum / 64.0 * pixelScale(rf);
}

RectF FontsEngine::boundingRect(const Font& f, const char32_t& ucs4) const
{
    RequireFace* rf = fontFace(f, f.type() == Font::Symbol);
    IF_ASSERT_FAILED(rf && rf->face)
    {
        return RectF();
    }
    return bboxToRect(rf->face->glyphBbox(rf->face->glyphIndex(ucs4)), pixelScale(rf));
}

RectF FontsEngine::boundingRect(const Font& f, const std::u32string& text) const
{
    if (text.empty()) {
        return RectF();
    }
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return RectF();
    }
    const f26dot6_t ascent = rf->face->ascent();
    const f26dot6_t descent = rf->face->descent();
    GlyphBox rect { 0, -ascent, 0, ascent + descent };
    f26dot6_t pen = 0;
    f26dot6_t maxRight = 0;
    f26dot6_t maxBottom = 0;
    bool first = true;
    for (const FaceRun& run : measuredRuns(rf, text)) {
        for (const GlyphPos& pos : run.face->glyphs(run.start, run.count)) {
            const GlyphBox box = run.face->glyphBbox(pos.glyph);
            const f26dot6_t advance = run.face->glyphAdvance(pos.glyph);
            const f26dot6_t left = pen + box.x;
            f26dot6_t right = 0;
            f26dot6_t bottom = 0;
            if (box.width > 0x3fff || box.height > 0x3fff || advance > 0x7fff) {
                right = left + box.width;
                bottom = box.y + box.height;
            } else {
                right = ceil64(left) + box.width;
                bottom = ceil64(box.y) + box.height;
            }
            if (first) {
                rect.x = left;
                maxRight = right;
                maxBottom = bottom;
                first = false;
            } else {
                rect.x = std::min(rect.x, left);
                maxRight = std::max(maxRight, right);
                maxBottom = std::max(maxBottom, bottom);
            }
            rect.y = std::min(rect.y, box.y);
            pen += pos.advance;
        }
    }
    if (!first) {
        rect.width = maxRight - rect.x;
        rect.height = std::max(maxBottom - rect.y, ascent + descent);
    }
    return bboxToRect(rect, pixelScale(rf));
}

RectF FontsEngine::tightBoundingRect(const Font& f, const std::u32string& text) const
{
    if (text.empty()) {
        return RectF();
    }
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return RectF();
    }
    GlyphBox rect;
    f26dot6_t pen = 0;
    f26dot6_t maxRight = 0;
    f26dot6_t maxBottom = 0;
    bool first = true;
    for (const FaceRun& run : measuredRuns(rf, text)) {
        for (const GlyphPos& pos : run.face->glyphs(run.start, run.count)) {
            const GlyphBox box = run.face->glyphBbox(pos.glyph);
            const f26dot6_t right = ceil64(pen + box.x) + box.width;
            const f26dot6_t bottom = ceil64(box.y) + box.height;
            if (first) {
                rect.x = pen + box.x;
                rect.y = box.y;
                maxRight = right;
                maxBottom = bottom;
                first = false;
            } else {
                rect.x = std::min(rect.x, pen + box.x);
                rect.y = std::min(rect.y, box.y);
                maxRight = std::max(maxRight, right);
                maxBottom = std::max(maxBottom, bottom);
            }
            pen += pos.advance;
        }
    }
    if (first) {
        return RectF();
    }
    rect.width = maxRight - rect.x;
    rect.height = maxBottom - rect.y;
    return bboxToRect(rect, pixelScale(rf));
}

std::vector<GlyphImage> FontsEngine::render(const Font& f, const std::u32string&) const
{
    const RequireFace* rf = mainFace(f);
    if (!rf) {
        return std::vector<GlyphImage>();
    }
    return {};
}
