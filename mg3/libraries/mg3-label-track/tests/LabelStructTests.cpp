#include "LabelSettings.h"
#include "LabelStruct.h"

#include "IniSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/textbuf.h>
#include <wx/memtext.h>

namespace {

std::unique_ptr<wxMemoryText> Lines(std::initializer_list<const char*> lines)
{
    auto text = std::make_unique<wxMemoryText>();
    for (const char* line : lines)
        text->AddLine(wxString::FromUTF8(line));
    return text;
}

std::vector<std::string> LinesOf(const wxTextBuffer& text)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < text.GetLineCount(); ++i)
        result.push_back(text.GetLine(i).utf8_string());
    return result;
}

struct Read
{
    bool ok;
    double t0, t1, f0, f1;
    std::string title;
    int next;
};

Read ReadOne(const wxTextBuffer& text, LabelFileFormat format, int start = 0)
{
    int index = start;
    try {
        const auto label = LabelStruct::ReadFromTextFile(text, index, format);
        return { true, label.GetT0(), label.GetT1(), label.region.LowFrequency(), label.region.HighFrequency(),
            label.title.utf8_string(), index };
    } catch (const LabelStruct::BadFormatException&) {
        return { false, 0, 0, -1, -1, {}, index };
    }
}

void ExpectRead(const Read& actual, const Read& expected, const std::string& what)
{
    EXPECT_EQ(actual.ok, expected.ok) << what;
    EXPECT_EQ(actual.next, expected.next) << what;
    if (!expected.ok || !actual.ok)
        return;
    EXPECT_DOUBLE_EQ(actual.t0, expected.t0) << what;
    EXPECT_DOUBLE_EQ(actual.t1, expected.t1) << what;
    EXPECT_DOUBLE_EQ(actual.f0, expected.f0) << what;
    EXPECT_DOUBLE_EQ(actual.f1, expected.f1) << what;
    EXPECT_EQ(actual.title, expected.title) << what;
}

TEST(LabelFiles, PlainTextLines)
{
    struct Case
    {
        std::initializer_list<const char*> lines;
        Read expected;
    };
    const Case cases[] = {
        { { "1.5\t2.5\tHello" }, { true, 1.5, 2.5, -1, -1, "Hello", 1 } },
        { { "1,5\tx" }, { true, 1.5, 1.5, -1, -1, "x", 1 } },
        { { "3" }, { true, 3, 3, -1, -1, "", 1 } },
        { { "2\t1\tT" }, { true, 1, 2, -1, -1, "T", 1 } },
        { { "0\t\t1\ta\tb" }, { true, 0, 1, -1, -1, "a", 1 } },
        { { "-2\t-1\tbefore zero" }, { true, -2, -1, -1, -1, "before zero", 1 } },
        { { "1\t2\tA", "\\\t100\t500", "\\\tskipped", "4\t5\tB" }, { true, 1, 2, 100, 500, "A", 3 } },
        { { "1\t2\tA", "\\\t-5\t500" }, { true, 1, 2, -1, 500, "A", 2 } },
        { { "1\t2\tA", "\\\t600\t500" }, { true, 1, 2, 500, 600, "A", 2 } },
        // Failures: the reader still moves on
        { { "1\t2\tA", "\\\tlow\t500" }, { false, 0, 0, -1, -1, "", 2 } },
        { { "" }, { false, 0, 0, -1, -1, "", 1 } },
        { { "\\\t1\t2" }, { false, 0, 0, -1, -1, "", 1 } },
        { { "one\t2" }, { false, 0, 0, -1, -1, "", 1 } },
        { { "1e999\t2\thuge" }, { false, 0, 0, -1, -1, "", 1 } },
        { { "nan\t2\tundefined" }, { false, 0, 0, -1, -1, "", 1 } },
    };
    for (const auto& c : cases) {
        const auto text = Lines(c.lines);
        ExpectRead(ReadOne(*text, LabelFileFormat::PlainText), c.expected, LinesOf(*text)[0]);
    }
}

TEST(LabelFiles, SubRipCues)
{
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> lines;
        Read expected;
    };
    const Case cases[] = {
        { "two title lines", { "1", "00:00:01,000 --> 00:00:02,500", "Hello", "World", "" },
            { true, 1, 2.5, -1, -1, "Hello World", 5 } },
        { "empty title line", { "1", "00:00:01,000 --> 00:00:02,000", "", "Late", "title" },
            { true, 1, 2, -1, -1, " Late title", 6 } },
        { "no closing empty line", { "7", "00:00:03,000 --> 00:00:01,000", "Last" },
            { true, 1, 3, -1, -1, "Last", 4 } },
        { "more than a day", { "1", "25:00:00,000 --> 100:00:00,001", "Long" },
            { true, 90000, 360000.001, -1, -1, "Long", 4 } },
        { "cut off after its timing line", { "1", "00:00:01,000 --> 00:00:02,000" },
            { false, 0, 0, -1, -1, "", 1 } },
        { "cue setting", { "1", "00:00:01,000 --> 00:00:02,000 X1:10", "T" }, { false, 0, 0, -1, -1, "", 2 } },
        { "missing leading zero", { "1", "0:00:01,000 --> 00:00:02,000", "T" }, { false, 0, 0, -1, -1, "", 2 } },
        { "decimal point", { "1", "00:00:01.000 --> 00:00:02.000", "T" }, { false, 0, 0, -1, -1, "", 2 } },
        { "minutes out of range", { "1", "00:60:01,000 --> 00:00:02,000", "T" }, { false, 0, 0, -1, -1, "", 2 } },
        { "number line not a number", { "x1", "00:00:01,000 --> 00:00:02,000", "T" },
            { false, 0, 0, -1, -1, "", 1 } },
    };
    for (const auto& c : cases)
        ExpectRead(ReadOne(*Lines(c.lines), LabelFileFormat::SubRip), c.expected, c.what);
}

