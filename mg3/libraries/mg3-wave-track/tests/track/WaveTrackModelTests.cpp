// The wave track's model, factory, clip list, settings, appending and its project document.

#include "WaveTrackTestSupport.h"

#include "IniSettings.h"
#include "MarigoldProject.h"
#include "ProjectDocument.h"
#include "ProjectRate.h"
#include "ProjectRateSettings.h"
#include "ProjectTempo.h"
#include "WaveClipChannel.h"

#include <fstream>

namespace {

struct InstallMemoryBlocks
{
    InstallMemoryBlocks()
    {
        // One store for every project, as one project file serves its saves and loads
        static auto shared = MemorySampleBlockFactory::Make();
        SampleBlockFactory::InstallFactoryMaker([](MarigoldProject&) { return shared; });
    }
} installMemoryBlocks;

class WaveTrackModelTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

} // namespace

TEST_F(WaveTrackModelTest, NewTrackAndChannels)
{
    auto track = WaveTrack::Create(factory, int16Sample, 48000);
    EXPECT_EQ(track->ChannelCount(), 1u);
    EXPECT_TRUE(track->HasNoClips());
    EXPECT_EQ(track->GetGain(), 1.0f);
    EXPECT_EQ(track->GetPan(), 0.0f);
    EXPECT_EQ(track->GetRate(), 48000);
    EXPECT_EQ(track->GetSampleFormat(), int16Sample);
    EXPECT_EQ(track->GetOrigin(), 0.0);
    EXPECT_EQ(track->GetStartTime(), 0.0);
    EXPECT_EQ(track->GetEndTime(), 0.0);
    EXPECT_EQ(track->GetChannelType(), AudioGraph::MonoChannel);
    EXPECT_FALSE(track->ChannelAt(1));
    EXPECT_FALSE(track->IntervalAt(0));

    track->CreateRight();
    EXPECT_EQ(track->GetChannelType(), AudioGraph::LeftChannel);
    auto right = track->GetChannel(1);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->GetChannelType(), AudioGraph::RightChannel);
    EXPECT_EQ(right->GetChannelIndex(), 1);
    EXPECT_FALSE(track->ChannelAt(2));
    EXPECT_TRUE(WaveTrack::ClassTypeInfo().IsBaseOf(track->GetTypeInfo()));
    EXPECT_EQ(track->GetTypeInfo().shortName, wxT("wave"));
}

TEST_F(WaveTrackModelTest, InsertingClipsRefusesEmptyOnesAndAppliesTheTempoFirst)
{
    auto track = WaveTrack::Create(factory, floatSample, TestRate);
    std::vector<WaveTrackMessage> messages;
    std::optional<double> tempoSeen;
    auto subscription = track->Subscribe([&](const WaveTrackMessage& message) {
        messages.push_back(message);
        tempoSeen = message.pClip->GetProjectTempo();
    });

    auto empty = MakeClip(factory, { { 0.5f } }, TestRate);
    EXPECT_FALSE(track->InsertClip(empty, true));
    EXPECT_TRUE(messages.empty());
    empty->SetIsPlaceholder(true);
    EXPECT_TRUE(track->InsertClip(empty, true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, WaveTrackMessage::New);

    ApplyProjectTempoChange(*track, 120.0);
    auto clip = MakeClip(factory, { Ramp(10) }, TestRate);
    EXPECT_TRUE(track->InsertClip(clip, false));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].type, WaveTrackMessage::Inserted);
    EXPECT_EQ(tempoSeen, 120.0);
}

