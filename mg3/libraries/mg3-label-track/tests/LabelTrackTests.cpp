#include "LabelTrack.h"

#include "IniSettings.h"
#include "MarigoldProject.h"
#include "Prefs.h"
#include "ProjectTempo.h"
#include "ProjectDocument.h"
#include "RecordingBasicUI.h"
#include "TimeWarper.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/textbuf.h>
#include <wx/memtext.h>
#include <wx/textfile.h>

namespace {

using Times = std::vector<std::pair<double, double>>;

class LabelTrackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        list = TrackList::Create(nullptr);
        track = list->Add(std::make_shared<LabelTrack>());
        subscription = track->Subscribe([this](const LabelTrackEvent& e) { events.push_back(e); });
    }

    void SetRetain(bool retain) { settings.Store().Write(wxT("/GUI/RetainLabels"), retain); }

    void Fill(const Times& times)
    {
        for (const auto& [t0, t1] : times)
            track->AddLabel(SelectedRegion(t0, t1), wxString::Format(wxT("%g"), t0));
        events.clear();
    }

    Times TimesOf(const LabelTrack& labels) const
    {
        Times result;
        for (const auto& label : labels.GetLabels())
            result.emplace_back(label.GetT0(), label.GetT1());
        return result;
    }
    Times TimesOf() const { return TimesOf(*track); }

    testsupport::InstalledIniSettings settings;
    testsupport::RecordingBasicUI ui;
    std::shared_ptr<TrackList> list;
    std::shared_ptr<LabelTrack> track;
    std::vector<LabelTrackEvent> events;
    Observer::Subscription subscription;
};

TEST_F(LabelTrackTest, RegionRelationUnderBothRetainSettings)
{
    struct Case
    {
        double r0, r1, t0, t1;
        LabelRegionRelation without, with;
    };
    const Case cases[] = {
        { 2, 2, 2, 2, RegionSurroundsLabel, RegionWithinLabel },
        { 1, 5, 2, 4, RegionSurroundsLabel, RegionSurroundsLabel },
        { 2, 4, 2, 4, RegionSurroundsLabel, RegionWithinLabel },
        { 0, 2, 2, 4, RegionBeforeLabel, RegionEndsInLabel },
        { 0, 1, 2, 4, RegionBeforeLabel, RegionBeforeLabel },
        { 4, 6, 2, 4, RegionAfterLabel, RegionBeginsInLabel },
        { 1, 3, 2, 4, RegionEndsInLabel, RegionEndsInLabel },
        { 2.5, 3, 2, 4, RegionWithinLabel, RegionWithinLabel },
        { 3, 5, 2, 4, RegionBeginsInLabel, RegionBeginsInLabel },
    };
    for (const bool retain : { false, true }) {
        SetRetain(retain);
        for (const auto& c : cases) {
            const LabelStruct label(SelectedRegion(c.t0, c.t1), wxT("x"));
            EXPECT_EQ(label.RegionRelation(c.r0, c.r1), retain ? c.with : c.without)
                << retain << " [" << c.r0 << "," << c.r1 << "] on [" << c.t0 << "," << c.t1 << "]";
        }
    }
}

TEST_F(LabelTrackTest, ClearUnderBothRetainSettings)
{
    for (const bool retain : { false, true }) {
        SetRetain(retain);
        track->Clear(0, 1e9);
        Fill({ { 1, 1 }, { 2, 2 }, { 3, 5 }, { 4, 6 }, { 5, 7 } });
        track->Clear(2, 4);
        if (retain) {
            EXPECT_EQ(TimesOf(), (Times { { 1, 1 }, { 2, 2 }, { 2, 3 }, { 2, 4 }, { 3, 5 } }));
            EXPECT_TRUE(events.empty());
        } else {
            EXPECT_EQ(TimesOf(), (Times { { 1, 1 }, { 2, 3 }, { 2, 4 }, { 3, 5 } }));
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].type, LabelTrackEvent::Deleted);
            EXPECT_EQ(events[0].oldIndex, 1);
            EXPECT_EQ(events[0].newIndex, -1);
            EXPECT_EQ(events[0].title, wxT("2"));
            EXPECT_EQ(events[0].track.lock(), track);
        }
    }
}

