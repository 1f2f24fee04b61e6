#include <gtest/gtest.h>

#include <sstream>

#include <QString>
#include <QStringList>

#include "framework/global/types/string.h"
#include "logcapture.h"

using namespace loom;

TEST(StringTests, CopiesShareUntilChanged)
{
    String first(u"abc");
    String second = first;
    EXPECT_EQ(&first.constStr(), &second.constStr());

    second.append(u"d");
    EXPECT_EQ(first, String(u"abc"));
    EXPECT_EQ(second, String(u"abcd"));
    EXPECT_NE(&first.constStr(), &second.constStr());

    // A handle that owns its buffer alone changes it in place.
    const std::u16string* before = &second.constStr();
    second.append(Char(u'e'));
    EXPECT_EQ(&second.constStr(), before);

    // Replacing a text by itself does not detach.
    String third = first;
    third.replace(String(u"b"), String(u"b"));
    EXPECT_EQ(&third.constStr(), &first.constStr());

    String fourth = first;
    fourth[0] = u'x';
    EXPECT_EQ(first, String(u"abc"));
    EXPECT_EQ(fourth, String(u"xbc"));

    String self(u"ab");
    self.append(self);
    EXPECT_EQ(self, String(u"abab"));
}

TEST(StringTests, EmptyForms)
{
    const char* nullUtf8 = nullptr;
    const char16_t* nullUtf16 = nullptr;
    for (const String& s : { String(), String(nullUtf8), String(nullUtf16), String(u""), String(""),
             String::fromAscii(nullptr), String::fromUtf8(ByteArray()) }) {
        EXPECT_TRUE(s.isEmpty());
        EXPECT_EQ(s.size(), 0u);
    }
    // No shared empty instance.
    EXPECT_NE(&String().constStr(), &String().constStr());
}

TEST(StringTests, AtOutOfRangeLogsAndGivesZero)
{
    LogCapture log;
    const String s(u"ab");
    EXPECT_EQ(s.at(1), u'b');
    EXPECT_EQ(s.at(2), u'\0');
    EXPECT_NE(log.content().find("ASSERT FAILED:    i < size()    "), std::string::npos) << log.content();
}

TEST(StringTests, ComparisonWithCString)
{
    LogCapture log;
    const String ab(u"ab");
    EXPECT_TRUE(ab == "ab");
    EXPECT_FALSE(ab == "abc");
    EXPECT_FALSE(ab == static_cast<const char*>(nullptr));
    EXPECT_TRUE(String() == "");
    EXPECT_TRUE(log.content().empty());

    EXPECT_FALSE(String(u"\u00e9") == "\xE9");
    EXPECT_NE(log.content().find("Char::isAscii(v.at(i))"), std::string::npos) << log.content();

    EXPECT_TRUE(ab == AsciiStringView("ab"));
    EXPECT_FALSE(ab == AsciiStringView("a"));
}

TEST(StringTests, OrderingByUnits)
{
    EXPECT_TRUE(String(u"B") < String(u"a"));
    EXPECT_TRUE(String(u"ab") < String(u"abc"));
    EXPECT_FALSE(String(u"ab") < String(u"ab"));
    EXPECT_TRUE(String(u"\U0001F600") < String(u"\uE000"));

    EXPECT_TRUE(lessThanCaseInsensitive(String(u"a"), String(u"B")));
    EXPECT_TRUE(lessThanCaseInsensitive(String(u"B"), String(u"b")));
    EXPECT_FALSE(lessThanCaseInsensitive(String(u"b"), String(u"B")));
}

