#include "TimeTrack.h"

#include "IniSettings.h"
#include "LabelTrack.h"
#include "MarigoldProject.h"
#include "MixerOptions.h"
#include "ProjectDocument.h"
#include "ProjectRate.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class TimeTrackTest : public testing::Test
{
protected:
    testsupport::InstalledIniSettings settings;
    testsupport::TempFolder folder;
};

TEST_F(TimeTrackTest, NewTrackDefaults)
{
    const TimeTrack track;
    EXPECT_EQ(track.GetRangeLower(), 0.2);
    EXPECT_EQ(track.GetRangeUpper(), 2.0);
    EXPECT_FALSE(track.GetDisplayLog());
    EXPECT_TRUE(track.GetInterpolateLog());
    EXPECT_EQ(track.GetEnvelope()->GetMinValue(), 0.01);
    EXPECT_EQ(track.GetEnvelope()->GetMaxValue(), 10.0);
    EXPECT_EQ(track.GetEnvelope()->GetDefaultValue(), 1.0);
    EXPECT_EQ(track.GetEnvelope()->GetNumberOfPoints(), 0u);
    EXPECT_EQ(track.GetName(), wxT("Time Track"));
    EXPECT_FALSE(track.SupportsBasicEditing());
    EXPECT_EQ(track.IntervalCount(), 0u);
    EXPECT_EQ(track.EmptyCopy(), nullptr);
}

TEST_F(TimeTrackTest, WritesItsAttributesInOrderThenTheEnvelope)
{
    TimeTrack track;
    track.GetEnvelope()->InsertOrReplace(1, 1.5);
    XMLStringWriter writer;
    track.WriteXML(writer);
    const auto positions = { writer.Find(wxT("name=")), writer.Find(wxT("rangelower=\"0.2")),
        writer.Find(wxT("rangeupper=\"2")), writer.Find(wxT("displaylog=\"0\"")),
        writer.Find(wxT("interpolatelog=\"1\"")), writer.Find(wxT("<envelope numpoints=\"1\"")) };
    int previous = -1;
    for (const int position : positions) {
        EXPECT_GT(position, previous) << writer;
        previous = position;
    }

    TimeTrack restored;
    restored.SetInterpolateLog(false);
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&restored, writer));
    EXPECT_TRUE(restored.GetInterpolateLog());
    ASSERT_EQ(restored.GetEnvelope()->GetNumberOfPoints(), 1u);
    EXPECT_EQ((*restored.GetEnvelope())[0].GetVal(), 1.5);
}

TEST_F(TimeTrackTest, ReadingOlderElementsRescalesTheirPoints)
{
    struct Case
    {
        const char* document;
        bool accepted;
        double pointValue;
        bool displayLog;
    };
    const Case cases[] = {
        // No range: points are fractions of 0.2 .. 2.0
        { "<timetrack><envelope numpoints=\"1\"><controlpoint t=\"1\" val=\"0.5\"/></envelope></timetrack>", true, 1.1,
            false },
        { "<timetrack rangelower=\"0.5\" displaylog=\"yes\"><envelope numpoints=\"1\">"
          "<controlpoint t=\"1\" val=\"0.5\"/></envelope></timetrack>",
            true, 0.5, false },
        { "<timetrack rangeupper=\"x\" displaylog=\"1\"/>", true, -1, true },
        { "<TimeTrack/>", false, -1, false },
    };
    for (const auto& c : cases) {
        TimeTrack track;
        XMLFileReader reader;
        EXPECT_EQ(reader.ParseString(&track, wxString::FromUTF8(c.document)), c.accepted) << c.document;
        EXPECT_EQ(track.GetDisplayLog(), c.displayLog) << c.document;
        EXPECT_EQ(track.GetEnvelope()->GetMinValue(), 0.01) << c.document;
        EXPECT_EQ(track.GetEnvelope()->GetMaxValue(), 10.0) << c.document;
        if (c.pointValue >= 0) {
            ASSERT_EQ(track.GetEnvelope()->GetNumberOfPoints(), 1u) << c.document;
            EXPECT_NEAR((*track.GetEnvelope())[0].GetVal(), c.pointValue, 1e-12) << c.document;
        }
    }
}

TEST_F(TimeTrackTest, OpeningAProjectOnlyNotesATimeTrack)
{
    for (const bool withTimeTrack : { true, false }) {
        const auto path = folder / "project.xml";
        std::ofstream(path) << (withTimeTrack ? "<project><timetrack rangelower=\"1\"><envelope numpoints=\"0\"/>"
                                                "</timetrack></project>"
                                              : "<project/>");
        auto project = MarigoldProject::Make();
        ASSERT_TRUE(testsupport::LoadProjectDocument(*project, path));
        EXPECT_TRUE(TrackList::Get(*project).IsEmpty());
        EXPECT_EQ(TimeTrackDetector::Get(*project).mDetected, withTimeTrack);
    }
}

