#include "LabelStruct.h"

#include "LabelSettings.h"
#include "NumberDisplay.h"
#include "Prefs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <wx/textbuf.h>

namespace {

double ParseCueTimeRange(const wxChar* begin, const wxChar* end);

// Not synchronised: labels are made on the main thread only.
int64_t gLabelIdCounter = 0;

BoolSetting RetainLabelsSetting { L"/GUI/RetainLabels", false };

constexpr wchar_t Tab = L'\t';

//! The next TAB-separated field from `pos`; runs of TABs are one separator and no field is empty.
wxString NextField(const wxString& line, size_t& pos)
{
    const size_t length = line.length();
    while (pos < length && line[pos] == Tab)
        ++pos;
    const size_t start = pos;
    while (pos < length && line[pos] != Tab)
        ++pos;
    return line.substr(start, pos - start);
}

//! Only finite numbers: an infinite or undefined time would break every later edit.
bool ParseNumber(const wxString& field, double& value)
{
    double parsed = 0;
    if (field.empty() || !NumberDisplay::ParseDouble(field, &parsed) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double ParseNumberOrThrow(const wxString& field)
{
    double value = 0;
    if (!ParseNumber(field, value))
        throw LabelStruct::BadFormatException {};
    return value;
}

bool IsLineBreak(wxUniChar c)
{
    return c == L'\n' || c == L'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

//! A plain-text line holds the whole label: TABs and line breaks in a title would split it.
wxString PlainTextTitle(const wxString& title)
{
    wxString result = title;
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (*it == Tab || IsLineBreak(*it))
            *it = L' ';
    }
    return result;
}

//! WebVTT cue text is markup: these characters would start tags or entities, and "-->" a new cue.
wxString EscapeWebVTT(const wxString& line)
{
    wxString result;
    result.reserve(line.length());
    for (const auto c : line) {
        if (c == L'&')
            result += wxT("&amp;");
        else if (c == L'<')
            result += wxT("&lt;");
        else if (c == L'>')
            result += wxT("&gt;");
        else
            result += c;
    }
    return result;
}

//! The title's lines for a subtitle cue. An empty line would end the cue, so none is written;
//! an empty title still gets its one (empty) title line.
void AddTitleLines(wxTextBuffer& file, const wxString& title, bool webVtt)
{
    bool any = false;
    size_t start = 0;
    const size_t length = title.length();
    while (start <= length) {
        size_t end = start;
        while (end < length && !IsLineBreak(title[end]))
            ++end;
        if (end > start) {
            const wxString line = title.substr(start, end - start);
            file.AddLine(webVtt ? EscapeWebVTT(line) : line);
            any = true;
        }
        start = end + 1;
    }
    if (!any)
        file.AddLine(wxString {});
}

bool IsDecimalInteger(const wxString& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c >= L'0' && c <= L'9'; });
}

LabelStruct ReadPlainText(const wxTextBuffer& file, int& index)
{
    const wxString& line = file.GetLine(static_cast<size_t>(index++));
    size_t pos = 0;
    const double t0 = ParseNumberOrThrow(NextField(line, pos));
    double t1 = t0;
    wxString title = NextField(line, pos);
    if (ParseNumber(title, t1))
        title = NextField(line, pos);

    SelectedRegion region;
    region.SetTimes(t0, t1);

    // Frequencies are on the first of any lines that start with a backslash.
    const int count = static_cast<int>(file.GetLineCount());
    const int frequencyLine = index;
    while (index < count && file.GetLine(static_cast<size_t>(index)).StartsWith(wxT("\\")))
        ++index;
    if (index > frequencyLine) {
        const wxString& frequencies = file.GetLine(static_cast<size_t>(frequencyLine));
        size_t fpos = 0;
        if (NextField(frequencies, fpos) != wxT("\\"))
            throw LabelStruct::BadFormatException {};
        const double f0 = ParseNumberOrThrow(NextField(frequencies, fpos));
        const double f1 = ParseNumberOrThrow(NextField(frequencies, fpos));
        region.SetFrequencies(f0, f1);
    }
    return LabelStruct(region, title);
}

LabelStruct ReadSubRip(const wxTextBuffer& file, int& index)
{
    const int count = static_cast<int>(file.GetLineCount());
    const wxString& number = file.GetLine(static_cast<size_t>(index++));
    if (index + 1 >= count)
        throw LabelStruct::BadFormatException {};
    if (!IsDecimalInteger(number))
        throw LabelStruct::BadFormatException {};

    const wxString& timing = file.GetLine(static_cast<size_t>(index++));
    static const wxString arrow = wxT(" --> ");
    const auto separator = timing.find(arrow);
    if (separator == wxString::npos)
        throw LabelStruct::BadFormatException {};
    const wxChar* text = timing.wx_str();
    const double t0 = ParseCueTimeRange(text, text + separator);
    const double t1 = ParseCueTimeRange(text + separator + arrow.length(), text + timing.length());

    wxString title = file.GetLine(static_cast<size_t>(index++));
    while (index < count && !file.GetLine(static_cast<size_t>(index)).empty()) {
        title += L' ';
        title += file.GetLine(static_cast<size_t>(index++));
    }
    // Past the empty line that ends the cue, or past the end
    ++index;

    SelectedRegion region;
    region.SetTimes(t0, t1);
    return LabelStruct(region, std::move(title));
}

//! Up to this many hour digits are read: more than any label time the engine can hold.
constexpr size_t MaxHourDigits = 12;
// Cue times beyond this are written as this; no label lasts that long.
constexpr double MaxCueSeconds = 1e12;

} // namespace