TEST_F(LabelTrackTest, ShiftForInsertionUnderBothRetainSettings)
{
    for (const bool retain : { false, true }) {
        SetRetain(retain);
        track->Clear(0, 1e9);
        // A new label goes before others with the same start: [5, 6] ends up before [5, 5]
        Fill({ { 4, 6 }, { 5, 5 }, { 5, 6 } });
        track->ShiftForInsertion(2, 5);
        EXPECT_EQ(TimesOf(), retain ? (Times { { 4, 8 }, { 5, 8 }, { 5, 7 } }) : (Times { { 4, 8 }, { 7, 8 }, { 5, 5 } }))
            << retain;
    }
}

TEST_F(LabelTrackTest, SilenceSplitsTrimsAndDeletes)
{
    Fill({ { 0, 10 }, { 1, 2 }, { 8, 12 } });
    const auto firstId = track->GetLabel(0)->GetId();
    track->Silence(4, 9);
    // [0,10] split at the span; [1,2] before it; [8,12] starts in it, keeps its part after
    EXPECT_EQ(TimesOf(), (Times { { 0, 4 }, { 1, 2 }, { 9, 10 }, { 9, 12 } }));
    EXPECT_EQ(track->GetLabel(0)->GetId(), firstId);
    EXPECT_EQ(track->GetLabel(2)->title, wxT("0"));
    EXPECT_NE(track->GetLabel(2)->GetId(), firstId);

    track->Clear(0, 1e9);
    Fill({ { 0, 10 }, { 5, 6 } });
    track->Silence(4, 7);
    EXPECT_EQ(TimesOf(), (Times { { 0, 4 }, { 7, 10 } }));
}

TEST_F(LabelTrackTest, CopyAndPasteMakeRoomForTheCopiedSpan)
{
    Fill({ { 0.5, 0.5 }, { 5, 6 } });
    const auto empty = std::static_pointer_cast<LabelTrack>(track->Copy(1, 3));
    EXPECT_EQ(empty->GetNumLabels(), 0);
    EXPECT_DOUBLE_EQ(empty->GetClipLength(), 2);
    EXPECT_TRUE(track->Paste(1, *empty, true));
    EXPECT_EQ(TimesOf(), (Times { { 0.5, 0.5 }, { 7, 8 } }));

    const auto copy = std::static_pointer_cast<LabelTrack>(track->Copy(6, 9));
    EXPECT_EQ(TimesOf(*copy), (Times { { 1, 2 } }));
    EXPECT_NE(copy->GetLabel(0)->GetId(), track->GetLabel(1)->GetId());
    track->Paste(0, *copy);
    EXPECT_EQ(TimesOf(), (Times { { 1, 2 }, { 3.5, 3.5 }, { 10, 11 } }));
}

TEST_F(LabelTrackTest, ClearingLeavesAGapWhenAsked)
{
    Fill({ { 0, 10 }, { 1, 2 }, { 3, 3 }, { 3, 8 }, { 5, 6 }, { 9, 12 } });
    const auto cut = std::static_pointer_cast<LabelTrack>(track->CutLeavingGap(2.5, 7));
    ASSERT_NE(cut, nullptr);
    // [3, 8] was added before [3, 3], which starts at the same time
    EXPECT_EQ(TimesOf(*cut), (Times { { 0, 4.5 }, { 0.5, 4.5 }, { 0.5, 0.5 }, { 2.5, 3.5 } }));
    // Surrounded labels go, highest position first; the others are trimmed where they stand
    EXPECT_EQ(TimesOf(), (Times { { 0, 5.5 }, { 1, 2 }, { 7, 8 }, { 9, 12 } }));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].oldIndex, 4);
    EXPECT_EQ(events[1].oldIndex, 3);
}

