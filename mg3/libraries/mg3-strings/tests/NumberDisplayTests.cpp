#include "NumberDisplay.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {
// Switches the C library's numeric locale and the separator with it, for one test.
class NumericLocale
{
public:
    explicit NumericLocale(const char* name)
    {
        m_ok = std::setlocale(LC_NUMERIC, name) != nullptr;
        NumberDisplay::Initialize();
    }
    ~NumericLocale() { NumberDisplay::UseCNumericLocale(); }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};
} // namespace

TEST(NumberDisplay, FormatsWithAsManyDigitsAsNeededOrFixedDigits)
{
    NumericLocale c("C");
    ASSERT_EQ(NumberDisplay::DecimalSeparator(), '.');
    const struct
    {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        { 2.0, -1, "2.0" },
        { 0.5, -1, "0.5" },
        { 1234.5678, 2, "1234.57" },
        { 0.1, -1, "0.1" },
        { 1e-7, -1, "0.0" },
        { -3.25, -1, "-3.25" },
        { 0.5, 2, "0.50" },
        { 2.0, 0, "2" },
        { 100.0, -1, "100.0" },
        { 2.675, 2, "2.67" },
        { 1e20, -1, "100000000000000000000.0" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberDisplay::FormatForDisplay(c.value, c.digits), c.text) << c.value;
        EXPECT_EQ(NumberDisplay::Format(c.value, c.digits), c.text) << c.value;
    }
}

TEST(NumberDisplay, DisplayUsesTheLocaleSeparatorButFilesNever)
{
    NumericLocale german("de_DE.UTF-8");
    if (!german.ok()) {
        GTEST_SKIP() << "no German locale installed";
    }
    EXPECT_EQ(NumberDisplay::DecimalSeparator(), ',');
    EXPECT_EQ(NumberDisplay::FormatForDisplay(2.0), "2,0");
    EXPECT_EQ(NumberDisplay::FormatForDisplay(1234.5678, 2), "1234,57");
    EXPECT_EQ(NumberDisplay::Format(2.0), "2.0");
    EXPECT_EQ(NumberDisplay::Format(1234.5678, 2), "1234.57");

    double value = 0;
    EXPECT_TRUE(NumberDisplay::ParseDouble("1,5", &value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(NumberDisplay::ParseDouble("1.5", &value));
    EXPECT_EQ(value, 1.5);
}

TEST(NumberDisplay, ParsesEitherSeparator)
{
    NumericLocale c("C");
    double value = 7;
    EXPECT_TRUE(NumberDisplay::ParseDouble("1,5", &value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(NumberDisplay::ParseDouble("-1.5", &value));
    EXPECT_EQ(value, -1.5);
    EXPECT_FALSE(NumberDisplay::ParseDouble("abc", &value));
    EXPECT_EQ(NumberDisplay::ParseDouble("abc"), 0.0);
    EXPECT_EQ(NumberDisplay::ParseDouble("2,25"), 2.25);
}

TEST(NumberDisplay, ByteSizes)
{
    NumericLocale c("C");
    const struct
    {
        double size;
        const char* message;
        const char* shown;
    } cases[] = {
        { 1023, "%1 bytes", "1023.0 bytes" },
        { 0, "%1 bytes", "0.0 bytes" },
        { -5, "%1 bytes", "-5.0 bytes" },
        { 1024, "%1 KB", "1.0 KB" },
        { 1536, "%1 KB", "1.5 KB" },
        { 1048576, "%1 MB", "1.0 MB" },
        { 1073741824.0 * 3.25, "%1 GB", "3.2 GB" },
        { -1, "Unable to determine", "Unable to determine" },
    };
    for (const auto& c : cases) {
        const TranslatableString text = NumberDisplay::FormatByteSize(c.size);
        EXPECT_EQ(text.message(), c.message) << c.size;
        EXPECT_STREQ(text.context(), "strings");
        EXPECT_EQ(text.translation(), c.shown) << c.size;
    }
    EXPECT_EQ(NumberDisplay::FormatByteSize(int64_t(3) << 32).translation(), "12.0 GB");
    EXPECT_EQ(NumberDisplay::FormatByteSize(int64_t(1536)).translation(), "1.5 KB");
}

TEST(NumberDisplay, ForbiddenFileNameCharactersAccumulate)
{
    const size_t before = NumberDisplay::ForbiddenFileNameCharacters().size();
    NumberDisplay::Initialize();
    const wxArrayString once = NumberDisplay::ForbiddenFileNameCharacters();
    EXPECT_NE(once.Index("/"), wxNOT_FOUND);
    EXPECT_NE(once.Index("\\"), wxNOT_FOUND);
    EXPECT_EQ(once.Index("*"), wxNOT_FOUND);

    wxString name = "a/b\\c";
    EXPECT_TRUE(NumberDisplay::ReplaceForbiddenFileNameCharacters(name, "_"));
    EXPECT_EQ(name, "a_b_c");
    wxString clean = "abc";
    EXPECT_FALSE(NumberDisplay::ReplaceForbiddenFileNameCharacters(clean, "_"));

    NumberDisplay::Initialize();
    EXPECT_EQ(NumberDisplay::ForbiddenFileNameCharacters().size() - before, 2 * (once.size() - before));
}

TEST(NumberDisplay, PlainTextWithoutCatalogueIsItself)
{
    EXPECT_EQ(NumberDisplay::TranslatePlainText("Untranslated"), "Untranslated");
}
