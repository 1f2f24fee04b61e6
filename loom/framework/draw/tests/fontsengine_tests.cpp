#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "framework/draw/internal/fontfaceft.h"
#include "framework/draw/internal/fontsdatabase.h"
#include "framework/draw/internal/fontsengine.h"
#include "framework/global/tests/memlog.h"
#include "framework/global/tests/tempfolder.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
const FontDataKey LIGA { String("Liga") };
const FontDataKey TYPO { String("Typo") };
const FontDataKey WIDE { String("Wide") };
const FontDataKey PLAIN_W { String("PlainW") };

FaceKey faceKey(const FontDataKey& key, int px)
{
    return FaceKey { key, 3, px };
}

std::unique_ptr<IFontFace> loadedFace(const std::string& font, int px, bool symbol = false)
{
    auto face = std::make_unique<FontFaceDU>(new FontFaceFT());
    EXPECT_TRUE(face->load(faceKey(LIGA, px), testFont(font), symbol)) << font;
    return face;
}

Font font(const FontDataKey& key, double points, int type = 0)
{
    Font f(key.family, type);
    f.setPointSizeF(points);
    return f;
}

class FontsEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApp();
        resetServices();
        db = std::make_shared<FontsDatabase>();
        brio::modularity::globalIoc()->registerService<IFontsDatabase>("draw", db);
        db->addFont(LIGA, testFont("liga.ttf"));
        db->addFont(TYPO, testFont("typo.ttf"));
        db->addFont(WIDE, testFont("wide.ttf"));
        db->addFont(PLAIN_W, testFont("w.ttf"));
        db->setDefaultFont(Font::Default, LIGA);
    }

    std::shared_ptr<FontsDatabase> db;
};
} // namespace

TEST(FontFaceTest, VerticalMetricsBySource)
{
    ensureGuiApp();
    ensureGlobalServices();
    struct Case
    {
        const char* font;
        f26dot6_t ascent;
        f26dot6_t descent;
    };
    // 200 pixels, 2048 units per em: the OS/2 typographic values win, then hhea.
    const Case cases[] = {
        { "typo.ttf", 1556 * 12800 / 2048, 492 * 12800 / 2048 },
        { "typozero.ttf", 1901 * 12800 / 2048, 483 * 12800 / 2048 },
        { "hheaonly.ttf", 1901 * 12800 / 2048, 483 * 12800 / 2048 },
    };
    for (const Case& c : cases) {
        const auto face = loadedFace(c.font, 200);
        EXPECT_EQ(face->ascent(), c.ascent) << c.font;
        EXPECT_EQ(face->descent(), c.descent) << c.font;
        EXPECT_GT(face->capHeight(), 0) << c.font;
        EXPECT_GT(face->xHeight(), 0) << c.font;
        EXPECT_LT(face->xHeight(), face->capHeight()) << c.font;
    }
}

TEST(FontFaceTest, ShapingLigaturesAndMissingGlyphs)
{
    ensureGuiApp();
    ensureGlobalServices();
    const auto face = loadedFace("liga.ttf", 200);
    EXPECT_EQ(face->glyphIndex(0), 0u);
    EXPECT_NE(face->glyphIndex(U'f'), 0u);
    EXPECT_EQ(face->charCode(face->glyphIndex(U'i')), U'i');

    const std::u32string fi = U"fi";
    const std::vector<GlyphPos> glyphs = face->glyphs(fi.data(), 2);
    ASSERT_EQ(glyphs.size(), 1u) << "f and i become one ligature";
    EXPECT_NE(glyphs[0].glyph, face->glyphIndex(U'f'));
    EXPECT_EQ(glyphs[0].advance, face->glyphAdvance(glyphs[0].glyph));

    const std::u32string missing = U"A";
    const std::vector<GlyphPos> placeholder = face->glyphs(missing.data(), 1);
    ASSERT_EQ(placeholder.size(), 1u);
    EXPECT_EQ(placeholder[0].advance, 4160);
    EXPECT_EQ(face->glyphBbox(0).height, 9728);

    MemLog log;
    const auto symbol = loadedFace("liga.ttf", 200, true);
    const std::u32string partly = U"fA";
    EXPECT_TRUE(symbol->glyphs(partly.data(), 2).empty()) << "one missing character empties the symbol list";
    EXPECT_EQ(symbol->glyphAdvance(0), 2080);
    EXPECT_GT(symbol->glyphBbox(symbol->glyphIndex(U'f')).width, 0);
}

TEST(FontFaceTest, FilesThatAreNoFontsFailToLoad)
{
    ensureGuiApp();
    ensureGlobalServices();
    TempFolder folder;
    TempFolder::write(folder / "empty.ttf", "");
    TempFolder::write(folder / "text.ttf", "this is not a font at all");
    const std::string whole = TempFolder::read(testFont("liga.ttf"));
    TempFolder::write(folder / "truncated.ttf", whole.substr(0, whole.size() / 3));
    MemLog log;
    for (const char* name : { "empty.ttf", "text.ttf", "truncated.ttf", "missing.ttf" }) {
        FontFaceDU face(new FontFaceFT());
        const bool loaded = face.load(faceKey(LIGA, 100), folder / name, false);
        const std::u32string text = U"fi";
        // A truncated file may still open; either way every answer is defined.
        if (!loaded) {
            EXPECT_EQ(face.glyphIndex(U'f'), 0u) << name;
            EXPECT_EQ(face.ascent(), 0) << name;
        }
        EXPECT_NO_THROW(face.glyphs(text.data(), 2));
        EXPECT_NO_THROW(face.xHeight());
    }
    EXPECT_TRUE(log.contains("freetype: cannot create face: Liga, rval: "));
}