LabelStruct::LabelStruct(const SelectedRegion& newRegion, const wxString& newTitle)
    : region(newRegion)
    , title(newTitle)
    , id(NextId())
{ }

LabelStruct::LabelStruct(const SelectedRegion& newRegion, wxString&& newTitle)
    : region(newRegion)
    , title(std::move(newTitle))
    , id(NextId())
{ }

LabelStruct::LabelStruct(const SelectedRegion& newRegion, double t0, double t1, const wxString& newTitle)
    : region(newRegion)
    , title(newTitle)
    , id(NextId())
{
    region.SetTimes(t0, t1);
}

int64_t LabelStruct::NextId()
{
    return ++gLabelIdCounter;
}

bool LabelStruct::MoveEdge(int edge, double newTime)
{
    if (edge < 0)
        return region.SetStart(newTime);
    return region.SetEnd(newTime);
}

void LabelStruct::MoveKeepingDuration(int edge, double newTime)
{
    const double duration = region.Duration();
    if (edge < 0)
        region.SetTimes(newTime, newTime + duration);
    else
        region.SetTimes(newTime - duration, newTime);
}

LabelRegionRelation LabelStruct::RegionRelation(double regionT0, double regionT1) const
{
    wxASSERT(regionT0 <= regionT1);
    const bool retainLabels = RetainLabelsSetting.Read();
    const double t0 = region.Start();
    const double t1 = region.End();
    if (retainLabels) {
        if (regionT0 < t0 && regionT1 > t1)
            return RegionSurroundsLabel;
        if (regionT1 < t0)
            return RegionBeforeLabel;
        if (regionT0 > t1)
            return RegionAfterLabel;
        if (regionT0 < t0)
            return RegionEndsInLabel;
        if (regionT1 <= t1)
            return RegionWithinLabel;
        return RegionBeginsInLabel;
    }
    if (regionT0 <= t0 && regionT1 >= t1)
        return RegionSurroundsLabel;
    if (regionT1 <= t0)
        return RegionBeforeLabel;
    if (regionT0 >= t1)
        return RegionAfterLabel;
    if (regionT0 <= t0)
        return RegionEndsInLabel;
    if (regionT1 < t1)
        return RegionWithinLabel;
    return RegionBeginsInLabel;
}