TEST(StringTests, ArgFillsAndRenumbersPlaceholders)
{
    struct Case
    {
        const char16_t* pattern;
        std::vector<String> args;
        const char16_t* expected;
    };
    const Case cases[] = {
        { u"%1/%2", { u"a", u"b" }, u"a/b" },
        { u"%1 %1", { u"x" }, u"x x" },
        { u"%2 %1", { u"a", u"b" }, u"b a" },
        { u"%1 %3", { u"a" }, u"a %2" },
        { u"%3", { u"x" }, u"%2" },
        { u"100%", { u"a" }, u"100%" },
        { u"%0%1", { u"a" }, u"%0a" },
        { u"%1%2", { u"a" }, u"a%1" },
        { u"%%1", { u"x" }, u"%x" },
        { u"%12", { u"x" }, u"x2" },
        { u"%1", { u"%2" }, u"%2" },
        { u"%5%4%3%2%1", { u"a", u"b", u"c", u"d", u"e" }, u"edcba" },
    };
    for (const Case& c : cases) {
        const String pattern(c.pattern);
        String result;
        switch (c.args.size()) {
        case 1:
            result = pattern.arg(c.args[0]);
            break;
        case 2:
            result = pattern.arg(c.args[0], c.args[1]);
            break;
        default:
            result = pattern.arg(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]);
            break;
        }
        EXPECT_EQ(result, String(c.expected)) << pattern.toStdString();
        EXPECT_EQ(pattern, String(c.pattern));
    }
    EXPECT_EQ(String(u"%2 %1").arg(String(u"x")).arg(String(u"y")), String(u"y x"));
    EXPECT_EQ(String(u"%1 of %2").arg(String(u"a")).arg(String(u"b")), String(u"a of b"));
}

TEST(StringTests, NumberTexts)
{
    EXPECT_EQ(String::number(7, 16), String(u"7"));
    EXPECT_EQ(String::number(255, 16), String(u"ff"));
    EXPECT_EQ(String::number(-1, 16), String(u"ffffffff"));
    EXPECT_EQ(String::number(10, 8), String(u"10"));
    EXPECT_EQ(String::number(-42), String(u"-42"));
    EXPECT_EQ(String::number(int64_t(-9000000000)), String(u"-9000000000"));
    EXPECT_EQ(String::number(uint64_t(18446744073709551615ull)), String(u"18446744073709551615"));

    struct Case
    {
        double value;
        int prec;
        const char16_t* expected;
    };
    const Case cases[] = {
        { 2.5, 2, u"2.5" },
        { 3.0, 2, u"3" },
        { 10.0, 0, u"10" },
        { 100.0, 0, u"100" },
        { -0.001, 2, u"0" },
        { -0.0001, 3, u"0" },
        { 1234.5678, 1, u"1234.6" },
        { 2.5, 3, u"2.5" },
        { -2.25, 1, u"-2.2" },
        { 1e20, 0, u"100000000000000000000" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::number(c.value, c.prec), String(c.expected)) << c.value << " " << c.prec;
    }
}

TEST(StringTests, Substrings)
{
    const String abc(u"abc");
    EXPECT_EQ(abc.mid(1), String(u"bc"));
    EXPECT_EQ(abc.mid(1, 1), String(u"b"));
    EXPECT_TRUE(abc.mid(3, 1).isEmpty());
    EXPECT_TRUE(abc.mid(4, 1).isEmpty());
    EXPECT_EQ(abc.left(100), abc);
    EXPECT_EQ(abc.left(0), String());
    EXPECT_EQ(abc.right(2), String(u"bc"));
    // A count beyond the size gives the whole text, as left() does.
    EXPECT_EQ(abc.right(100), abc);
}

