#include "TimeTrack.h"

#include "MarigoldProject.h"
#include "MixerOptions.h"
#include "ProjectRate.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double Forever = std::numeric_limits<double>::max();

const MarigoldProject::AttachedObjects::RegisteredFactory sTimeTrackDetectorKey { [](MarigoldProject&) {
    return std::make_shared<TimeTrackDetector>();
} };

// Only noted: the track-editing model decides what to do with a document's time track
XMLMethodRegistry<MarigoldProject>::ObjectReaderEntry readerEntry { "timetrack",
    [](MarigoldProject& project) -> XMLTagHandler* {
        TimeTrackDetector::Get(project).mDetected = true;
        return nullptr;
    } };

MixerOptions::TimeWarp::DefaultWarp::Scope installTimeWarp { [](const MarigoldProject* project) -> const Envelope* {
    if (!project)
        return nullptr;
    for (const auto track : TrackList::Get(*project).Any<TimeTrack>())
        return track->GetEnvelope();
    return nullptr;
} };

} // namespace

TimeTrackDetector& TimeTrackDetector::Get(MarigoldProject& project)
{
    return project.Get<TimeTrackDetector>(sTimeTrackDetectorKey);
}

const TrackTypeInfo& TimeTrack::ClassTypeInfo()
{
    static const TrackTypeInfo info { { wxT("time"), wxT("time"), TranslatableString("time-track", "Time Track") },
        true, &Track::StaticTypeInfo() };
    return info;
}

TimeTrack& TimeTrack::New(MarigoldProject& project)
{
    auto track = TrackList::Get(project).Add(std::make_shared<TimeTrack>());
    track->AttachedTrackObjects::BuildAll();
    return *track;
}

TimeTrack::TimeTrack()
{
    ResetToDefaults();
}

TimeTrack::TimeTrack(const TimeTrack& orig, std::optional<std::pair<double, double>> range)
    : UniqueChannelTrack<>(orig)
{
    CopyTrackSettings(orig);
    double length = Forever;
    if (range) {
        mEnvelope = std::make_unique<BoundedEnvelope>(*orig.mEnvelope, range->first, range->second);
        length = range->second - range->first;
    } else
        mEnvelope = std::make_unique<BoundedEnvelope>(*orig.mEnvelope);
    SetRangeLower(orig.GetRangeLower());
    SetRangeUpper(orig.GetRangeUpper());
    // A copied range starts at time 0
    mEnvelope->SetTrackLen(length);
    mEnvelope->SetOffset(0);
}

TimeTrack::~TimeTrack() = default;

void TimeTrack::ResetToDefaults()
{
    mEnvelope = std::make_unique<BoundedEnvelope>(true, 0.01, 10.0, 1.0);
    SetRangeLower(0.2);
    SetRangeUpper(2.0);
    mDisplayLog = false;
    mEnvelope->SetTrackLen(Forever);
    mEnvelope->SetOffset(0);
    SetName(TranslatableString("time-track", "Time Track").TranslatedWxString());
}

void TimeTrack::CopyTrackSettings(const TimeTrack& other)
{
    CopyCommonData(other);
    SetName(other.GetName());
    mDisplayLog = other.mDisplayLog;
}

const TrackTypeInfo& TimeTrack::GetTypeInfo() const
{
    return ClassTypeInfo();
}

bool TimeTrack::SupportsBasicEditing() const
{
    return false;
}

double TimeTrack::SampleDuration() const
{
    double rate = 44100.0;
    if (const auto list = GetOwner()) {
        if (const auto project = list->GetOwner())
            rate = ProjectRate::Get(*project).GetRate();
    }
    return 1.0 / rate;
}

Track::Holder TimeTrack::MakePasteTarget(MarigoldProject& project, TrackList& list) const
{
    Holder result;
    for (const auto track : TrackList::Get(project).Any<TimeTrack>()) {
        result = track->shared_from_this();
        break;
    }
    if (!result)
        result = list.Add(std::make_shared<TimeTrack>());
    auto& target = static_cast<TimeTrack&>(*result);
    target.ResetToDefaults();
    target.CopyTrackSettings(*this);
    target.Paste(0.0, *this);
    target.SetRangeLower(GetRangeLower());
    target.SetRangeUpper(GetRangeUpper());
    return result;
}

Track::Holder TimeTrack::Cut(double t0, double t1)
{
    auto result = Copy(t0, t1, false);
    Clear(t0, t1);
    return result;
}

Track::Holder TimeTrack::Copy(double t0, double t1, bool) const
{
    return std::make_shared<TimeTrack>(*this, std::make_pair(t0, t1));
}

void TimeTrack::Clear(double t0, double t1)
{
    mEnvelope->CollapseRegion(t0, t1, SampleDuration());
}