TEST_F(LabelTrackTest, MirrorReordersAndPublishes)
{
    Fill({ { 1, 2 }, { 5, 6 } });
    track->MirrorLabelsInRegion(0, 10);
    EXPECT_EQ(TimesOf(), (Times { { 4, 5 }, { 8, 9 } }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, LabelTrackEvent::Reordered);
    EXPECT_EQ(events[0].oldIndex, 1);
    EXPECT_EQ(events[0].newIndex, 0);
}

TEST_F(LabelTrackTest, TimeMovingEdits)
{
    Fill({ { 1, 2 }, { 3, 4 } });
    // The first change has no old tempo to scale from
    ApplyProjectTempoChange(*track, 120.0);
    EXPECT_EQ(TimesOf(), (Times { { 1, 2 }, { 3, 4 } }));
    ApplyProjectTempoChange(*track, 60.0);
    EXPECT_EQ(TimesOf(), (Times { { 2, 4 }, { 6, 8 } }));
    ApplyProjectTempoChange(*track, 0.0);
    EXPECT_EQ(TimesOf(), (Times { { 2, 4 }, { 6, 8 } }));

    track->ApplyWarper(LinearTimeWarper(0, 3, 2, 4));
    EXPECT_EQ(TimesOf(), (Times { { 4, 5 }, { 6, 7 } }));

    track->StretchLabelsInRegion(4, 5, 2);
    EXPECT_EQ(TimesOf(), (Times { { 4, 6 }, { 7, 8 } }));

    EXPECT_FALSE(track->RepeatRegion(5, 4, 1));
    EXPECT_FALSE(track->RepeatRegion(0, 1, -1));
    EXPECT_TRUE(track->RepeatRegion(2, 6, 2));
    EXPECT_EQ(TimesOf(), (Times { { 4, 6 }, { 8, 10 }, { 12, 14 }, { 15, 16 } }));

    track->MoveTo(0);
    EXPECT_EQ(TimesOf(), (Times { { 0, 2 }, { 4, 6 }, { 8, 10 }, { 11, 12 } }));
    // A negative shift may leave the labels out of order; nothing re-sorts them
    track->ShiftBy(5, -10);
    EXPECT_EQ(TimesOf(), (Times { { 0, 2 }, { 4, 6 }, { -2, 0 }, { 1, 2 } }));
    EXPECT_EQ(track->JoinTitlesInRegion(0, 6), wxT("1\t1\t3"));
}

TEST_F(LabelTrackTest, OrderIdsSelectionAndSearch)
{
    const auto a = track->AddLabel(SelectedRegion(2, 3), wxT("a"));
    const auto b = track->AddLabel(SelectedRegion(2, 2), wxT("b"));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(track->GetLabel(0)->title, wxT("b"));
    EXPECT_EQ(events.back().newIndex, 0);
    track->AddLabel(SelectedRegion(1, 1), wxT("c"));

    EXPECT_EQ(track->NextLabelAfter(SelectedRegion(1, 1)), 1);
    EXPECT_EQ(track->NextLabelAfter(SelectedRegion(2, 2)), 2);
    EXPECT_EQ(track->NextLabelAfter(SelectedRegion(2, 2)), 0);
    EXPECT_EQ(track->PreviousLabelBefore(SelectedRegion(0, 0)), 2);
    EXPECT_EQ(track->PreviousLabelBefore(SelectedRegion(2, 2)), 1);
    EXPECT_EQ(track->PreviousLabelBefore(SelectedRegion(2, 2)), 0);

    events.clear();
    track->SetSelected(true);
    track->SetSelected(true);
    track->SetSelected(false);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, LabelTrackEvent::SelectionChanged);

    const auto clone = std::static_pointer_cast<LabelTrack>(track->Clone(false));
    EXPECT_EQ(TimesOf(*clone), TimesOf());
    EXPECT_NE(clone->GetLabel(0)->GetId(), track->GetLabel(0)->GetId());
    EXPECT_EQ(track->EmptyCopy(), nullptr);
    ASSERT_NE(track->IntervalAt(2), nullptr);
    EXPECT_EQ(track->IntervalAt(2)->Start(), 2);
    EXPECT_EQ(track->IntervalAt(3), nullptr);

    events.clear();
    track->DeleteLabelById(a);
    track->DeleteLabelById(a);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(track->GetLabelIndexById(a), -1);
}