TEST(LabelFiles, CueTimes)
{
    const std::pair<double, const char*> cases[] = {
        { 3725.5, "01:02:05,500" },
        { 1.9996, "00:00:02,000" },
        { 25 * 3600.0, "25:00:00,000" },
        { 123 * 3600.0 + 0.25, "123:00:00,250" },
        { -4, "00:00:00,000" },
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatCueTime(seconds, false).utf8_string(), text) << seconds;
        if (seconds >= 0) {
            EXPECT_NEAR(ParseCueTime(FormatCueTime(seconds, false)), seconds, 0.0005) << seconds;
        }
    }
    EXPECT_EQ(FormatCueTime(3725.5, true).utf8_string(), "01:02:05.500");
    for (const char* bad : { "", "01:02:03", "01:02:03,45", "01:02:03,4567", "01:02:60,000", "a1:02:03,000" })
        EXPECT_THROW(ParseCueTime(wxString::FromUTF8(bad)), LabelStruct::BadFormatException) << bad;
}

TEST(LabelFiles, WritingAndTheLabelStyle)
{
    testsupport::InstalledIniSettings settings;
    SelectedRegion region;
    region.SetTimes(1, 2);
    region.SetFrequencies(100, 500);
    const LabelStruct label(region, wxT("A"));

    wxMemoryText standard;
    label.WriteToTextFile(standard, LabelFileFormat::PlainText, 0);
    EXPECT_EQ(LinesOf(standard), std::vector<std::string> { "1.000000\t2.000000\tA" });

    ASSERT_TRUE(LabelStyleChoice.Write(wxT("Extended")));
    wxMemoryText extended;
    label.WriteToTextFile(extended, LabelFileFormat::PlainText, 0);
    SelectedRegion upperOnly;
    upperOnly.SetTimes(3, 3);
    upperOnly.SetHighFrequency(500);
    LabelStruct(upperOnly, wxT("B")).WriteToTextFile(extended, LabelFileFormat::PlainText, 1);
    EXPECT_EQ(LinesOf(extended),
        (std::vector<std::string> { "1.000000\t2.000000\tA", "\\\t100.000000\t500.000000", "3.000000\t3.000000\tB",
            "\\\t-1.000000\t500.000000" }));
}

// Titles must stay inside their line or cue, whatever characters they hold.
TEST(LabelFiles, TitlesWithBreaksStayInTheirLabel)
{
    SelectedRegion region;
    region.SetTimes(1, 2);
    const LabelStruct label(region, wxT("one\ttwo\n\nthree\r\n4\n00:00:09,000 --> 00:00:10,000\n<b>&"));

    wxMemoryText plain;
    label.WriteToTextFile(plain, LabelFileFormat::PlainText, 0);
    ASSERT_EQ(plain.GetLineCount(), 1u);
    EXPECT_EQ(ReadOne(plain, LabelFileFormat::PlainText).title,
        "one two  three  4 00:00:09,000 --> 00:00:10,000 <b>&");

    wxMemoryText subRip;
    label.WriteToTextFile(subRip, LabelFileFormat::SubRip, 0);
    LabelStruct(region, wxT("next")).WriteToTextFile(subRip, LabelFileFormat::SubRip, 1);
    const auto first = ReadOne(subRip, LabelFileFormat::SubRip);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.title, "one\ttwo three 4 00:00:09,000 --> 00:00:10,000 <b>&");
    const auto second = ReadOne(subRip, LabelFileFormat::SubRip, first.next);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.title, "next");
    EXPECT_EQ(second.next, static_cast<int>(subRip.GetLineCount()));

    wxMemoryText webVtt;
    label.WriteToTextFile(webVtt, LabelFileFormat::WebVTT, 0);
    const auto lines = LinesOf(webVtt);
    EXPECT_EQ(lines,
        (std::vector<std::string> { "1", "00:00:01.000 --> 00:00:02.000", "one\ttwo", "three", "4",
            "00:00:09,000 --&gt; 00:00:10,000", "&lt;b&gt;&amp;", "" }));
}

TEST(LabelFiles, FormatFromFileName)
{
    EXPECT_EQ(LabelFileFormatFromFileName(wxT("a.SRT")), LabelFileFormat::SubRip);
    EXPECT_EQ(LabelFileFormatFromFileName(wxT("/x/b.vtt")), LabelFileFormat::WebVTT);
    EXPECT_EQ(LabelFileFormatFromFileName(wxT("c.txt")), LabelFileFormat::PlainText);
    EXPECT_EQ(LabelFileFormatFromFileName(wxT("srt")), LabelFileFormat::PlainText);
}

} // namespace
