#include "CodeConversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

TEST(CodeConversions, RoundTripsAllPlanesThroughEveryForm)
{
    const std::string utf8 = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5"; // a é € 🎵
    const std::wstring wide = L"a\u00e9\u20ac\U0001F3B5";

    EXPECT_EQ(WideFromUtf8(utf8), wide);
    EXPECT_EQ(WideFromUtf8(utf8.c_str()), wide);
    EXPECT_EQ(Utf8FromWide(wide), utf8);
    EXPECT_EQ(Utf8FromWide(wide.c_str()), utf8);

    const wxString wx = WxStringFromUtf8(utf8);
    EXPECT_EQ(wx.length(), 4u);
    EXPECT_EQ(Utf8FromWxString(wx), utf8);
    EXPECT_EQ(WideFromWxString(wx), wide);
    EXPECT_EQ(WxStringFromWide(wide), wx);
    EXPECT_EQ(WxStringFromUtf8(std::string_view(utf8).substr(0, 3)), wxString(L"a\u00e9"));

    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Utf8FromWxString(WxStringFromUtf8(withNul)), withNul);
}

TEST(CodeConversions, NullAndEmptyInputsGiveEmptyStrings)
{
    EXPECT_TRUE(WxStringFromUtf8(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(WxStringFromWide(static_cast<const wchar_t*>(nullptr)).empty());
    EXPECT_TRUE(WxStringFromUtf8(std::string()).empty());
    EXPECT_TRUE(WideFromUtf8("").empty());
    EXPECT_TRUE(Utf8FromWide(L"").empty());
}

TEST(CodeConversions, InvalidUtf8EmptiesWxResultsAndThrowsForWideResults)
{
    const char* invalid[] = {
        "ab\xff", // byte never used by UTF-8
        "\xc0\x80", // overlong NUL
        "\xed\xa0\x80", // surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "a\x80", // stray continuation
        "\xe2\x28\xa1", // broken sequence
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(WxStringFromUtf8(text).empty());
        EXPECT_THROW(WideFromUtf8(text), std::range_error);
        EXPECT_TRUE(LowerCase(std::string(text)).empty());
    }
}

TEST(CodeConversions, SequenceCutOffAtTheEndIsDroppedFromWideResult)
{
    EXPECT_EQ(WideFromUtf8("ab\xe2\x82"), L"ab");
    EXPECT_EQ(WideFromUtf8("ab\xf0"), L"ab");
}

TEST(CodeConversions, WideTextOutsideUnicodeThrows)
{
    std::wstring beyond(1, wchar_t(0x110000));
    EXPECT_THROW(Utf8FromWide(beyond), std::range_error);
    std::wstring negative(1, wchar_t(-1));
    EXPECT_THROW(Utf8FromWide(negative), std::range_error);
}

TEST(CodeConversions, CaseCopiesInEveryForm)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    EXPECT_EQ(LowerCase("MiXeD \xc3\x89T\xc3\x89"), "mixed \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(UpperCase(std::string_view("abc")), "ABC");
    EXPECT_EQ(UpperCase(std::string("x-1")), "X-1");
    EXPECT_EQ(LowerCase(L"ABC\u00c9"), L"abc\u00e9");
    EXPECT_EQ(UpperCase(std::wstring_view(L"q")), L"Q");
    EXPECT_EQ(UpperCase(std::wstring(L"\u00e9")), L"\u00c9");
    EXPECT_EQ(LowerCase(wxString(L"WX")), wxString(L"wx"));
    std::setlocale(LC_CTYPE, "C");
}
