#include "XMLAttributeValueView.h"
#include "XMLValueChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {
// The outcome of every getter for one value: "-" for refused, else the value read.
struct Outcomes
{
    std::string boolean, shortInt, ushortInt, integer, uinteger, longInt, sizeT, longLong, ulongLong, single, dbl;
};

template<typename T>
std::string outcome(const XMLAttributeValueView& view, bool (XMLAttributeValueView::*getter)(T&) const noexcept)
{
    T value {};
    if (!(view.*getter)(value)) {
        return "-";
    }
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", double(value));
        return buffer;
    } else {
        return std::to_string(value);
    }
}

Outcomes outcomesOf(const XMLAttributeValueView& v)
{
    using V = XMLAttributeValueView;
    return { outcome(v, &V::GetBool), outcome(v, &V::GetShort), outcome(v, &V::GetUShort), outcome(v, &V::GetInt),
        outcome(v, &V::GetUInt), outcome(v, &V::GetLong), outcome(v, &V::GetSizeT), outcome(v, &V::GetLongLong),
        outcome(v, &V::GetULongLong), outcome(v, &V::GetFloat), outcome(v, &V::GetDouble) };
}

std::string describe(const Outcomes& o)
{
    return o.boolean + " " + o.shortInt + " " + o.ushortInt + " " + o.integer + " " + o.uinteger + " " + o.longInt + " "
        + o.sizeT + " " + o.longLong + " " + o.ulongLong + " " + o.single + " " + o.dbl;
}
} // namespace

TEST(XMLAttributeValueView, GettersCheckTypeAndRange)
{
    const std::string_view one = "1", truth = "true", padded = "01", trailing = "12x", negZero = "-0", plus = "+5",
                           space = " 5", minus = "-5", big = "70000", huge = "18446744073709551615", real = "0.5";
    const struct
    {
        XMLAttributeValueView view;
        const char* expected; // bool short ushort int uint long size_t longlong ulonglong float double
    } cases[] = {
        { XMLAttributeValueView(one), "true 1 1 1 1 1 1 1 1 1 1" },
        { XMLAttributeValueView(truth), "- - - - - - - - - - -" },
        { XMLAttributeValueView(padded), "- 1 1 1 1 1 1 1 1 1 1" },
        { XMLAttributeValueView(trailing), "- - - - - - - - - - -" },
        { XMLAttributeValueView(negZero), "- 0 - 0 - 0 - 0 - -0 -0" },
        { XMLAttributeValueView(plus), "- - - - - - - - - - -" },
        { XMLAttributeValueView(space), "- - - - - - - - - - -" },
        { XMLAttributeValueView(minus), "- -5 - -5 - -5 - -5 - -5 -5" },
        { XMLAttributeValueView(big), "- - - 70000 70000 70000 70000 70000 70000 70000 70000" },
        { XMLAttributeValueView(huge),
            "- - - - - - 18446744073709551615 - 18446744073709551615 1.84467e+19 1.84467e+19" },
        { XMLAttributeValueView(real), "- - - - - - - - - 0.5 0.5" },
        { XMLAttributeValueView(2), "- 2 2 2 2 2 - 2 - 2 2" },
        { XMLAttributeValueView(5), "- 5 5 5 5 5 - 5 - 5 5" },
        { XMLAttributeValueView(true), "true 1 1 1 1 1 1 1 1 1 1" },
        { XMLAttributeValueView(-1), "- -1 - -1 - -1 - -1 - -1 -1" },
        { XMLAttributeValueView(40000u), "- - 40000 40000 40000 40000 40000 40000 40000 40000 40000" },
        { XMLAttributeValueView(9223372036854775808ull),
            "- - - - - - 9223372036854775808 - 9223372036854775808 9.22337e+18 9.22337e+18" },
        { XMLAttributeValueView(int64_t(-2147483649LL)),
            "- - - - - -2147483649 - -2147483649 - -2.14748e+09 -2.14748e+09" },
        { XMLAttributeValueView(0.5), "- - - - - - - - - - 0.5" },
        { XMLAttributeValueView(0.5f), "- - - - - - - - - 0.5 0.5" },
        { XMLAttributeValueView(), "- - - - - - - - - - -" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(outcomesOf(c.view)), c.expected) << c.view.ToString();
    }
}