void LabelStruct::WriteToTextFile(wxTextBuffer& file, LabelFileFormat format, int index) const
{
    if (format == LabelFileFormat::PlainText) {
        wxString line = NumberDisplay::Format(region.Start(), 6);
        line += Tab;
        line += NumberDisplay::Format(region.End(), 6);
        line += Tab;
        line += PlainTextTitle(title);
        file.AddLine(line);

        const bool hasFrequency = region.LowFrequency() != SelectedRegion::UndefinedFrequency
            || region.HighFrequency() != SelectedRegion::UndefinedFrequency;
        if (hasFrequency && !LabelStyleChoice.ReadEnum()) {
            wxString frequencies = wxT("\\");
            frequencies += Tab;
            frequencies += NumberDisplay::Format(region.LowFrequency(), 6);
            frequencies += Tab;
            frequencies += NumberDisplay::Format(region.HighFrequency(), 6);
            file.AddLine(frequencies);
        }
        return;
    }

    const bool webVtt = format == LabelFileFormat::WebVTT;
    file.AddLine(wxString(std::to_wstring(index + 1)));
    wxString timing = FormatCueTime(region.Start(), webVtt);
    timing += wxT(" --> ");
    timing += FormatCueTime(region.End(), webVtt);
    file.AddLine(timing);
    AddTitleLines(file, title, webVtt);
    file.AddLine(wxString {});
}

LabelStruct LabelStruct::ReadFromTextFile(const wxTextBuffer& file, int& index, LabelFileFormat format)
{
    switch (format) {
    case LabelFileFormat::PlainText:
        return ReadPlainText(file, index);
    case LabelFileFormat::SubRip:
        return ReadSubRip(file, index);
    case LabelFileFormat::WebVTT:
    default:
        ++index;
        throw BadFormatException {};
    }
}

wxString FormatCueTime(double seconds, bool webVtt)
{
    // NaN fails both comparisons and becomes 0 too
    if (!(seconds > 0))
        seconds = 0;
    seconds = std::min(seconds, MaxCueSeconds);
    const auto total = static_cast<long long>(std::llround(seconds * 1000.0));
    // Written by hand: a label file holds one per cue edge, and printf-style formatting of wide
    // strings costs more than the rest of the export
    wchar_t text[32];
    wchar_t* end = text + std::size(text);
    wchar_t* p = end;
    const auto put = [&p](long long value, int width) {
        for (int i = 0; i < width || value > 0; ++i) {
            *--p = static_cast<wchar_t>(L'0' + value % 10);
            value /= 10;
        }
    };
    put(total % 1000, 3);
    *--p = webVtt ? L'.' : L',';
    put(total / 1000 % 60, 2);
    *--p = L':';
    put(total / 60000 % 60, 2);
    *--p = L':';
    put(total / 3600000, 2);
    return wxString(p, static_cast<size_t>(end - p));
}

namespace {
//! The cue time in [begin, end); throws unless the whole range is one
double ParseCueTimeRange(const wxChar* begin, const wxChar* end)
{
    const wxChar* pos = begin;
    const auto digits = [&](size_t minCount, size_t maxCount) {
        long long value = 0;
        const wxChar* start = pos;
        while (pos < end && static_cast<size_t>(pos - start) < maxCount && *pos >= L'0' && *pos <= L'9') {
            value = value * 10 + static_cast<long long>(*pos - L'0');
            ++pos;
        }
        if (static_cast<size_t>(pos - start) < minCount)
            throw LabelStruct::BadFormatException {};
        return value;
    };
    const auto expect = [&](wxChar c) {
        if (pos >= end || *pos != c)
            throw LabelStruct::BadFormatException {};
        ++pos;
    };
    const long long hours = digits(2, MaxHourDigits);
    expect(L':');
    const long long minutes = digits(2, 2);
    expect(L':');
    const long long wholeSeconds = digits(2, 2);
    expect(L',');
    const long long milliseconds = digits(3, 3);
    if (pos != end || minutes > 59 || wholeSeconds > 59)
        throw LabelStruct::BadFormatException {};
    return static_cast<double>(hours) * 3600.0 + static_cast<double>(minutes) * 60.0
        + static_cast<double>(wholeSeconds) + static_cast<double>(milliseconds) / 1000.0;
}
} // namespace

double ParseCueTime(const wxString& text)
{
    const wxChar* begin = text.wx_str();
    return ParseCueTimeRange(begin, begin + text.length());
}

LabelFileFormat LabelFileFormatFromFileName(const wxString& fileName)
{
    const wxString suffix = fileName.Right(4).Lower();
    if (suffix == wxT(".srt"))
        return LabelFileFormat::SubRip;
    if (suffix == wxT(".vtt"))
        return LabelFileFormat::WebVTT;
    return LabelFileFormat::PlainText;
}
