#include <filesystem>

#include <gtest/gtest.h>

#include "framework/draw/internal/fontrendercache.h"
#include "framework/global/tests/memlog.h"
#include "framework/global/tests/tempfolder.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
FaceKey sans(const std::string& family = "Sans")
{
    return FaceKey { FontDataKey { String::fromStdString(family), false, true }, 3, 200 };
}

GlyphImage image(const std::string& bytes, double x = 1.5)
{
    GlyphImage img;
    img.data = ByteArray(bytes.data(), bytes.size());
    img.width = 4;
    img.height = 2;
    img.rect = RectF(x, -0.25, 10, 20);
    img.param = 0.5f;
    return img;
}

size_t fileCount(const std::string& dir)
{
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        n += e.is_regular_file();
    }
    return n;
}

class FontRenderCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureGlobalServices(); }
    TempFolder folder;
};
} // namespace

TEST_F(FontRenderCacheTest, Names)
{
    struct Case
    {
        FaceKey key;
        glyph_idx_t glyph;
        const char* expected;
    };
    const Case cases[] = {
        { sans(), 36, "Sans_36_0_1_200" },
        { FaceKey { FontDataKey { String("DejaVu Sans"), true, false }, 5, -3 }, 4294967295u,
            "DejaVu Sans_4294967295_1_0_-3" },
        { sans("a.b/c"), 0, "a%2Eb%2Fc_0_0_1_200" },
        { sans("50%"), 1, "50%25_1_0_1_200" },
        { sans("\xc3\xa9t\xc3\xa9"), 2, "\xc3\xa9t\xc3\xa9_2_0_1_200" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontRenderCache::cacheKey(c.key, c.glyph), c.expected);
    }
    EXPECT_EQ(FontRenderCache::formatNumber(1.5), "1.50000000000000000e+00");
    EXPECT_EQ(FontRenderCache::formatNumber(-0.25), "-2.50000000000000000e-01");
    EXPECT_EQ(FontRenderCache::fileName(sans(), 36, image("x")),
        "Sans_36_0_1_200_[4|2|1.50000000000000000e+00|-2.50000000000000000e-01|1.00000000000000000e+01|"
        "2.00000000000000000e+01|5.00000000000000000e-01].sdf");
    // A family never leads out of the folder or into the name's own syntax.
    const std::string escaped = FontRenderCache::fileName(sans("../../etc/x[1]|y"), 1, image("x"));
    EXPECT_EQ(escaped.find('/'), std::string::npos);
    EXPECT_EQ(escaped.find(".."), std::string::npos);
    EXPECT_EQ(escaped.rfind("%2E%2E%2F%2E%2E%2Fetc%2Fx%5B1%5D%7Cy_1_0_1_200_[", 0), 0u);
}

TEST_F(FontRenderCacheTest, StoredImagesAreFoundAgainAfterARestart)
{
    const std::string dir = folder / "cache";
    {
        FontRenderCache cache;
        cache.configure(dir, "r1");
        cache.store(sans(), 36, image("abc"));
        cache.store(sans("a/../b"), 7, image("odd"));
        EXPECT_EQ(cache.load(sans(), 36).data, ByteArray("abc"));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "cache/revision"));
    EXPECT_EQ(fileCount(dir), 3u) << "both images stay inside the folder";

    FontRenderCache restarted;
    restarted.configure(dir, "r1");
    const GlyphImage back = restarted.load(sans(), 36);
    EXPECT_EQ(back.data, ByteArray("abc"));
    EXPECT_EQ(back.rect, RectF(1.5, -0.25, 10, 20));
    EXPECT_EQ(back.width, 4);
    EXPECT_FLOAT_EQ(back.param, 0.5f);
    EXPECT_EQ(back.dataHash, std::hash<std::string_view>()("abc"));
    EXPECT_EQ(restarted.load(sans("a/../b"), 7).data, ByteArray("odd"));
    EXPECT_TRUE(restarted.load(sans(), 99).isNull());

    // Another revision empties the folder; the same one keeps it.
    FontRenderCache same;
    same.configure(dir, "r1");
    EXPECT_EQ(fileCount(dir), 3u);
    FontRenderCache next;
    next.configure(dir, "r2");
    EXPECT_EQ(fileCount(dir), 1u);
    EXPECT_EQ(TempFolder::read(folder / "cache/revision"), "r2");
    FontRenderCache noRevision;
    noRevision.configure(folder / "plain", "");
    EXPECT_FALSE(std::filesystem::exists(folder / "plain/revision"));
}

TEST_F(FontRenderCacheTest, LoadCachedInfoSkipsAndWarns)
{
    const std::string good = "Sans_1_0_0_100_[1|2|3|4|5|6|7].sdf";
    const struct
    {
        std::string name;
        bool warned;
    } bad[] = {
        { "Sans_2_0_0_100_[1|2|3|4|5|6].sdf", true },
        { "Sans_3_0_0_100_[1|-2|3|4|5|6|7].sdf", true },
        { "Sans_4_0_0_100_[1x|2|3|4|5|6|7].sdf", true },
        { "plain.png", false },
        { "revision", false },
    };
    TempFolder::write(folder / good, "g");
    TempFolder::write(folder / "Sans_5_0_0_100_[1|2|1e400|1.5abc|5|6|7].sdf", "h");
    for (const auto& b : bad) {
        TempFolder::write(folder / b.name, "b");
    }
    FontRenderCache cache;
    FontRenderCache::CacheInfoMap info;
    MemLog log;
    cache.loadCachedInfo(info, folder.path());
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info.at("Sans_1_0_0_100").rect, RectF(3, 4, 5, 6));
    EXPECT_EQ(info.at("Sans_5_0_0_100").rect, RectF(0, 1.5, 5, 6));
    for (const auto& b : bad) {
        EXPECT_EQ(log.contains(b.name), b.warned) << b.name;
    }
    EXPECT_TRUE(log.contains("failed parse font render cache info from file: "));
}