TEST_F(WaveTrackModelTest, FactoryMakesTracksAndCopies)
{
    auto project = MarigoldProject::Make();
    ProjectRate::Get(*project).SetRate(22050);
    auto& waveTrackFactory = WaveTrackFactory::Get(*project);
    struct Case
    {
        size_t channels;
        std::vector<size_t> expected;
    };
    for (const auto& [channels, expected] : std::vector<Case> { { 0, {} }, { 1, { 1 } }, { 2, { 2 } }, { 3, { 1, 1, 1 } } }) {
        auto list = waveTrackFactory.Create(channels, int24Sample, 8000);
        std::vector<size_t> counts;
        for (auto track : list->Any<WaveTrack>()) {
            counts.push_back(track->ChannelCount());
            EXPECT_EQ(track->GetRate(), 8000);
            EXPECT_EQ(track->GetSampleFormat(), int24Sample);
        }
        EXPECT_EQ(counts, expected) << channels;
    }
    EXPECT_EQ(waveTrackFactory.CreateMono()->GetRate(), 22050);

    // An empty copy keeps the settings, not the audio, the origin or (when given) the factory
    auto track = MakeTrack(factory, { { 10, { Ramp(100) } } });
    track->SetGain(0.5f);
    track->SetPan(-0.25f);
    track->ConvertToSampleFormat(int16Sample);
    track->MoveTo(10);
    track->SetName(wxT("Take"));
    auto copy = track->EmptyCopy(1);
    EXPECT_EQ(copy->GetGain(), 0.5f);
    EXPECT_EQ(copy->GetPan(), -0.25f);
    EXPECT_EQ(copy->GetSampleFormat(), int16Sample);
    EXPECT_EQ(copy->GetRate(), TestRate);
    EXPECT_EQ(copy->GetOrigin(), 0.0);
    EXPECT_EQ(copy->GetName(), wxT("Take"));
    EXPECT_EQ(copy->GetId(), track->GetId());
    EXPECT_TRUE(copy->HasNoClips());
    EXPECT_EQ(copy->GetSampleBlockFactory(), track->GetSampleBlockFactory());
    auto other = MemorySampleBlockFactory::Make();
    EXPECT_EQ(track->EmptyCopy(2, other)->GetSampleBlockFactory(), other);
    EXPECT_EQ(track->EmptyCopy(2, other)->ChannelCount(), 2u);
}

TEST_F(WaveTrackModelTest, SplittingAndSwappingChannelsKeepTheClipsApart)
{
    auto list = TrackList::CreateTemporary(nullptr);
    auto mono = list->Add(MakeTrack(factory, { { 0, { Ramp(10) } } }));
    EXPECT_EQ(mono->SplitChannels(), std::vector<WaveTrack::Holder> { mono });

    auto track = list->Add(MakeTrack(factory,
        { { 0, { Ramp(10), Ramp(10, 100) } }, { 1, { Ramp(10, 5), Ramp(10, 200) } }, { 2, { Ramp(10), Ramp(10) } } }, 2));
    std::vector<long long> ids;
    for (const auto& clip : track->GetClips())
        ids.push_back(clip->GetId());

    track->SwapChannels();
    EXPECT_EQ(Audible(*track->GetClip(0), 0), Ramp(10, 100));
    track->SwapChannels();

    auto halves = track->SplitChannels();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(list->Size(), 4u);
    for (const auto& half : halves) {
        EXPECT_EQ(half->ChannelCount(), 1u);
        ASSERT_EQ(half->GetClips().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(half->GetClip(i)->ChannelCount(), 1u);
            EXPECT_NE(half->GetClip(i)->GetId(), ids[i]);
        }
    }
    EXPECT_EQ(Audible(*halves[0]->GetClip(1)), Ramp(10, 5));
    EXPECT_EQ(Audible(*halves[1]->GetClip(1)), Ramp(10, 200));
    EXPECT_NE(halves[0]->GetClip(0)->GetId(), halves[1]->GetClip(0)->GetId());
}

