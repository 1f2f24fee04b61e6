#pragma once

#include "SelectedRegion.h"

#include <cstdint>

#include <wx/string.h>

class wxTextBuffer;

enum class LabelFileFormat : int {
    PlainText = 0,
    SubRip = 1,
    WebVTT = 2,
};

//! How a time region [r0, r1] lies relative to one label.
enum LabelRegionRelation : int {
    RegionBeforeLabel = 0,
    RegionAfterLabel = 1,
    RegionSurroundsLabel = 2,
    RegionWithinLabel = 3,
    RegionBeginsInLabel = 4,
    RegionEndsInLabel = 5,
};

/*! One label: a time span (equal times for a point), an optional frequency range, a title and an
 identifier unique among the labels made in this process. Copies keep the identifier; every
 label made from a region and a title draws a new one. Main thread only. */
class LabelStruct
{
public:
    //! Thrown by the readers when the lines do not form a label.
    struct BadFormatException
    {
    };

    //! Identifier 0; made only to grow a track's array.
    LabelStruct() = default;
    LabelStruct(const SelectedRegion& region, const wxString& title);
    LabelStruct(const SelectedRegion& region, wxString&& title);
    //! The times are exchanged when given out of order.
    LabelStruct(const SelectedRegion& region, double t0, double t1, const wxString& title);

    //! Advances the process-wide counter and answers its new value.
    static int64_t NextId();

    int64_t GetId() const { return id; }
    void SetId(int64_t newId) { id = newId; }
    bool GetSelected() const { return selected; }
    void SetSelected(bool value) { selected = value; }

    double GetT0() const { return region.Start(); }
    double GetT1() const { return region.End(); }
    double GetDuration() const { return region.Duration(); }

    //! A negative edge sets t0, any other t1; answers whether the times were exchanged.
    bool MoveEdge(int edge, double newTime);
    //! Keeps the duration; a negative edge puts t0 at the time, any other t1.
    void MoveKeepingDuration(int edge, double newTime);

    //! Reads "/GUI/RetainLabels" on every call.
    LabelRegionRelation RegionRelation(double regionT0, double regionT1) const;

    //! Appends the lines of this label; `index` numbers subtitle cues from index + 1.
    void WriteToTextFile(wxTextBuffer& file, LabelFileFormat format, int index) const;
    //! Reads one label from line `index` on and moves `index` past the lines it consumed (at
    //! least one); throws BadFormatException when they do not form a label.
    static LabelStruct ReadFromTextFile(const wxTextBuffer& file, int& index, LabelFileFormat format);

    SelectedRegion region;
    wxString title;

private:
    int64_t id = 0;
    bool selected = false;
};

//! HH:MM:SS,mmm (SubRip) or HH:MM:SS.mmm (WebVTT) with the full hour count, at least two digits.
//! Negative times are written as 0.
wxString FormatCueTime(double seconds, bool webVtt);
//! Seconds of a SubRip cue time; throws LabelStruct::BadFormatException unless the whole text is one.
double ParseCueTime(const wxString& text);
//! SubRip for ".srt", WebVTT for ".vtt", ignoring case; plain text otherwise.
LabelFileFormat LabelFileFormatFromFileName(const wxString& fileName);