TEST(StringTests, EditingOperations)
{
    EXPECT_EQ(String(u"a-b-c").remove(Char(u'-')), String(u"ab-c"));
    EXPECT_EQ(String(u"banana").remove(Char(u'a')), String(u"bnana"));
    EXPECT_EQ(String(u"abc").remove(Char(u'x')), String(u"abc"));
    EXPECT_EQ(String(u"abcdef").remove(2, 2), String(u"abef"));
    EXPECT_EQ(String(u"abcdef").remove(2, String::npos), String(u"ab"));
    EXPECT_EQ(String(u"abc").remove(2, 100), String(u"ab"));
    EXPECT_EQ(String(u"abc").remove(4, 1), String(u"abc"));

    EXPECT_EQ(String(u"aaaa").replace(String(u"aa"), String(u"a")), String(u"aa"));
    EXPECT_EQ(String(u"a").replace(String(u"a"), String(u"aa")), String(u"aa"));
    EXPECT_EQ(String(u"aXa").replace(String(u"a"), String(u"aa")), String(u"aaXaa"));
    EXPECT_EQ(String(u"abc").replace(String(), String(u"x")), String(u"abc"));
    EXPECT_EQ(String(u"a.b.c").replace(Char(u'.'), Char(u'/')), String(u"a/b/c"));

    EXPECT_EQ(String(u"abc").chop(1), String(u"ab"));
    EXPECT_EQ(String(u"abc").chop(5), String());
    EXPECT_EQ(String(u"abc").truncate(5), String(u"abc\0\0", 5));
    EXPECT_EQ(String(u"abc").truncate(1), String(u"a"));

    EXPECT_EQ(String(u"bc").prepend(Char(u'a')), String(u"abc"));
    EXPECT_EQ(String(u"c").prepend(String(u"ab")), String(u"abc"));
    EXPECT_EQ(String(u"ac").insert(1, String(u"b")), String(u"abc"));
    EXPECT_EQ(String(u"ac").insert(5, String(u"b")), String(u"ac"));

    String assigned(u"old");
    const String other = assigned;
    assigned = u"new";
    EXPECT_EQ(assigned, String(u"new"));
    EXPECT_EQ(other, String(u"old"));
}

TEST(StringTests, Searching)
{
    const String text(u"abcabc");
    EXPECT_EQ(text.indexOf(Char(u'b')), 1u);
    EXPECT_EQ(text.indexOf(Char(u'b'), 2), 4u);
    EXPECT_EQ(text.indexOf(Char(u'x')), String::npos);
    EXPECT_EQ(text.indexOf(String(u"ca")), 2u);
    EXPECT_EQ(text.indexOf(u"bc", 2), 4u);
    EXPECT_EQ(text.lastIndexOf(Char(u'a')), 3u);
    EXPECT_EQ(text.lastIndexOf(Char(u'a'), 2), 0u);
    EXPECT_EQ(String().lastIndexOf(Char(u'a')), String::npos);

    EXPECT_EQ(text.count(Char(u'a')), 2u);
    EXPECT_EQ(String(u"aaaa").count(String(u"aa")), 2u);
    EXPECT_EQ(text.count(String()), 0u);

    EXPECT_TRUE(text.contains(String(u"CA"), CaseInsensitive));
    EXPECT_FALSE(text.contains(String(u"CA"), CaseSensitive));
    EXPECT_TRUE(String(u"\u00c9T\u00c9").contains(String(u"\u00e9t"), CaseInsensitive));

    EXPECT_TRUE(text.startsWith(String(u"ABC"), CaseInsensitive));
    EXPECT_FALSE(text.startsWith(String(u"ABC"), CaseSensitive));
    EXPECT_FALSE(String(u"ab").startsWith(String(u"abc")));
    EXPECT_TRUE(text.endsWith(Char(u'C'), CaseInsensitive));
    EXPECT_FALSE(String().startsWith(Char(u'a')));
    EXPECT_FALSE(String().endsWith(Char(u'a')));
    EXPECT_TRUE(String(u"Hello").isEqualIgnoreCase(String(u"hELLO")));
    EXPECT_FALSE(String(u"Hello").isEqualIgnoreCase(String(u"Hell")));
}

TEST(StringTests, SplitAndJoin)
{
    struct Case
    {
        const char16_t* text;
        SplitBehavior behavior;
        std::vector<String> parts;
    };
    const Case cases[] = {
        { u",a,,b,", KeepEmptyParts, { u"", u"a", u"", u"b", u"" } },
        { u",a,,b,", SkipEmptyParts, { u"a", u"b" } },
        { u"a,,b", KeepEmptyParts, { u"a", u"", u"b" } },
        { u",", KeepEmptyParts, { u"", u"" } },
        { u",", SkipEmptyParts, {} },
        { u"", KeepEmptyParts, { u"" } },
        { u"", SkipEmptyParts, {} },
        { u"abc", KeepEmptyParts, { u"abc" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.text).split(Char(u','), c.behavior), StringList(c.parts)) << String(c.text).toStdString();
        EXPECT_EQ(String(c.text).split(String(u","), c.behavior), StringList(c.parts));
    }
    EXPECT_EQ(String(u"a::b::c").split(String(u"::")), StringList({ u"a", u"b", u"c" }));

    EXPECT_EQ(StringList({ u"a", u"b" }).join(String(u", ")), String(u"a, b"));
    EXPECT_EQ(StringList({ u"a" }).join(String(u", ")), String(u"a"));
    EXPECT_EQ(StringList().join(String(u", ")), String());
}