TEST_F(WaveTrackModelTest, ClipLookupByTimeAndName)
{
    // Clips [0, 1) and [2, 3), and a later inserted one overlapping the first
    auto track = MakeTrack(factory, { { 0, { Ramp(1000) } }, { 2, { Ramp(1000) } }, { 0.5, { Ramp(100) } } });
    const auto& clips = track->GetClips();
    struct Case
    {
        double t;
        int clipAt; // index, -1 none
        bool splits;
    };
    for (const auto& [t, clipAt, splits] : std::vector<Case> {
             { 0.0, 0, false }, { 0.55, 0, true }, { 1.0, -1, false }, { 1.5, -1, false }, { 2.0, 1, false }, { 3.0, -1, false } }) {
        auto clip = track->GetClipAtTime(t);
        EXPECT_EQ(clip, clipAt < 0 ? nullptr : clips[size_t(clipAt)]) << t;
        EXPECT_EQ(track->SplitsAnyClipAt(t), splits) << t;
    }
    EXPECT_TRUE(track->IsEmpty(2.5, 2.4));
    EXPECT_FALSE(track->IsEmpty(2.5, 2.5));
    EXPECT_TRUE(track->IsEmpty(1.2, 1.8));
    EXPECT_EQ(track->GetClipIndex(clips[1].get()), 1u);
    EXPECT_EQ(track->GetClipIndex(nullptr), 3u);

    EXPECT_EQ(track->GetAdjacentClip(*clips[0], PlaybackDirection::forward), clips[2]);
    EXPECT_EQ(track->GetAdjacentClip(*clips[2], PlaybackDirection::backward), clips[0]);
    EXPECT_EQ(track->GetAdjacentClip(*clips[1], PlaybackDirection::forward), nullptr);
    EXPECT_EQ(track->GetAdjacentClip(*clips[1], static_cast<PlaybackDirection>(7)), nullptr);

    track->SetName(wxT("Audio"));
    for (const auto& clip : clips)
        clip->SetName({});
    EXPECT_EQ(track->MakeNewClipName(), wxT("Audio.1"));
    clips[0]->SetName(wxT("Audio.1"));
    clips[1]->SetName(wxT("Audio.2"));
    EXPECT_EQ(track->MakeNewClipName(), wxT("Audio.3"));
    EXPECT_EQ(track->MakeClipCopyName(wxT("Take")), wxT("Take"));
    clips[2]->SetName(wxT("Take"));
    EXPECT_EQ(track->MakeClipCopyName(wxT("Take")), wxT("Take.1"));

    // An empty replacement removes the old clip and leaves nothing
    auto old = clips[1];
    track->ReplaceClip(old, MakeClip(factory, { {} }, TestRate));
    EXPECT_EQ(track->GetClips().size(), 2u);
    EXPECT_EQ(track->GetClipIndex(old.get()), 2u);
}

TEST_F(WaveTrackModelTest, RateGainPanAndPosition)
{
    auto track = MakeTrack(factory, { { 2, { Ramp(10) } }, { 3, { Ramp(10) } } });
    for (const auto& [given, stored] : std::vector<std::pair<double, int>> {
             { 0, 1 }, { -5, 1 }, { std::nan(""), 1 }, { 44100.7, 44100 } }) {
        track->SetRate(given);
        EXPECT_EQ(track->GetRate(), stored) << given;
        EXPECT_EQ(track->GetClip(0)->GetRate(), stored) << given;
    }
    track->SetRate(TestRate);

    auto list = TrackList::CreateTemporary(nullptr, track);
    int notes = 0;
    auto subscription = list->Subscribe([&](const TrackListEvent&) { ++notes; });
    track->SetPan(1.5f);
    EXPECT_EQ(track->GetPan(), 1.0f);
    EXPECT_EQ(notes, 1);
    track->SetPan(1.0f);
    EXPECT_EQ(notes, 1);

    struct Case
    {
        float gain, pan, left, right;
    };
    for (const auto& [gain, pan, left, right] : std::vector<Case> { { 2.0f, -0.5f, 2.0f, 1.0f }, { 2.0f, 0.25f, 1.5f, 2.0f } }) {
        track->SetGain(gain);
        track->SetPan(pan);
        EXPECT_FLOAT_EQ(track->GetChannelGain(0), left);
        EXPECT_FLOAT_EQ(track->GetChannelGain(1), right);
        EXPECT_FLOAT_EQ(track->GetChannel(0)->GetChannelGain(1), right);
    }

    track->MoveTo(5);
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 5, 5.01 }, { 6, 6.01 } }));
    track->ShiftBy(6, 1);
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 5, 5.01 }, { 7, 7.01 } }));
    EXPECT_EQ(track->GetOrigin(), 5.0);
    auto bare = WaveTrack::Create(factory, floatSample, TestRate);
    bare->MoveTo(5);
    EXPECT_EQ(bare->GetOrigin(), 5.0);
    bare->MoveTo(0);
    bare->ShiftBy(-1, 3);
    EXPECT_EQ(bare->GetOrigin(), 2.0);

    auto mixed = MakeTrack(factory, { { 0, { Ramp(10) } } }, 1, int24Sample);
    EXPECT_EQ(WaveTrack::Create(factory, floatSample, TestRate)->GetWidestFormat(), int16Sample);
    EXPECT_EQ(mixed->GetWidestFormat(), int24Sample);
}

