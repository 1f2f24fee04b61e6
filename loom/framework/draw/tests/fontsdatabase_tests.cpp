#include <filesystem>

#include <gtest/gtest.h>

#include "framework/draw/internal/fontsdatabase.h"
#include "framework/global/tests/memlog.h"
#include "framework/global/tests/tempfolder.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
class FontsDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ensureGlobalServices();
    }

    TempFolder folder;
};

std::string copyFont(const TempFolder& folder, const std::string& font, const std::string& as)
{
    const std::string path = folder / as;
    std::filesystem::copy_file(testFont(font), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}
} // namespace

TEST_F(FontsDatabaseTest, DefaultsAndActualFonts)
{
    FontsDatabase db;
    {
        MemLog log;
        EXPECT_TRUE(db.defaultFont(4).family.isEmpty());
        EXPECT_TRUE(log.contains("it != m_defaults.end()"));
        const FontDataKey actual = db.actualFont(FontDataKey { String("Nope") }, 3);
        EXPECT_TRUE(actual.family.isEmpty());
        EXPECT_TRUE(log.contains("not found required font: Nope, will be using default: "));
    }

    const FontDataKey liga { String("Liga") };
    const FontDataKey typo { String("Typo") };
    db.setDefaultFont(Font::Default, liga);
    EXPECT_EQ(db.defaultFont(4), liga);
    db.setDefaultFont(4, typo);
    EXPECT_EQ(db.defaultFont(4), typo);

    const int first = db.addFont(liga, copyFont(folder, "liga.ttf", "liga.ttf"));
    const int second = db.addFont(liga, copyFont(folder, "typo.ttf", "other.ttf"));
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(db.fontPath(liga, 3), io::path_t(folder / "liga.ttf")) << "the first file of a key is used";
    EXPECT_EQ(db.actualFont(FontDataKey { String("liga") }, 3), liga) << "families are case-sensitive";

    const std::string typoPath = copyFont(folder, "typo.ttf", "typo.ttf");
    db.addFont(typo, typoPath);
    std::filesystem::remove(typoPath);
    MemLog log;
    EXPECT_EQ(db.actualFont(typo, 3), liga);
    EXPECT_TRUE(log.contains("not found required font: Typo, will be using default: Liga"));
    EXPECT_TRUE(db.fontPath(typo, 4).empty());
    EXPECT_TRUE(log.contains("not exists font: "));
    EXPECT_TRUE(db.fallbackFonts(7).empty());

    const FontData data = db.fontData(typo, 3);
    EXPECT_EQ(data.key, liga);
    EXPECT_EQ(data.data.size(), std::filesystem::file_size(folder / "liga.ttf"));
}

TEST_F(FontsDatabaseTest, AdditionalFontsList)
{
    copyFont(folder, "liga.ttf", "liga.ttf");
    std::filesystem::create_directories(folder / "sub");
    copyFont(folder, "typo.ttf", "sub/typo.ttf");
    TempFolder outside;
    copyFont(outside, "w.ttf", "w.ttf");
    std::filesystem::create_symlink(outside / "w.ttf", folder / "link.ttf");
    TempFolder::write(folder / "fontslist.json", R"([
        {"file": "liga.ttf", "family": "Liga"},
        {"file": "sub/typo.ttf", "family": "Typo", "bold": true},
        {"file": "", "family": "Empty"},
        "not an object",
        {"file": "../escape.ttf", "family": "Escape"},
        {"file": "sub/../../escape.ttf", "family": "Escape"},
        {"file": "link.ttf", "family": "Link"}
    ])");

    FontsDatabase db;
    MemLog log;
    db.addAdditionalFonts(folder.path());
    const std::vector<FontDataKey> fallbacks = db.fallbackFonts(3);
    ASSERT_EQ(fallbacks.size(), 2u) << log.text();
    EXPECT_EQ(fallbacks[0], (FontDataKey { String("Liga"), false, false }));
    EXPECT_EQ(fallbacks[1], (FontDataKey { String("Typo"), true, false }));
    EXPECT_FALSE(db.fontPath(fallbacks[1], 3).empty());
    EXPECT_TRUE(log.contains("font file outside the fonts folder refused: ../escape.ttf"));
    EXPECT_TRUE(log.contains("refused: link.ttf"));

    TempFolder bad;
    TempFolder::write(bad / "fontslist.json", "[{");
    db.addAdditionalFonts(bad.path());
    EXPECT_TRUE(log.contains("failed parse: "));
    TempFolder none;
    db.addAdditionalFonts(none.path());
    EXPECT_TRUE(log.contains("failed open file: "));
    EXPECT_EQ(db.fallbackFonts(3).size(), 2u);
}