TEST(StringTests, WhitespaceAndCase)
{
    EXPECT_EQ(String(u" \t a b \n").trimmed(), String(u"a b"));
    EXPECT_TRUE(String(u"\t  \t ").trimmed().isEmpty());
    EXPECT_EQ(String(u"\u00a0x\u00a0").trimmed(), String(u"x"));
    EXPECT_EQ(String(u"\u2003x\u0085").trimmed(), String(u"x"));
    EXPECT_EQ(String(u"  a \t\n b  ").simplified(), String(u"a b"));
    EXPECT_EQ(String(u"Stra\u00dfe").toUpper(), String(u"STRASSE"));
    EXPECT_EQ(String(u"\u00c9COLE").toLower(), String(u"\u00e9cole"));
}

TEST(StringTests, XmlEscaping)
{
    EXPECT_EQ(String(u"a<b & \"c\" > 'd'\t\n").toXmlEscaped(), String(u"a&lt;b &amp; &quot;c&quot; &gt; 'd'\t\n"));
    EXPECT_EQ(String::toXmlEscaped(String(u"x\u0001y\u001fz\u000b")), String(u"xyz"));
    EXPECT_EQ(String::toXmlEscaped(Char(u'&')), String(u"&amp;"));
    EXPECT_TRUE(String::toXmlEscaped(Char(u'\u0002')).isEmpty());
}

TEST(StringTests, EncodingsRoundTrip)
{
    const String music(u"\U0001F3B5");
    EXPECT_EQ(String("\xF0\x9F\x8E\xB5"), music);
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music.at(0), u'\xD83C');
    EXPECT_EQ(music.at(1), u'\xDFB5');
    EXPECT_EQ(music.toStdString(), "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(music.toUtf8(), ByteArray("\xF0\x9F\x8E\xB5"));
    EXPECT_EQ(music.toUcs4(), std::u32string(U"\U0001F3B5"));
    EXPECT_EQ(String::fromUcs4(U'\U0001F600'), String(u"\U0001F600"));
    EXPECT_EQ(String(U'\U0001F600'), String(u"\U0001F600"));
    EXPECT_EQ(String::fromUcs4(U"ab\U0001F600"), String(u"ab\U0001F600"));

    const String mixed(u"a\u00e9\u4e2d\U0001F600");
    EXPECT_EQ(String::fromQString(mixed.toQString()), mixed);
    EXPECT_EQ(mixed.toQString(), QString::fromUtf8("a\u00e9\u4e2d\U0001F600"));
    EXPECT_EQ(String::fromStdString(mixed.toStdString()), mixed);
    EXPECT_EQ(String::fromUtf8(mixed.toUtf8()), mixed);
    EXPECT_EQ(String::fromUtf8("abc", 2), String(u"ab"));
    EXPECT_TRUE(String::fromQString(QString()).isEmpty());

    // Wide strings carry code units, not code points.
    EXPECT_EQ(music.toStdWString(), std::wstring({ wchar_t(0xD83C), wchar_t(0xDFB5) }));
    EXPECT_EQ(String::fromStdWString(music.toStdWString()), music);
    EXPECT_EQ(String::fromStdWString(std::wstring(1, wchar_t(0x1F600))), String(u"\uF600"));
}

