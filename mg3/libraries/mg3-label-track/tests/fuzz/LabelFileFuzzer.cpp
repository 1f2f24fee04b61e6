// Any bytes as a label file: the first byte picks plain text or SubRip, the rest is decoded as
// a text file is and read into a label track. Whatever was read must then write out and read
// back to the same labels without a failure.

#include "LabelTrack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <wx/convauto.h>
#include <wx/log.h>
#include <wx/textbuf.h>
#include <wx/memtext.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false);
    return 0;
}

namespace {
void AddLines(wxMemoryText& text, const wxString& content)
{
    size_t start = 0;
    const size_t length = content.length();
    for (size_t i = 0; i < length; ++i) {
        const auto c = content[i];
        if (c == L'\n' || c == L'\r') {
            text.AddLine(content.substr(start, i - start));
            if (c == L'\r' && i + 1 < length && content[i + 1] == L'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < length)
        text.AddLine(content.substr(start));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto format = (data[0] & 1) ? LabelFileFormat::SubRip : LabelFileFormat::PlainText;
    wxMemoryText input;
    AddLines(input, wxString(reinterpret_cast<const char*>(data + 1), wxConvAuto(), size - 1));

    auto list = TrackList::Create(nullptr);
    auto track = list->Add(std::make_shared<LabelTrack>());
    track->ReadFromTextFile(input, format);

    wxMemoryText written;
    track->WriteToTextFile(written, format);
    auto again = list->Add(std::make_shared<LabelTrack>());
    again->ReadFromTextFile(written, format);
    if (again->GetNumLabels() != track->GetNumLabels())
        std::abort();
    for (int i = 0; i < track->GetNumLabels(); ++i) {
        double expected = track->GetLabel(i)->GetT0();
        // Subtitle times are whole milliseconds, never negative and bounded
        if (format == LabelFileFormat::SubRip)
            expected = std::clamp(expected, 0.0, 1e12);
        if (std::fabs(again->GetLabel(i)->GetT0() - expected) > 0.001 + 1e-12 * std::fabs(expected))
            std::abort();
    }
    return 0;
}