TEST_F(WaveTrackModelTest, AppendingMakesOneClipAtTheOriginAndFlushes)
{
    auto track = WaveTrack::Create(factory, floatSample, TestRate);
    track->Flush();
    EXPECT_TRUE(track->HasNoClips());
    track->MoveTo(3);
    std::vector<WaveTrackMessage> messages;
    auto subscription = track->Subscribe([&](const WaveTrackMessage& message) { messages.push_back(message); });

    const auto first = Ramp(700);
    const auto second = Ramp(500, 700);
    track->GetChannel(0)->AppendSamples(AsSamples(first), floatSample, first.size());
    track->GetChannel(0)->AppendSamples(AsSamples(second), floatSample, second.size());
    track->Flush();
    ASSERT_EQ(track->GetClips().size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, WaveTrackMessage::New);
    const auto& clip = *track->GetClip(0);
    EXPECT_EQ(clip.GetName(), wxString());
    EXPECT_EQ(clip.GetPlayStartTime(), 3.0);
    EXPECT_EQ(ReadTrack(*track, 3000, 1200), Concat(first, second));
    EXPECT_EQ(track->GetBestBlockSize(0), track->GetMaxBlockSize());
    EXPECT_GT(track->GetMaxBlockSize(), 0u);

    // Copies of one clip: two new ids, one name
    auto a = track->CopyClip(clip, true);
    auto b = track->CopyClip(clip, true);
    EXPECT_NE(a->GetId(), b->GetId());
    EXPECT_NE(a->GetId(), clip.GetId());
    EXPECT_EQ(a->GetName(), b->GetName());
}

// ---------------------------------------------------------------------------------------------
// The project document

namespace {

class WaveTrackDocumentTest : public WaveTrackModelTest
{
protected:
    //! Reads the document into a new project and runs the load-time fix on every track
    std::shared_ptr<MarigoldProject> Load(const std::string& xml, std::vector<std::string>* unhandled = nullptr)
    {
        const auto path = folder / "p.xml";
        std::ofstream(path, std::ios::binary) << xml;
        auto project = MarigoldProject::Make();
        EXPECT_TRUE(testsupport::LoadProjectDocument(*project, path, unhandled));
        Fix(*project);
        return project;
    }

    static void Fix(MarigoldProject& project)
    {
        std::vector<std::shared_ptr<Track>> tracks;
        for (auto track : TrackList::Get(project).Any())
            tracks.push_back(track->shared_from_this());
        // A zipped partner leaves the list: fix only tracks still in it
        for (const auto& track : tracks)
            if (track->GetOwner())
                fixResults.push_back(track->LinkConsistencyFix(true));
    }

    std::string Save(const MarigoldProject& project)
    {
        const auto path = folder / "out.xml";
        testsupport::SaveProjectDocument(project, path);
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }

    static std::string Document(const std::string& tracks)
    {
        return "<?xml version=\"1.0\"?>\n<project>" + tracks + "</project>";
    }

    static std::vector<WaveTrack*> WaveTracks(MarigoldProject& project)
    {
        std::vector<WaveTrack*> result;
        for (auto track : TrackList::Get(project).Any<WaveTrack>())
            result.push_back(track);
        return result;
    }

    testsupport::TempFolder folder;
    static inline std::vector<bool> fixResults;
};

} // namespace