TEST_F(TimeTrackTest, PasteTargetReusesTheProjectsTimeTrack)
{
    TimeTrack source;
    source.SetRangeLower(0.5);
    source.GetEnvelope()->InsertOrReplace(2, 3);
    source.GetEnvelope()->InsertOrReplace(4, 0.5);
    const auto clip = std::static_pointer_cast<TimeTrack>(source.Copy(1, 5));
    EXPECT_DOUBLE_EQ(clip->GetEnvelope()->GetTrackLen(), 4);
    EXPECT_EQ(clip->GetEnvelope()->GetOffset(), 0);
    EXPECT_EQ(clip->GetRangeLower(), 0.5);

    auto project = MarigoldProject::Make();
    auto destination = TrackList::Create(nullptr);
    const auto added = clip->MakePasteTarget(*project, *destination);
    EXPECT_EQ(destination->Size(), 1u);

    auto& existing = TimeTrack::New(*project);
    existing.GetEnvelope()->InsertOrReplace(7, 7);
    const auto reused = clip->MakePasteTarget(*project, *destination);
    EXPECT_EQ(reused.get(), &existing);
    EXPECT_EQ(destination->Size(), 1u);
    EXPECT_EQ(existing.GetRangeLower(), 0.5);
    // The pasted envelope from time 0; the old point is gone
    EXPECT_NEAR(existing.GetEnvelope()->GetValue(1), 3, 1e-9);
    EXPECT_NEAR(existing.GetEnvelope()->GetValue(3), 0.5, 1e-9);
    EXPECT_NEAR(existing.GetEnvelope()->GetValue(7), 1, 1e-9);
}

TEST_F(TimeTrackTest, ClearUsesTheProjectRateOrElse44100)
{
    // Whether a cut starting this close to 0 gets a point of its own depends on half a sample
    const auto pointsAfterClear = [](TimeTrack& track) {
        track.GetEnvelope()->InsertOrReplace(0, 1);
        track.GetEnvelope()->InsertOrReplace(1, 2);
        track.Clear(1.1e-5, 0.5);
        std::vector<double> times;
        for (size_t i = 0; i < track.GetEnvelope()->GetNumberOfPoints(); ++i)
            times.push_back((*track.GetEnvelope())[i].GetT());
        return times;
    };
    TimeTrack alone;
    auto at44100 = MarigoldProject::Make();
    ProjectRate::Get(*at44100).SetRate(44100);
    auto at96000 = MarigoldProject::Make();
    ProjectRate::Get(*at96000).SetRate(96000);
    const auto alonePoints = pointsAfterClear(alone);
    EXPECT_EQ(pointsAfterClear(TimeTrack::New(*at44100)), alonePoints);
    EXPECT_NE(pointsAfterClear(TimeTrack::New(*at96000)), alonePoints);

    const auto before = alone.GetEnvelope()->GetVersion();
    alone.Silence(0, 1);
    alone.ShiftBy(0, 1);
    alone.MoveTo(3);
    EXPECT_EQ(alone.GetEnvelope()->GetVersion(), before);
}

TEST_F(TimeTrackTest, TracksOfOtherKindsArePastedIntoNeither)
{
    auto list = TrackList::Create(nullptr);
    auto labels = list->Add(std::make_shared<LabelTrack>());
    labels->AddLabel(SelectedRegion(1, 2), wxT("a"));
    auto time = list->Add(std::make_shared<TimeTrack>());
    time->GetEnvelope()->InsertOrReplace(1, 2);
    const auto version = time->GetEnvelope()->GetVersion();

    EXPECT_FALSE(labels->Paste(0, *time, true));
    EXPECT_FALSE(labels->InsertLabelsFrom(0, *time));
    labels->Paste(0, *time);
    time->Paste(0, *labels);
    EXPECT_EQ(labels->GetNumLabels(), 1);
    EXPECT_EQ(labels->GetLabel(0)->GetT0(), 1);
    EXPECT_EQ(time->GetEnvelope()->GetVersion(), version);
}

TEST_F(TimeTrackTest, MixerWarpIsTheFirstTimeTracksEnvelope)
{
    auto project = MarigoldProject::Make();
    LabelTrack::Create(TrackList::Get(*project));
    EXPECT_EQ(MixerOptions::TimeWarp(project.get()).envelope, nullptr);
    EXPECT_EQ(MixerOptions::TimeWarp(static_cast<const MarigoldProject*>(nullptr)).envelope, nullptr);
    auto& first = TimeTrack::New(*project);
    TimeTrack::New(*project);
    EXPECT_EQ(MixerOptions::TimeWarp(project.get()).envelope, first.GetEnvelope());
}

TEST_F(TimeTrackTest, IntegralsSelfCheckPassesSilently)
{
    TimeTrack track;
    testing::internal::CaptureStdout();
    track.CheckIntegrals();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(track.GetEnvelope()->GetNumberOfPoints(), 4u);
}

} // namespace