TEST_F(LabelTrackTest, DocumentElementAndDamagedCounts)
{
    Fill({ { 1, 2 }, { 3, 3 } });
    SelectedRegion withFrequencies(4, 5);
    withFrequencies.SetFrequencies(100, 2000);
    track->AddLabel(withFrequencies, wxT("a \"quoted\" <title>\tand tab"));
    track->SetName(wxT("Marks"));
    XMLStringWriter writer;
    track->WriteXML(writer);

    LabelTrack restored;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&restored, writer)) << writer;
    EXPECT_EQ(restored.GetName(), wxT("Marks"));
    ASSERT_EQ(restored.GetNumLabels(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(restored.GetLabel(i)->region, track->GetLabel(i)->region);
        EXPECT_EQ(restored.GetLabel(i)->title, track->GetLabel(i)->title);
    }

    struct Case
    {
        const char* document;
        bool accepted;
        Times times;
    };
    const Case cases[] = {
        { "<labeltrack numlabels=\"-1\"/>", false, { { 9, 9 } } },
        { "<labeltrack numlabels=\"0\"><label t=\"1\"/><label t=\"2\" t1=\"3\"/><label/></labeltrack>", true,
            { { 1, 1 }, { 2, 3 }, { 0, 0 } } },
        { "<labeltrack numlabels=\"1000000000000000000\"><label t=\"1\" t1=\"1e999\" title=\"x\"/></labeltrack>", true,
            { { 1, 1 } } },
        // A count that is not a number clears nothing
        { "<labeltrack numlabels=\"two\"><label t=\"nan\" t1=\"4\"/></labeltrack>", true, { { 9, 9 }, { 0, 4 } } },
    };
    for (const auto& c : cases) {
        auto damaged = list->Add(std::make_shared<LabelTrack>());
        damaged->AddLabel(SelectedRegion(9, 9), wxT("old"));
        wxLogNull quiet;
        XMLFileReader caseReader;
        EXPECT_EQ(caseReader.ParseString(damaged.get(), wxString::FromUTF8(c.document)), c.accepted) << c.document;
        EXPECT_EQ(TimesOf(*damaged), c.times) << c.document;
    }
}

TEST_F(LabelTrackTest, ProjectDocumentReadsLabelTracks)
{
    auto project = MarigoldProject::Make();
    auto* saved = LabelTrack::Create(TrackList::Get(*project));
    saved->AddLabel(SelectedRegion(1, 2), wxT("one"));
    EXPECT_TRUE(saved->GetName().StartsWith(wxT("Labels"))) << saved->GetName();
    testsupport::TempFolder folder;
    testsupport::SaveProjectDocument(*project, folder / "p.xml");

    auto loaded = MarigoldProject::Make();
    std::vector<std::string> unhandled;
    ASSERT_TRUE(testsupport::LoadProjectDocument(*loaded, folder / "p.xml", &unhandled));
    EXPECT_TRUE(unhandled.empty());
    auto tracks = TrackList::Get(*loaded).Any<LabelTrack>();
    ASSERT_EQ(tracks.size(), 1u);
    const auto* read = *tracks.begin();
    EXPECT_EQ(read->GetName(), saved->GetName());
    ASSERT_EQ(read->GetNumLabels(), 1);
    EXPECT_EQ(read->GetLabel(0)->title, wxT("one"));
}

// Label files as other programs leave them: written to disk and opened as text files
class LabelFileTest : public LabelTrackTest
{
protected:
    void ReadFile(const std::string& bytes, LabelFileFormat format)
    {
        const auto path = folder / "labels.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        wxTextFile file;
        ASSERT_TRUE(file.Open(wxString::FromUTF8(path)));
        track->ReadFromTextFile(file, format);
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> result;
        for (const auto& label : track->GetLabels())
            result.push_back(label.title.utf8_string());
        return result;
    }

    testsupport::TempFolder folder;
};

TEST_F(LabelFileTest, EncodingsOfPlainTextAndSubRip)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* what;
        std::string bytes;
        LabelFileFormat format;
    };
    // "Grüße" in UTF-16 little-endian with its byte order mark
    const std::string utf16 { "\xFF\xFE"
                              "1\0\t\0"
                              "2\0\t\0G\0r\0\xFC\0\xDF\0"
                              "e\0\n\0",
        22 };
    const Case cases[] = {
        { "UTF-8", "1\t2\tGr\xC3\xBC\xC3\x9F" "e\n", LabelFileFormat::PlainText },
        { "UTF-8 with BOM", bom + "1\t2\tGr\xC3\xBC\xC3\x9F" "e\r\n", LabelFileFormat::PlainText },
        { "UTF-16 with BOM", utf16, LabelFileFormat::PlainText },
        { "SubRip with BOM", bom + "1\r\n00:00:01,000 --> 00:00:02,000\r\nGr\xC3\xBC\xC3\x9F" "e\r\n\r\n",
            LabelFileFormat::SubRip },
    };
    for (const auto& c : cases) {
        ReadFile(c.bytes, c.format);
        EXPECT_EQ(TimesOf(), (Times { { 1, 2 } })) << c.what;
        EXPECT_EQ(Titles(), std::vector<std::string> { "Gr\xC3\xBC\xC3\x9F" "e" }) << c.what;
        EXPECT_TRUE(ui.messageBoxes.empty()) << c.what;
    }
}