TEST_F(WaveTrackDocumentTest, StereoTracksWithCutLinesRoundTrip)
{
    auto project = MarigoldProject::Make();
    auto& list = TrackList::Get(*project);
    auto stereo = WaveTrackFactory::Get(*project).CreateTrack(2, floatSample, TestRate);
    stereo->SetName(wxT("Duet"));
    auto clip = MakeClip(WaveTrackFactory::Get(*project).GetSampleBlockFactory(), { Ramp(3000), Ramp(3000, 9000) },
        TestRate);
    clip->SetPlayStartTime(1.5);
    clip->SetName(wxT("Verse"));
    stereo->InsertClip(clip, false);
    stereo->ClearAndAddCutLine(2.0, 2.5);
    stereo->SetGain(0.75f);
    stereo->SetPan(-0.5f);
    list.Add(stereo);
    auto mono = WaveTrackFactory::Get(*project).CreateTrack(1, int16Sample, 8000);
    list.Add(mono);
    const auto written = Save(*project);

    auto loaded = Load(written);
    const auto tracks = WaveTracks(*loaded);
    ASSERT_EQ(tracks.size(), 2u);
    const auto& duet = *tracks[0];
    EXPECT_EQ(duet.GetName(), wxT("Duet"));
    EXPECT_EQ(duet.ChannelCount(), 2u);
    EXPECT_EQ(duet.GetGain(), 0.75f);
    EXPECT_EQ(duet.GetPan(), -0.5f);
    ASSERT_EQ(duet.GetClips().size(), 1u);
    const auto& read = *duet.GetClip(0);
    EXPECT_EQ(read.GetName(), wxT("Verse"));
    EXPECT_EQ(read.ChannelCount(), 2u);
    EXPECT_EQ(read.NumCutLines(), 1u);
    EXPECT_TRUE(read.FindCutLine(2.0));
    EXPECT_EQ(ReadTrack(duet, 1500, 2500, 0), ReadTrack(*stereo, 1500, 2500, 0));
    EXPECT_EQ(ReadTrack(duet, 1500, 2500, 1), ReadTrack(*stereo, 1500, 2500, 1));
    EXPECT_EQ(tracks[1]->GetRate(), 8000);
    EXPECT_EQ(tracks[1]->GetSampleFormat(), int16Sample);
    EXPECT_EQ(tracks[1]->GetLegacyRate(), 0);
    // What was read writes back the same
    EXPECT_EQ(Save(*loaded), written);
}

TEST_F(WaveTrackDocumentTest, AttributesAreCheckedOneByOne)
{
    struct Case
    {
        std::string attrs;
        bool loads;
        int rate;
        float gain, pan;
        sampleFormat format;
    };
    const auto dflt = ReadDefaultSampleFormat();
    for (const auto& c : std::vector<Case> {
             { "rate=\"44100.5\"", true, 44100, 1, 0, dflt },
             { "rate=\"44101.5\"", true, 44102, 1, 0, dflt },
             { "rate=\"0.5\"", false, 0, 1, 0, dflt },
             { "rate=\"2000000\"", false, 0, 1, 0, dflt },
             { "rate=\"abc\"", false, 0, 1, 0, dflt },
             { "rate=\"8000\" pan=\"1.5\" gain=\"5\"", true, 8000, 5, 0, dflt },
             { "rate=\"8000\" gain=\"nan\" pan=\"-1\"", true, 8000, 1, -1, dflt },
             { "rate=\"8000\" gain=\"inf\" offset=\"inf\"", true, 8000, 1, 0, dflt },
             { "rate=\"8000\" sampleformat=\"262145\"", true, 8000, 1, 0, int24Sample },
             { "rate=\"8000\" sampleformat=\"5\"", true, 8000, 1, 0, dflt },
         }) {
        const auto xml = Document("<wavetrack name=\"t\" " + c.attrs + "/>");
        const auto path = folder / "a.xml";
        std::ofstream(path, std::ios::binary) << xml;
        auto project = MarigoldProject::Make();
        testsupport::LoadProjectDocument(*project, path);
        const auto tracks = WaveTracks(*project);
        ASSERT_EQ(tracks.size(), 1u) << c.attrs;
        auto& track = *tracks[0];
        if (!c.loads) {
            // The refused element's track is left for the loader to discard
            EXPECT_EQ(track.GetLegacyRate(), 0) << c.attrs;
            continue;
        }
        EXPECT_EQ(track.GetLegacyRate(), c.rate) << c.attrs;
        track.LinkConsistencyFix(true);
        EXPECT_EQ(track.GetRate(), c.rate) << c.attrs;
        EXPECT_EQ(track.GetGain(), c.gain) << c.attrs;
        EXPECT_EQ(track.GetPan(), c.pan) << c.attrs;
        EXPECT_EQ(track.GetSampleFormat(), c.format) << c.attrs;
    }
    for (const auto& [value, type] : std::vector<std::pair<std::string, Track::LinkType>> {
             { "-1", Track::LinkType::None }, { "7", Track::LinkType::Group }, { "3", Track::LinkType::Aligned } }) {
        auto track = WaveTrack::Create(factory, floatSample, TestRate);
        AttributesList attrs;
        attrs.emplace_back("linked", XMLAttributeValueView(std::string_view(value)));
        EXPECT_TRUE(track->HandleXMLTag("wavetrack", attrs));
        EXPECT_EQ(track->GetLinkType(), type) << value;
    }
}