void TimeTrack::Paste(double t, const Track& src)
{
    if (const auto source = TrackCast<const TimeTrack*>(&src))
        mEnvelope->Paste(t, source->mEnvelope.get(), SampleDuration());
}

void TimeTrack::Silence(double, double) { }

void TimeTrack::InsertSilence(double t, double len)
{
    mEnvelope->InsertSpace(t, len);
}

Track::Holder TimeTrack::Clone(bool) const
{
    return std::make_shared<TimeTrack>(*this);
}

Track::Holder TimeTrack::EmptyCopy() const
{
    return {};
}

void TimeTrack::ShiftBy(double, double) { }

void TimeTrack::MoveTo(double) { }

size_t TimeTrack::IntervalCount() const
{
    return 0;
}

std::shared_ptr<WideChannelGroupInterval> TimeTrack::IntervalAt(size_t) const
{
    return {};
}

double TimeTrack::GetRangeLower() const
{
    return mEnvelope->GetRangeLower();
}

double TimeTrack::GetRangeUpper() const
{
    return mEnvelope->GetRangeUpper();
}

void TimeTrack::SetRangeLower(double lower)
{
    mEnvelope->SetRangeLower(lower);
}

void TimeTrack::SetRangeUpper(double upper)
{
    mEnvelope->SetRangeUpper(upper);
}

bool TimeTrack::GetInterpolateLog() const
{
    return mEnvelope->GetExponential();
}

void TimeTrack::SetInterpolateLog(bool interpolateLog)
{
    mEnvelope->SetExponential(interpolateLog);
}

void TimeTrack::WriteXML(XMLWriter& writer) const
{
    writer.StartTag(wxT("timetrack"));
    WriteCommonXMLAttributes(writer);
    writer.WriteAttr(wxT("rangelower"), GetRangeLower(), 12);
    writer.WriteAttr(wxT("rangeupper"), GetRangeUpper(), 12);
    writer.WriteAttr(wxT("displaylog"), GetDisplayLog());
    writer.WriteAttr(wxT("interpolatelog"), GetInterpolateLog());
    mEnvelope->WriteXML(writer);
    writer.EndTag(wxT("timetrack"));
}

bool TimeTrack::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag != "timetrack")
        return false;
    mRescaleXMLValues = true;
    for (const auto& [attr, value] : attrs) {
        if (HandleCommonXMLAttribute(attr, value))
            continue;
        const auto readRange = [&](double current) {
            double number = current;
            // An infinite or undefined bound reads as unreadable
            if (!value.GetDouble(number) || !std::isfinite(number))
                number = current;
            mRescaleXMLValues = false;
            return number;
        };
        int flag = 0;
        if (attr == "rangelower")
            SetRangeLower(readRange(GetRangeLower()));
        else if (attr == "rangeupper")
            SetRangeUpper(readRange(GetRangeUpper()));
        else if (attr == "displaylog" && value.GetInt(flag))
            SetDisplayLog(flag != 0);
        else if (attr == "interpolatelog" && value.GetInt(flag))
            SetInterpolateLog(flag != 0);
    }
    // Older documents store the points as fractions of the display range
    if (mRescaleXMLValues)
        mEnvelope->SetRange(0.0, 1.0);
    return true;
}

void TimeTrack::HandleXMLEndTag(const std::string_view& tag)
{
    if (tag != "timetrack" || !mRescaleXMLValues)
        return;
    mRescaleXMLValues = false;
    mEnvelope->RescaleValues(GetRangeLower(), GetRangeUpper());
    mEnvelope->SetRange(0.01, 10.0);
}

XMLTagHandler* TimeTrack::HandleXMLChild(const std::string_view& tag)
{
    return tag == "envelope" ? mEnvelope.get() : nullptr;
}

void TimeTrack::CheckIntegrals()
{
    mEnvelope->Flatten(0.0);
    mEnvelope->InsertOrReplace(0.0, 0.2);
    mEnvelope->InsertOrReplace(4.999, 0.2);
    mEnvelope->InsertOrReplace(5.001, 1.3);
    mEnvelope->InsertOrReplace(10.0, 1.3);

    const double value1 = mEnvelope->Integral(2.0, 13.0);
    const double expected1 = 11.0;
    const double value2 = mEnvelope->IntegralOfInverse(2.0, 13.0);
    const double expected2 = 21.153846153846153;
    if (std::fabs(value1 - expected1) > 0.01)
        std::printf("TimeTrack:  Integral failed! expected %f got %f\n", expected1, value1);
    if (std::fabs(value2 - expected2) > 0.01)
        std::printf("TimeTrack:  IntegralOfInverse failed! expected %f got %f\n", expected2, value2);
}