TEST_F(FontsEngineTest, RequestKeys)
{
    struct Case
    {
        double points;
        int pixels;
        int type;
        int wantPixels;
        int wantType;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 12, -1, 0, 200, 3 },
        { -1, -1, 1, 100, 3 },
        { -1, 20, 4, 20, 4 },
        { nan, -1, 5, 100, 5 },
        { 0.01, -1, 3, 100, 3 },
        { 1e300, -1, 3, 65536, 3 },
    };
    for (const Case& c : cases) {
        Font f(String("Liga"), c.type);
        if (c.pixels > 0) {
            f.setPixelSize(c.pixels);
        } else {
            f.setPointSizeF(c.points);
        }
        const FaceKey key = FontsEngine::requestKey(f);
        EXPECT_EQ(key.pixelSize, c.wantPixels) << c.points << " " << c.pixels;
        EXPECT_EQ(key.type, c.wantType);
    }
    FontsEngine engine;
    EXPECT_EQ(engine.fontFace(font(LIGA, 12, 0)), engine.fontFace(font(LIGA, 12, 1)));
    EXPECT_DOUBLE_EQ(FontsEngine::pixelScale(engine.fontFace(font(LIGA, 12))), 1.0);
    EXPECT_GT(engine.ascent(font(LIGA, 1e300)), 0.0);
}

TEST_F(FontsEngineTest, MetricsAndAdvances)
{
    FontsEngine engine;
    const Font typo = font(TYPO, 12);
    EXPECT_DOUBLE_EQ(engine.ascent(typo), (1556 * 12800 / 2048) / 64.0);
    EXPECT_DOUBLE_EQ(engine.height(typo), engine.ascent(typo) + engine.descent(typo));
    EXPECT_TRUE(engine.inFont(typo, U'A'));
    EXPECT_FALSE(engine.inFont(typo, U'f'));

    const Font liga = font(LIGA, 12);
    EXPECT_DOUBLE_EQ(engine.horizontalAdvance(liga, U"A"), 65.0) << "the placeholder advance of a missing glyph";
    EXPECT_DOUBLE_EQ(engine.horizontalAdvance(liga, U"\n\r"), 0.0);
    EXPECT_DOUBLE_EQ(engine.horizontalAdvance(liga, std::u32string()), 0.0);

    const RectF spaces = engine.boundingRect(typo, U"   ");
    EXPECT_DOUBLE_EQ(spaces.height(), engine.height(typo));
    EXPECT_EQ(engine.tightBoundingRect(typo, std::u32string()), RectF());
    EXPECT_GT(engine.boundingRect(font(LIGA, 12, Font::Symbol), U'f').width(), 0.0);
    EXPECT_TRUE(engine.render(liga, U"fi").empty());
}

TEST_F(FontsEngineTest, FallbacksAndRuns)
{
    TempFolder folder;
    std::filesystem::copy_file(testFont("typo.ttf"), folder / "typo.ttf");
    std::filesystem::copy_file(testFont("wide.ttf"), folder / "wide.ttf");
    std::filesystem::copy_file(testFont("w.ttf"), folder / "w.ttf");
    TempFolder::write(folder / "fontslist.json", R"([{"file": "typo.ttf", "family": "Typo"},
        {"file": "wide.ttf", "family": "Wide"}, {"file": "w.ttf", "family": "PlainW"}])");
    db->addAdditionalFonts(folder.path());

    FontsEngine engine;
    const Font liga = font(LIGA, 12);
    FontsEngine::RequireFace* rf = engine.fontFace(liga);
    ASSERT_TRUE(rf);
    ASSERT_EQ(rf->fallbacks.size(), 3u);

    const std::u32string text = U"fiAAW?";
    const std::vector<FontsEngine::FaceRun> runs
        = FontsEngine::splitTextByFaces(rf, text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].face, rf->face);
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].face, rf->fallbacks[0]);
    EXPECT_EQ(runs[1].count, 2);
    EXPECT_EQ(runs[2].face, rf->fallbacks[2]) << "the later of two fallbacks that both map W";
    EXPECT_EQ(runs[3].face, nullptr);

    const Font typo = font(TYPO, 12);
    EXPECT_DOUBLE_EQ(engine.horizontalAdvance(liga, U"A"), engine.horizontalAdvance(typo, U"A"));
}

TEST_F(FontsEngineTest, WideGlyphsAreNotRoundedInTheLooseBox)
{
    FontsEngine engine;
    const Font wide = font(WIDE, 12);
    const RectF loose = engine.boundingRect(wide, U"iW");
    const RectF tight = engine.tightBoundingRect(wide, U"iW");
    EXPECT_GT(loose.width(), 256.0);
    EXPECT_GT(tight.x() + tight.width(), loose.x() + loose.width());
    EXPECT_LE(tight.x() + tight.width() - (loose.x() + loose.width()), 1.0);
    EXPECT_EQ(FontsEngine::bboxToRect(GlyphBox { 64, -128, 640, 320 }, 0.5), RectF(0.5, -1, 5, 2.5));
}

TEST_F(FontsEngineTest, NoFaceIsAFailedCheckNotACrash)
{
    resetServices();
    auto empty = std::make_shared<FontsDatabase>();
    brio::modularity::globalIoc()->registerService<IFontsDatabase>("draw", empty);
    FontsEngine engine;
    MemLog log;
    EXPECT_EQ(engine.ascent(font(LIGA, 12)), 0.0);
    EXPECT_EQ(engine.boundingRect(font(LIGA, 12), U"x"), RectF());
    EXPECT_TRUE(log.contains("!fontPath.empty()"));
    EXPECT_TRUE(log.contains("rf && rf->face"));
}
