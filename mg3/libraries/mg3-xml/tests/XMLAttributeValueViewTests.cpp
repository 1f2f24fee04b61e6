#include "XMLAttributeValueView.h"
#include "XMLValueChecks.h"

#include "DecimalChars.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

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

namespace {
// The value of the whole text by the general decimal parser, as bits so that -0 and 0 differ.
template<typename T>
std::string generalReading(const std::string& text)
{
    T value {};
    const auto result = ParseDecimalChars(text.data(), text.data() + text.size(), value);
    if (result.error != 0 || result.position != text.data() + text.size()) {
        return "-";
    }
    std::string bits(sizeof value, '\0');
    std::memcpy(bits.data(), &value, sizeof value);
    return bits;
}

template<typename T>
std::string viewReading(const std::string& text, bool (XMLAttributeValueView::*getter)(T&) const noexcept)
{
    T value {};
    if (!(XMLAttributeValueView(std::string_view(text)).*getter)(value)) {
        return "-";
    }
    std::string bits(sizeof value, '\0');
    std::memcpy(bits.data(), &value, sizeof value);
    return bits;
}
} // namespace

TEST(XMLAttributeValueView, DecimalTextReadsAsTheGeneralParserReadsIt)
{
    // Other forms, and texts around the limits of exactness of float (2^24, ten decimals) and of
    // double (2^53, twenty-two decimals).
    std::vector<std::string> texts = { "0", "-0", "0.0", "-0.000", "00.5", "007", "0.1", "0.3", "-0.362056", "52428800",
        "1.", ".5", "-", "-.5", "5.x", "1e5", "1.5E-3", "inf", "nan", "+1", " 1", "1 ", "0x10", "16777216", "16777217",
        "3.4028235e38", "0.1234567", "1234567.5", "0.0000000001", "0.00000000001", "9007199254740992",
        "9007199254740993", "4503599627370497.5", "0.0000000000000000000001", "0.00000000000000000000001",
        "1234567890123456789", "12345678901234567890", "99999999999999999999", "-9999999999999999999.9" };
    // Plain decimals of every length and scale around the limits of the direct reading.
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(random() % 21);
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            text += char('0' + random() % 10);
        }
        const size_t point = random() % (digits + 1);
        if (point > 0 && point < size_t(digits)) {
            text.insert(text.size() - point, ".");
        }
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        EXPECT_EQ(viewReading(text, &XMLAttributeValueView::GetDouble), generalReading<double>(text)) << text;
        EXPECT_EQ(viewReading(text, &XMLAttributeValueView::GetFloat), generalReading<float>(text)) << text;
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