TEST_F(WaveTrackDocumentTest, LinkedPairsAreJoinedOnlyWhenTheyLineUp)
{
    auto project = MarigoldProject::Make();
    auto& list = TrackList::Get(*project);
    auto blocks = WaveTrackFactory::Get(*project).GetSampleBlockFactory();
    auto stereo = WaveTrackFactory::Get(*project).CreateTrack(2, floatSample, TestRate);
    for (double start : { 0.0, 5.0 }) {
        auto clip = MakeClip(blocks, { Ramp(1000), Ramp(1000, 50) }, TestRate);
        clip->SetPlayStartTime(start);
        stereo->InsertClip(clip, false);
    }
    list.Add(stereo);
    const auto aligned = Save(*project);

    auto joined = Load(aligned);
    ASSERT_EQ(WaveTracks(*joined).size(), 1u);
    EXPECT_EQ(WaveTracks(*joined)[0]->ChannelCount(), 2u);
    EXPECT_EQ(WaveTracks(*joined)[0]->GetClips().size(), 2u);

    // A linked pair whose second clip starts one sample later: two unlinked mono tracks
    auto pair = MarigoldProject::Make();
    for (double start : { 0.0, 0.001 }) {
        auto track = WaveTrackFactory::Get(*pair).CreateTrack(1, floatSample, TestRate);
        auto clip = MakeClip(blocks, { Ramp(1000) }, TestRate);
        clip->SetPlayStartTime(start);
        track->InsertClip(clip, false);
        TrackList::Get(*pair).Add(track);
    }
    auto moved = Save(*pair);
    moved.replace(moved.find("linked=\"0\""), 10, "linked=\"3\"");
    auto apart = Load(moved);
    const auto tracks = WaveTracks(*apart);
    ASSERT_EQ(tracks.size(), 2u);
    for (auto track : tracks) {
        EXPECT_EQ(track->ChannelCount(), 1u);
        EXPECT_EQ(track->GetLinkType(), Track::LinkType::None);
    }

    // A linked last track loads mono and the fix reports it
    fixResults.clear();
    auto last = Load(Document("<wavetrack name=\"x\" linked=\"3\" rate=\"22050\"/>"));
    ASSERT_EQ(WaveTracks(*last).size(), 1u);
    EXPECT_EQ(WaveTracks(*last)[0]->ChannelCount(), 1u);
    EXPECT_EQ(WaveTracks(*last)[0]->GetRate(), 22050);
    EXPECT_EQ(fixResults, std::vector<bool> { false });
}

TEST_F(WaveTrackDocumentTest, OldStyleChildrenAndUnknownOnesLoad)
{
    std::vector<std::string> unhandled;
    auto project = Load(Document("<wavetrack name=\"old\" rate=\"1000\" offset=\"2.5\">"
                                 "<sequence maxsamples=\"1000\" sampleformat=\"262159\" numsamples=\"0\"/>"
                                 "<envelope numpoints=\"0\"/><gizmo a=\"1\"><b/></gizmo></wavetrack>"),
        &unhandled);
    const auto tracks = WaveTracks(*project);
    ASSERT_EQ(tracks.size(), 1u);
    ASSERT_EQ(tracks[0]->GetClips().size(), 1u);
    EXPECT_EQ(tracks[0]->GetClip(0)->GetSequenceStartTime(), 2.5);
}
