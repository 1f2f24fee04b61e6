// A whole project element through a real file: every root attribute and child element of the
// track model written, read back by the registered readers and compared.
#include "LabelTrack.h"
#include "MarigoldProject.h"
#include "ProjectNumericFormats.h"
#include "ProjectRate.h"
#include "ProjectTimeSignature.h"
#include "Tags.h"
#include "TimeTrack.h"
#include "ViewInfo.h"

#include "IniSettings.h"
#include "ProjectDocument.h"
#include "RecordingBasicUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

TEST(ProjectDocument, TrackModelRoundTrip)
{
    testsupport::InstalledIniSettings settings;
    testsupport::RecordingBasicUI ui;
    testsupport::TempFolder folder;

    auto saved = MarigoldProject::Make();
    ProjectRate::Get(*saved).SetRate(48000);
    auto& signature = ProjectTimeSignature::Get(*saved);
    signature.SetTempo(133.5);
    signature.SetUpperTimeSignature(7);
    signature.SetLowerTimeSignature(8);
    auto& formats = ProjectNumericFormats::Get(*saved);
    formats.SetSelectionFormat(wxT("seconds"));
    formats.SetFrequencySelectionFormatName(wxT("Hz"));
    formats.SetBandwidthSelectionFormatName(wxT("octaves"));
    auto& view = ViewInfo::Get(*saved);
    view.selectedRegion.SetTimes(0.5, 9.25);
    view.selectedRegion.SetFrequencies(50, 5000);
    view.vpos = 12;
    view.h = 1.5;
    view.SetZoom(500);
    auto& tags = Tags::Get(*saved);
    tags.SetTag(wxT("TITLE"), wxT("Song"));
    tags.SetTag(wxT("Comments"), wxT("line one\nline two"));

    auto& tracks = TrackList::Get(*saved);
    auto* labels = LabelTrack::Create(tracks, wxT("Verses"));
    labels->AddLabel(SelectedRegion(1, 2), wxT("first"));
    SelectedRegion withFrequencies(3, 4);
    withFrequencies.SetFrequencies(10, 20);
    labels->AddLabel(withFrequencies, wxT("second \"one\""));
    labels->SetSelected(true);
    LabelTrack::Create(tracks, wxT("Empty"));
    auto& timeTrack = TimeTrack::New(*saved);
    timeTrack.GetEnvelope()->InsertOrReplace(2, 1.5);

    const auto path = folder / "project.xml";
    testsupport::SaveProjectDocument(*saved, path);

    auto loaded = MarigoldProject::Make();
    std::vector<std::string> unhandled;
    ASSERT_TRUE(testsupport::LoadProjectDocument(*loaded, path, &unhandled));
    ui.RunPending();
    // The time track's element is skipped on purpose
    EXPECT_EQ(unhandled, std::vector<std::string> { "timetrack" });

    EXPECT_EQ(ProjectRate::Get(*loaded).GetRate(), 48000);
    const auto& readSignature = ProjectTimeSignature::Get(*loaded);
    EXPECT_EQ(readSignature.GetTempo(), 133.5);
    EXPECT_EQ(readSignature.GetUpperTimeSignature(), 7);
    EXPECT_EQ(readSignature.GetLowerTimeSignature(), 8);
    const auto& readFormats = ProjectNumericFormats::Get(*loaded);
    EXPECT_EQ(readFormats.GetSelectionFormat().GET(), wxT("seconds"));
    EXPECT_EQ(readFormats.GetFrequencySelectionFormatName().GET(), wxT("Hz"));
    EXPECT_EQ(readFormats.GetBandwidthSelectionFormatName().GET(), wxT("octaves"));
    const auto& readView = ViewInfo::Get(*loaded);
    EXPECT_EQ(readView.selectedRegion.Region(), view.selectedRegion.Region());
    EXPECT_EQ(readView.vpos, 12);
    EXPECT_EQ(readView.h, 1.5);
    EXPECT_EQ(readView.GetZoom(), 500);
    EXPECT_EQ(Tags::Get(*loaded), tags);

    // Label tracks come back whole; a time track is only noted
    auto readTracks = TrackList::Get(*loaded).Any<LabelTrack>();
    ASSERT_EQ(readTracks.size(), 2u);
    const auto* readLabels = *readTracks.begin();
    EXPECT_EQ(readLabels->GetName(), wxT("Verses"));
    EXPECT_TRUE(readLabels->GetSelected());
    ASSERT_EQ(readLabels->GetNumLabels(), labels->GetNumLabels());
    for (int i = 0; i < labels->GetNumLabels(); ++i) {
        EXPECT_EQ(readLabels->GetLabel(i)->region, labels->GetLabel(i)->region);
        EXPECT_EQ(readLabels->GetLabel(i)->title, labels->GetLabel(i)->title);
    }
    EXPECT_EQ(TrackList::Get(*loaded).Size(), 2u);
    EXPECT_TRUE(TimeTrackDetector::Get(*loaded).mDetected);

    // Written again, the document has the same lines; tags follow no defined order
    const auto again = folder / "again.xml";
    TimeTrack::New(*loaded).GetEnvelope()->InsertOrReplace(2, 1.5);
    testsupport::SaveProjectDocument(*loaded, again);
    const auto text = [](const std::string& file) {
        std::ifstream stream(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(text(again), text(path));
}

} // namespace
