#pragma once

/*! The time track: one speed envelope over the project timeline (1.0 is normal speed) that the
 mixer takes as the project's playback time warp. A project keeps at most one: pasting a time
 track reuses the one already there. Opening a project never makes one; it only notes in the
 project's TimeTrackDetector that the document held one. Main thread only. */

#include "ClientData.h"
#include "Envelope.h"
#include "Track.h"

#include <memory>
#include <optional>
#include <utility>

class MarigoldProject;

class TimeTrack final : public UniqueChannelTrack<>
{
public:
    static const TrackTypeInfo& ClassTypeInfo();
    //! The same record, for TrackCast
    static const TrackTypeInfo& StaticTypeInfo() { return ClassTypeInfo(); }

    //! Adds a new time track to the project's list
    static TimeTrack& New(MarigoldProject& project);

    TimeTrack();
    //! With a time range, the copy holds that part of the envelope from time 0
    explicit TimeTrack(const TimeTrack& orig, std::optional<std::pair<double, double>> range = std::nullopt);
    ~TimeTrack() override;

    const TrackTypeInfo& GetTypeInfo() const override;
    bool SupportsBasicEditing() const override;
    Holder MakePasteTarget(MarigoldProject& project, TrackList& list) const override;

    Holder Cut(double t0, double t1) override;
    Holder Copy(double t0, double t1, bool forClipboard = true) const override;
    void Clear(double t0, double t1) override;
    //! Another kind of source changes nothing
    void Paste(double t, const Track& src) override;
    void Silence(double t0, double t1) override;
    void InsertSilence(double t, double len) override;
    Holder Clone(bool backup) const override;
    Holder EmptyCopy() const override;
    void WriteXML(XMLWriter& writer) const override;

    void ShiftBy(double t0, double delta) override;
    void MoveTo(double origin) override;
    size_t IntervalCount() const override;
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t index) const override;

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    void HandleXMLEndTag(const std::string_view& tag) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

    BoundedEnvelope* GetEnvelope() { return mEnvelope.get(); }
    const BoundedEnvelope* GetEnvelope() const { return mEnvelope.get(); }

    double GetRangeLower() const;
    double GetRangeUpper() const;
    void SetRangeLower(double lower);
    void SetRangeUpper(double upper);
    bool GetDisplayLog() const { return mDisplayLog; }
    void SetDisplayLog(bool displayLog) { mDisplayLog = displayLog; }
    bool GetInterpolateLog() const;
    void SetInterpolateLog(bool interpolateLog);

    void ResetToDefaults();
    //! Common data, name and display scale; not the envelope or its range
    void CopyTrackSettings(const TimeTrack& other);
    //! A self-check of the envelope's integrals that replaces its points; prints what fails
    void CheckIntegrals();

private:
    //! One sample at the rate of the project owning the list, 44100 Hz elsewhere
    double SampleDuration() const;

    std::unique_ptr<BoundedEnvelope> mEnvelope;
    bool mDisplayLog = false;
    //! Set while reading an element without range attributes: its points are fractions of the range
    bool mRescaleXMLValues = false;
};

//! Whether the project's document held a time track when it was opened
class TimeTrackDetector final : public ClientData::Base
{
public:
    static TimeTrackDetector& Get(MarigoldProject& project);

    bool mDetected = false;
};