TEST(StringTests, AsciiForms)
{
    bool ok = false;
    EXPECT_EQ(String(u"abc").toAscii(&ok), ByteArray("abc"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(String(u"\u00e9t\u00e9").toAscii(&ok), ByteArray("?t?"));
    EXPECT_FALSE(ok);

    EXPECT_EQ(String::fromAscii("abc"), String(u"abc"));
    EXPECT_EQ(String::fromAscii("abc", 2), String(u"ab"));
    EXPECT_EQ(String::fromAscii("\xE9", 1).at(0), u'\xFFE9');

    EXPECT_EQ(Char::toAscii(u'a', &ok), 'a');
    EXPECT_TRUE(ok);
    EXPECT_EQ(Char::toAscii(u'\u00e9', &ok), '?');
    EXPECT_FALSE(ok);
}

TEST(StringTests, Utf16ByteStreams)
{
    EXPECT_EQ(String::fromUtf16LE(ByteArray("\xFF\xFE\x41\x00\x42", 5)), String(u"A"));
    EXPECT_TRUE(String::fromUtf16LE(ByteArray("\x41", 1)).isEmpty());
    EXPECT_EQ(String::fromUtf16LE(ByteArray("\x41\x00\x3D\xD8", 4)), String(u"A\xD83D"));
    EXPECT_EQ(String::fromUtf16BE(ByteArray("\x00\x41", 2)), String(u"A"));
    EXPECT_EQ(String::fromUtf16BE(ByteArray("\xFE\xFF\x00\x41", 4)), String(u"A"));
    // A mark of the other order is text.
    EXPECT_EQ(String::fromUtf16BE(ByteArray("\xFF\xFE\x00\x41", 4)), String(u"\uFFFEA"));
}

TEST(StringTests, CharClassification)
{
    EXPECT_TRUE(Char::isDigit(u'7'));
    EXPECT_FALSE(Char::isDigit(u'\u0663'));
    EXPECT_EQ(Char::digitValue(u'7'), 7);
    EXPECT_EQ(Char::digitValue(u'x'), -1);
    EXPECT_TRUE(Char::isLetter(u'z'));
    EXPECT_TRUE(Char::isLetter(u'\u00e9'));
    EXPECT_FALSE(Char::isLetter(u'1'));
    EXPECT_TRUE(Char::isSpace(u'\u2028'));
    EXPECT_FALSE(Char::isSpace(u'x'));
    EXPECT_TRUE(Char::isPunct(u'!'));
    EXPECT_EQ(Char::toUpper(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(AsciiChar::toUpper('a'), 'A');
    EXPECT_EQ(AsciiChar::toLower('Q'), 'q');
}

TEST(StringTests, AsciiStringView)
{
    LogCapture log;
    const AsciiStringView view("a,b");
    EXPECT_EQ(view.size(), 3u);
    EXPECT_EQ(view.at(1), ',');
    EXPECT_EQ(view.indexOf(','), 1u);
    EXPECT_TRUE(view.contains('b'));
    EXPECT_FALSE(view.contains('x'));
    EXPECT_EQ(view.at(3), '\0');
    EXPECT_NE(log.content().find("i < size()"), std::string::npos);
}

TEST(StringTests, StringListOperations)
{
    StringList list({ u"apple", u"pear", u"apple", u"plum" });
    EXPECT_EQ(list.filter(String(u"pl")), StringList({ u"apple", u"apple", u"plum" }));
    EXPECT_FALSE(list.removeAll(String(u"kiwi")));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(list.removeAll(String(u"apple")));
    EXPECT_EQ(list, StringList({ u"pear", u"plum" }));
    list.append(StringList({ u"fig" }));
    EXPECT_EQ(list.size(), 3u);

    const QStringList qlist = list.toQStringList();
    EXPECT_EQ(qlist, QStringList({ "pear", "plum", "fig" }));
    EXPECT_EQ(StringList::fromQStringList(qlist), list);
    EXPECT_EQ(list.toStdStringList(), std::vector<std::string>({ "pear", "plum", "fig" }));
}

TEST(StringTests, StreamingWritesUtf8UpToFirstZero)
{
    std::stringstream stream;
    stream << String(u"\u00e9t\u00e9") << "|" << String(u"ab\0cd", 5) << "|" << String();
    EXPECT_EQ(stream.str(), "\xC3\xA9t\xC3\xA9|ab|");
    EXPECT_TRUE(stream.good());
}
