#pragma once

/*! Label tracks: one channel holding labels in order of their start times.

 Guarantees:
 - `labels` stays ascending by start time, labels with equal starts keeping their relative order,
   except after SetLabel, InsertLabelsFrom (and so Paste) and ShiftBy with a negative delta, which
   leave restoring the order (RestoreTimeOrder) to the caller.
 - Messages go synchronously to every subscriber before the changing call returns; they carry a
   weak pointer to the track, so a track not owned by a shared pointer cannot publish (the
   standard bad-weak-pointer error).
 - Main thread only; nothing is locked. */

#include "LabelStruct.h"
#include "Observer.h"
#include "Track.h"

#include <memory>
#include <optional>
#include <vector>

class TimeWarper;
class wxTextBuffer;

namespace StandardDirs {
struct FileTypeFilter;
}

struct LabelTrackEvent
{
    enum Type : int {
        Added = 0,
        Deleted = 1,
        Reordered = 2,
        SelectionChanged = 3,
    };

    Type type;
    std::weak_ptr<Track> track;
    //! The label's title; empty for SelectionChanged
    wxString title;
    //! -1 for Added and SelectionChanged
    int oldIndex;
    //! -1 for Deleted and SelectionChanged
    int newIndex;
};

class LabelTrack final : public UniqueChannelTrack<>, public Observer::Publisher<LabelTrackEvent>
{
public:
    //! One label as an interval of the track; it reads the label at its index when asked.
    class Interval final : public WideChannelGroupInterval
    {
    public:
        Interval(const LabelTrack& track, size_t index);
        ~Interval() override;

        double Start() const override;
        double End() const override;
        size_t ChannelCount() const override;
        std::shared_ptr<ChannelInterval> ChannelAt(size_t index) const override;

    private:
        const size_t mIndex;
        const std::shared_ptr<const LabelTrack> mTrack;
    };

    static const TrackTypeInfo& StaticTypeInfo();
    static wxString DefaultName();

    //! Named uniquely for the list and added to it
    static LabelTrack* Create(TrackList& list);
    static LabelTrack* Create(TrackList& list, const wxString& name);
    //! Named uniquely for the list, not added
    static std::shared_ptr<LabelTrack> CreateUnattached(TrackList& list);

    static const StandardDirs::FileTypeFilter& SubRipFileType();
    static const StandardDirs::FileTypeFilter& WebVTTFileType();

    LabelTrack();
    //! A copy of the common data only; labels are copied by the callers that want them
    LabelTrack(const LabelTrack& orig);
    ~LabelTrack() override;

    const TrackTypeInfo& GetTypeInfo() const override;
    Holder MakePasteTarget(MarigoldProject& project, TrackList& list) const override;
    //! Publishes SelectionChanged only when the flag changes
    void SetSelected(bool selected) override;

    Holder Cut(double t0, double t1) override;
    Holder Copy(double t0, double t1, bool forClipboard = true) const override;
    void Clear(double t0, double t1) override;
    //! Makes room for the source's span at t, then inserts its labels
    void Paste(double t, const Track& src) override;
    //! False, changing nothing, when the source is not a label track
    bool Paste(double t, const Track& src, bool makeRoom);
    void Silence(double t0, double t1) override;
    void InsertSilence(double t, double len) override;
    Holder Clone(bool backup) const override;
    //! A label track has no empty copy
    Holder EmptyCopy() const override;
    void WriteXML(XMLWriter& writer) const override;

    void ShiftBy(double t0, double delta) override;
    void MoveTo(double origin) override;
    size_t IntervalCount() const override;
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t index) const override;

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

    int GetNumLabels() const { return static_cast<int>(mLabels.size()); }
    //! No range check: callers pass positions below GetNumLabels
    const LabelStruct* GetLabel(int index) const { return &mLabels[static_cast<size_t>(index)]; }
    const std::vector<LabelStruct>& GetLabels() const { return mLabels; }
    const LabelStruct* GetLabelById(int64_t id) const;
    int GetLabelIndexById(int64_t id) const;

    //! Inserts before the first label that does not start earlier; answers the new identifier
    int64_t AddLabel(const SelectedRegion& region, const wxString& title);
    //! Replaces the label at the index (growing the array when needed); no message, no re-sort
    void SetLabel(size_t index, const LabelStruct& label);
    //! An index out of range is refused
    void DeleteLabel(int index);
    void DeleteLabelById(int64_t id);
    //! Stable re-sort by start time, publishing Reordered for every move
    void RestoreTimeOrder();

    //! Replaces the labels by those read; a problem is shown once in a message box. A WebVTT
    //! file is refused and changes nothing.
    void ReadFromTextFile(const wxTextBuffer& file, LabelFileFormat format);
    void WriteToTextFile(wxTextBuffer& file, LabelFileFormat format) const;

    Holder CutLeavingGap(double t0, double t1);
    bool ClearLeavingGap(double t0, double t1);
    //! False for a source that is not a label track
    bool InsertLabelsFrom(double t, const Track& src);
    void ShiftForInsertion(double length, double at);

    void MirrorLabelsInRegion(double b, double e);
    void ApplyWarper(const TimeWarper& warper);
    void StretchLabelsInRegion(double b, double e, double change);
    //! False, changing nothing, for n < 0 or t1 < t0
    bool RepeatRegion(double t0, double t1, int n);
    int NextLabelAfter(const SelectedRegion& region);
    int PreviousLabelBefore(const SelectedRegion& region);
    //! The titles of the labels within [t0, t1], joined with TABs
    wxString JoinTitlesInRegion(double t0, double t1) const;

    //! Scales every label's times by old / new when both tempos are known and positive
    void OnProjectTempoChange(const std::optional<double>& oldTempo, double newTempo);

    //! The span a copy was made from; what a paste makes room for
    double GetClipLength() const { return mClipLength; }

private:
    void PublishEvent(LabelTrackEvent::Type type, const wxString& title, int oldIndex, int newIndex);
    std::shared_ptr<LabelTrack> MakeEmptyCopyOfCommonData() const;

    std::vector<LabelStruct> mLabels;
    double mClipLength = 0.0;
    int mLastFoundLabel = -1;
};