TEST(XMLAttributeValueView, RefusingGetterLeavesTargetAlone)
{
    int value = 42;
    EXPECT_FALSE(XMLAttributeValueView(std::string_view("12x")).GetInt(value));
    EXPECT_EQ(value, 42);
    std::string_view text = "kept";
    EXPECT_FALSE(XMLAttributeValueView(3).GetStringView(text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(XMLAttributeValueView(std::string_view("abc")).GetStringView(text));
    EXPECT_EQ(text, "abc");
}

TEST(XMLAttributeValueView, TypeTagsFollowTheConstructor)
{
    using Type = XMLAttributeValueView::Type;
    EXPECT_EQ(XMLAttributeValueView().GetType(), Type::Null);
    EXPECT_EQ(XMLAttributeValueView(true).GetType(), Type::UnsignedInteger);
    EXPECT_EQ(XMLAttributeValueView((unsigned char)7).GetType(), Type::UnsignedInteger);
    EXPECT_EQ(XMLAttributeValueView(short(-3)).GetType(), Type::SignedInteger);
    EXPECT_EQ(XMLAttributeValueView(7ul).GetType(), Type::UnsignedInteger);
    EXPECT_EQ(XMLAttributeValueView(1.0f).GetType(), Type::Float);
    EXPECT_EQ(XMLAttributeValueView(1.0).GetType(), Type::Double);
    EXPECT_TRUE(XMLAttributeValueView(std::string_view("x")).IsStringView());
}

TEST(XMLAttributeValueView, TextForms)
{
    EXPECT_EQ(XMLAttributeValueView(0.1).ToString(), "0.100000");
    EXPECT_EQ(XMLAttributeValueView(0.1).ToWString(), "0.1");
    EXPECT_EQ(XMLAttributeValueView(0.25f).ToWString(), "0.250000");
    EXPECT_EQ(XMLAttributeValueView(-12).ToString(), "-12");
    EXPECT_EQ(XMLAttributeValueView(-12).ToWString(), "-12");
    EXPECT_EQ(XMLAttributeValueView(18446744073709551615ull).ToWString(), "18446744073709551615");
    EXPECT_EQ(XMLAttributeValueView(std::string_view("\xc3\xa9")).ToWString(), wxString(L"\u00e9"));
    EXPECT_EQ(XMLAttributeValueView().ToString(), "");
}

TEST(XMLValueChecks, NamesFromDocuments)
{
    EXPECT_FALSE(IsSafeFileNameText(""));
    EXPECT_FALSE(IsSafeFileNameText(wxString('a', 261)));
    EXPECT_TRUE(IsSafeFileNameText(wxString('a', 260)));
    EXPECT_FALSE(IsSafeFileNameText("a/b"));
    EXPECT_FALSE(IsSafeFileNameText("."));
    EXPECT_FALSE(IsSafeFileNameText(".."));
    EXPECT_TRUE(IsSafeFileNameText("..a"));
    EXPECT_TRUE(IsSafeText("x"));
    EXPECT_FALSE(IsSafeText(""));
    EXPECT_FALSE(IsSafeText(wxString('a', 4097)));

    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "xmlchecks-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "file.txt") << "x";
    const wxString folder = dir.string();

    EXPECT_TRUE(IsExistingFileName("file.txt", folder));
    EXPECT_FALSE(IsExistingFileName("sub", folder));
    EXPECT_FALSE(IsExistingFileName("../file.txt", folder));
    EXPECT_TRUE(IsExistingSubdirName("sub", folder));
    EXPECT_FALSE(IsExistingSubdirName("..", folder));
    EXPECT_FALSE(IsExistingSubdirName("file.txt", folder));
    EXPECT_TRUE(IsExistingPathName(folder + "/file.txt"));
    EXPECT_FALSE(IsExistingPathName(folder + "/missing.txt"));
    EXPECT_FALSE(IsExistingFileName("file.txt", wxString('d', 4096)));
    fs::remove_all(dir);
}
