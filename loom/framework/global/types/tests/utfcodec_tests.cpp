#include <gtest/gtest.h>

#include <QString>

#include "framework/global/types/string.h"
#include "framework/global/types/utfcodec.h"
#include "logcapture.h"

using namespace loom;

namespace {
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
        ++n;
    }
    return n;
}
} // namespace

TEST(UtfCodecTests, Utf8DecodingStopsAtTheFirstFault)
{
    struct Case
    {
        std::string input;
        std::u16string expected;
        const char* message;
    };
    const Case cases[] = {
        { "\x61\xC3\x28\x62", u"a", "Invalid UTF-8" },
        { "a\xFF"
          "b",
            u"a", "Invalid UTF-8" },
        { "ab\xE2\x82", u"ab", "Not enough space" },
        { "x\xC0\x80", u"x", "Invalid UTF-8" },
        { "x\xE0\x80\x80", u"x", "Invalid UTF-8" },
        { "x\xED\xA0\x80", u"x", "Invalid code point" },
        { "x\xF4\x90\x80\x80", u"x", "Invalid code point" },
        { "x\x80", u"x", "Invalid UTF-8" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::u16string out = u">";
        UtfCodec::utf8to16(c.input, out);
        EXPECT_EQ(out, u">" + c.expected);
        EXPECT_EQ(log.lineCount(), 1u);
        EXPECT_EQ(log.content(), std::string("ERROR|UtfCodec::utf8to16|") + c.message + "\n");
    }

    LogCapture log;
    EXPECT_EQ(String("\x61\xC3\x28\x62"), String(u"a"));
    EXPECT_EQ(occurrences(log.content(), "Invalid UTF-8"), 1u);
}

TEST(UtfCodecTests, Utf16EncodingStopsAtUnpairedSurrogates)
{
    {
        LogCapture log;
        EXPECT_TRUE(String(u"\xD800").toStdString().empty());
        EXPECT_EQ(log.content(), "ERROR|UtfCodec::utf16to8|Invalid UTF-16\n");
    }
    {
        LogCapture log;
        EXPECT_EQ(String(u"x\xDC00").toStdString(), "x");
        EXPECT_EQ(String(u"x\xD800y").toStdString(), "x");
        EXPECT_EQ(occurrences(log.content(), "Invalid UTF-16"), 2u);
    }
    {
        LogCapture log;
        EXPECT_TRUE(String(u"\xD800x").toUtf8().isEmpty());
        EXPECT_EQ(log.content(), "ERROR|String::toUtf8|Invalid UTF-16\n");
    }
}

TEST(UtfCodecTests, Utf32Conversions)
{
    LogCapture log;
    std::string utf8;
    UtfCodec::utf32to8(U"a\u00e9\U0001F600", utf8);
    EXPECT_EQ(utf8, "a\xC3\xA9\xF0\x9F\x98\x80");

    std::u32string back;
    UtfCodec::utf8to32(utf8, back);
    EXPECT_EQ(back, U"a\u00e9\U0001F600");
    EXPECT_TRUE(log.content().empty());

    utf8.clear();
    const char32_t invalid[] = { U'a', 0xD800, U'b' };
    UtfCodec::utf32to8(std::u32string_view(invalid, 3), utf8);
    EXPECT_EQ(utf8, "a");
    utf8.clear();
    const char32_t tooLarge[] = { U'c', 0x110000 };
    UtfCodec::utf32to8(std::u32string_view(tooLarge, 2), utf8);
    EXPECT_EQ(utf8, "c");
    EXPECT_EQ(occurrences(log.content(), "ERROR|UtfCodec::utf32to8|Invalid code point"), 2u);
}

TEST(UtfCodecTests, LongMixedTextRoundTrips)
{
    // Long enough for the 16-byte runs and their tails, with every sequence length at every alignment.
    std::string utf8;
    const char* pieces[] = { "plain ascii text ", "\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80", "x" };
    for (int i = 0; i < 500; ++i) {
        utf8 += pieces[i % 5];
        utf8 += std::string(static_cast<size_t>(i % 17), 'a');
    }
    std::u16string units;
    UtfCodec::utf8to16(utf8, units);
    EXPECT_EQ(String(units.data(), units.size()).toQString(), QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));

    std::string back;
    UtfCodec::utf16to8(units, back);
    EXPECT_EQ(back, utf8);
}

TEST(UtfCodecTests, ReplaceInvalidAndValidity)
{
    std::string out;
    UtfCodec::replaceInvalid("\x61\xFF\x62", out);
    EXPECT_EQ(out, "\x61\xEF\xBF\xBD\x62");
    out.clear();
    UtfCodec::replaceInvalid("a\xE2\x82", out);
    EXPECT_EQ(out, "a\xEF\xBF\xBD");

    EXPECT_TRUE(UtfCodec::isValidUtf8(""));
    EXPECT_TRUE(UtfCodec::isValidUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"));
    for (const char* bad : { "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
             "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80", "\xC3", "\xE4\xB8" }) {
        EXPECT_FALSE(UtfCodec::isValidUtf8(bad)) << bad;
    }
}

TEST(UtfCodecTests, DetectEncoding)
{
    struct Case
    {
        ByteArray bytes;
        UtfCodec::Encoding expected;
    };
    const Case cases[] = {
        { ByteArray("\xEF\xBB\xBF\x41", 4), UtfCodec::UTF_8 },
        { ByteArray("\xFF\xFE\x41\x00", 4), UtfCodec::UTF_16LE },
        { ByteArray("\xFE\xFF\x00\x41", 4), UtfCodec::UTF_16BE },
        { ByteArray("\x41\x00\x42\x00", 4), UtfCodec::UTF_16LE },
        { ByteArray("\x00\x41\x00\x42", 4), UtfCodec::UTF_16BE },
        { ByteArray("<?x", 3), UtfCodec::UTF_8 },
        { ByteArray("\x00\x00\x00", 3), UtfCodec::Unknown },
        { ByteArray("\xFF\xFE", 2), UtfCodec::Unknown },
        { ByteArray(), UtfCodec::Unknown },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtfCodec::detectEncoding(c.bytes), c.expected);
    }
}