TEST_F(LabelFileTest, DamagedFilesImportWhatIsReadableAndWarnOnce)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        LabelFileFormat format;
        Times times;
        size_t messages;
    };
    const Case cases[] = {
        { "plain text", "3\t4\tlate\n\nx\ty\n\\\t1\t2\n-1\t-2\tneg\n1e999\t1\thuge\n1\t2\tearly\n\\\twhat\t5\n",
            LabelFileFormat::PlainText, { { -2, -1 }, { 3, 4 } }, 1 },
        // Decoded some other way, but every label is there
        { "invalid UTF-8", "1\t2\t\xFF\xFE bad\n5\t6\tok\n", LabelFileFormat::PlainText, { { 1, 2 }, { 5, 6 } },
            0 },
        { "SubRip", "1\n00:00:05,000 --> 00:00:06,000\nA\n\nB\n2\n00:00:01,000 --> 00:00:02,000\nC\n\n3\n"
                    "00:00:03,000 --> 00:00:04,000",
            LabelFileFormat::SubRip, { { 1, 2 }, { 5, 6 } }, 1 },
    };
    for (const auto& c : cases) {
        ui.messageBoxes.clear();
        ReadFile(c.bytes, c.format);
        EXPECT_EQ(TimesOf(), c.times) << c.what;
        ASSERT_EQ(ui.messageBoxes.size(), c.messages) << c.what;
        if (c.messages) {
            EXPECT_EQ(ui.messageBoxes[0].message, "One or more saved labels could not be read.");
            EXPECT_EQ(ui.messageBoxes[0].caption, "Message");
        }
    }
}

TEST_F(LabelFileTest, ReadingReplacesLabelsExceptFromWebVTT)
{
    Fill({ { 7, 8 } });
    ReadFile("WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.000\nA\n", LabelFileFormat::WebVTT);
    EXPECT_EQ(TimesOf(), (Times { { 7, 8 } }));
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].message, "Importing WebVTT files is not currently supported.");

    ReadFile("3\t3\tb\n1\t1\ta\n", LabelFileFormat::PlainText);
    EXPECT_EQ(TimesOf(), (Times { { 1, 1 }, { 3, 3 } }));
    // Read out of order: reordered with a message, but no Added messages
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, LabelTrackEvent::Reordered);
}

TEST_F(LabelFileTest, WebVTTExportAndCuesPastADay)
{
    Fill({ { 1, 2 }, { 3, 4 } });
    wxMemoryText text;
    track->WriteToTextFile(text, LabelFileFormat::WebVTT);
    std::vector<std::string> lines;
    for (size_t i = 0; i < text.GetLineCount(); ++i)
        lines.push_back(text.GetLine(i).utf8_string());
    EXPECT_EQ(lines,
        (std::vector<std::string> { "WEBVTT", "", "1", "00:00:01.000 --> 00:00:02.000", "1", "", "2",
            "00:00:03.000 --> 00:00:04.000", "3", "" }));

    // A cue 25 hours in comes back 25 hours in, not 1
    track->Clear(0, 10);
    track->AddLabel(SelectedRegion(90000, 90001.5), wxT("late"));
    wxMemoryText subRip;
    track->WriteToTextFile(subRip, LabelFileFormat::SubRip);
    EXPECT_EQ(subRip.GetLine(1), wxT("25:00:00,000 --> 25:00:01,500"));
    track->ReadFromTextFile(subRip, LabelFileFormat::SubRip);
    EXPECT_EQ(TimesOf(), (Times { { 90000, 90001.5 } }));
}

} // namespace
