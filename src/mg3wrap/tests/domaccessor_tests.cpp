#include "ProjectFileFixture.h"

#include <string>
#include <vector>

#include "LabelTrack.h"
#include "TimeTrack.h"
#include "WaveClip.h"
#include "WaveTrack.h"

#include "mg3wrap/internal/domaccessor.h"
#include "mg3wrap/internal/mg3projectaccessor.h"
#include "mg3wrap/internal/trackcolor.h"
#include "mg3wrap/mg3convert.h"

using namespace mg::mg3;
using mg::trackedit::TrackFormat;
using mg::trackedit::TrackType;

namespace {
class DomAccessorTest : public ProjectFileFixture
{
protected:
    WaveTrack& addWaveTrack(size_t channels = 1, sampleFormat format = floatSample, double rate = 1000)
    {
        auto track = WaveTrackFactory::Get(project).CreateTrack(channels, format, rate);
        return *TrackList::Get(project).Add(track);
    }

    LabelTrack& addLabelTrack() { return *LabelTrack::Create(TrackList::Get(project)); }

    // A clip of `seconds` of audio at the track's rate, starting at `start`.
    WaveClip& addClip(WaveTrack& track, double start, double seconds)
    {
        auto clip = track.CreateClip(start);
        const std::vector<float> samples(static_cast<size_t>(seconds * track.GetRate()), 0.25f);
        std::vector<constSamplePtr> buffers(clip->ChannelCount(), reinterpret_cast<constSamplePtr>(samples.data()));
        clip->Append(buffers.data(), floatSample, samples.size(), 1, floatSample);
        clip->Flush();
        EXPECT_TRUE(track.InsertClip(clip, true));
        return *clip;
    }

    MarigoldProject& project = NewProject();
    // Clips store their samples in the project's file.
    const bool opened = ProjectFileIO::Get(project).OpenProject();
};
} // namespace

TEST_F(DomAccessorTest, TracksConvertByKindWithTheirColourAssignedOnce)
{
    TrackColor::setRotation(0);
    auto& mono = addWaveTrack(1, floatSample, 44100.75);
    TrackColor::Get(mono).setColorIndex(0);
    // Created before its track is converted, a clip without a colour of its own shows none yet.
    const auto earlyClip = DomAccessor::clipFromEngineClip(mono, addClip(mono, 0, 0.01));
    auto& stereo = addWaveTrack(2, int16Sample, 48000);
    auto& labels = addLabelTrack();
    auto& time = *TrackList::Get(project).Add(std::make_shared<TimeTrack>());
    TrackColor::Get(labels).setColorIndex(0);

    EXPECT_EQ(earlyClip.color, 0);
    EXPECT_TRUE(earlyClip.usesTrackColor);

    struct Case
    {
        const char* what;
        ::Track& track;
        TrackType type;
        TrackFormat format;
        int64_t rate;
    };
    const std::vector<Case> cases {
        { "mono float", mono, TrackType::Mono, TrackFormat::Float32, 44100 },
        { "stereo 16-bit", stereo, TrackType::Stereo, TrackFormat::Int16, 48000 },
        { "labels", labels, TrackType::Label, TrackFormat::Undefined, -1 },
        { "time", time, TrackType::Undefined, TrackFormat::Undefined, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto converted = DomAccessor::trackFromEngineTrack(c.track);
        EXPECT_EQ(converted.id, c.track.GetId());
        EXPECT_EQ(converted.title, toString(c.track.GetName()));
        EXPECT_EQ(converted.type, c.type);
        EXPECT_EQ(converted.format, c.format);
        EXPECT_EQ(converted.rate, c.rate);
        EXPECT_FALSE(converted.solo);
        EXPECT_FALSE(converted.mute);
        EXPECT_GE(converted.color, 1);
        EXPECT_EQ(DomAccessor::trackFromEngineTrack(c.track).color, converted.color) << "assigned once";
    }
}

TEST_F(DomAccessorTest, ClipsAndLabelsConvertWithTheirOwnOrTheTracksColour)
{
    auto& track = addWaveTrack(2);
    TrackColor::Get(track).setColorIndex(2);
    auto& own = addClip(track, 0, 0.5);
    own.SetColorIndex(5);
    own.SetName(wxString::FromUTF8("Grüße"));
    auto& plain = addClip(track, 1, 0.25);

    const auto a = DomAccessor::clipFromEngineClip(track, own);
    EXPECT_EQ(a.key, (mg::trackedit::ClipKey { track.GetId(), own.GetId() }));
    EXPECT_EQ(a.title, loom::String::fromStdString("Grüße"));
    EXPECT_EQ(a.color, 5);
    EXPECT_FALSE(a.usesTrackColor);
    EXPECT_EQ(a.groupId, -1);
    EXPECT_TRUE(a.stereo);
    EXPECT_DOUBLE_EQ(a.startTime, 0.0);
    EXPECT_DOUBLE_EQ(a.endTime, 0.5);
    EXPECT_DOUBLE_EQ(a.stretchRatio, 1.0);
    EXPECT_FALSE(a.optimizeForVoice);
    EXPECT_TRUE(a.stretchToMatchTempo);

    const auto b = DomAccessor::clipFromEngineClip(track, plain);
    EXPECT_EQ(b.color, 2);
    EXPECT_TRUE(b.usesTrackColor);

    auto& labels = addLabelTrack();
    TrackColor::Get(labels).setColorIndex(7);
    const int64_t id = labels.AddLabel(SelectedRegion(1.0, 2.0), "verse");
    const auto label = DomAccessor::labelFromEngineLabel(labels, *labels.GetLabelById(id));
    EXPECT_EQ(label.key, (mg::trackedit::LabelKey { labels.GetId(), id }));
    EXPECT_EQ(label.color, 7);
    EXPECT_DOUBLE_EQ(label.startTime, 1.0);
    EXPECT_DOUBLE_EQ(label.endTime, 2.0);
}

TEST_F(DomAccessorTest, LookupsScanInTheEnginesOrder)
{
    EXPECT_EQ(DomAccessor::findTrack(project, 1), nullptr);
    EXPECT_EQ(DomAccessor::focusedTrackId(project), -1);

    auto& labels = addLabelTrack();
    auto& wave = addWaveTrack();
    auto& first = addClip(wave, 0, 1);
    auto& second = addClip(wave, 1, 1);

    EXPECT_EQ(DomAccessor::findTrack(project, wave.GetId()), &wave);
    EXPECT_EQ(DomAccessor::findWaveTrack(project, labels.GetId()), nullptr);
    EXPECT_EQ(DomAccessor::findLabelTrack(project, labels.GetId()), &labels);
    EXPECT_EQ(DomAccessor::findTrackByIndex(project, 0), &labels) << "the index counts every kind";
    EXPECT_EQ(DomAccessor::findTrackByIndex(project, 2), nullptr);
    EXPECT_EQ(DomAccessor::findLabel(nullptr, 1), nullptr);

    struct Case
    {
        double time;
        const WaveClip* clip;
    };
    for (const Case& c : { Case { 0.0, &first }, Case { 0.999, &first }, Case { 1.0, &second }, Case { 2.0, nullptr } }) {
        EXPECT_EQ(DomAccessor::findWaveClipAt(project, wave.GetId(), c.time).get(), c.clip) << c.time;
    }
    EXPECT_EQ(DomAccessor::findWaveClipAt(project, labels.GetId(), 0.5), nullptr);
    EXPECT_EQ(DomAccessor::findWaveClipByIndex(&wave, 1).get(), &second);
    EXPECT_EQ(DomAccessor::findClipIdByIndex(&wave, 0), first.GetId());
    EXPECT_EQ(DomAccessor::findClipIdByIndex(&wave, 2), -1);
    EXPECT_EQ(DomAccessor::findWaveClip(&wave, second.GetId()).get(), &second);
    EXPECT_EQ(DomAccessor::waveClipsAsList(&wave).size(), 2u);
}

TEST_F(DomAccessorTest, SelectionAndFocusStayWithTheEngineObjectsAndTrackFocusWithTheFile)
{
    const auto target = folder / "flags.mgp4";
    auto ctx = std::make_shared<brio::modularity::Context>();
    mg::trackedit::TrackId waveId = -1;
    mg::trackedit::ClipKey clipKey;
    mg::trackedit::LabelKey labelKey;
    {
        Mg3ProjectAccessor accessor(ctx);
        ASSERT_TRUE(accessor.open());
        auto& engine = *static_cast<MarigoldProject*>(accessor.engineProjectPtr());
        auto wave = WaveTrackFactory::Get(engine).CreateTrack(1, floatSample, 1000);
        TrackList::Get(engine).Add(wave);
        auto clip = wave->CreateClip(0);
        std::vector<float> samples(100, 0.5f);
        constSamplePtr buffer = reinterpret_cast<constSamplePtr>(samples.data());
        clip->Append(&buffer, floatSample, samples.size(), 1, floatSample);
        clip->Flush();
        ASSERT_TRUE(wave->InsertClip(clip, true));
        auto* labels = LabelTrack::Create(TrackList::Get(engine));
        waveId = wave->GetId();
        clipKey = { waveId, clip->GetId() };
        labelKey = { labels->GetId(), labels->AddLabel(SelectedRegion(0.0, 1.0), "x") };

        DomAccessor::setTrackFocused(engine, labels->GetId(), true);
        DomAccessor::setTrackFocused(engine, waveId, true);
        EXPECT_EQ(DomAccessor::focusedTrackId(engine), waveId) << "the first in list order";
        DomAccessor::setTrackFocused(engine, labels->GetId(), false);

        DomAccessor::setClipSelected(engine, clipKey, true);
        DomAccessor::setClipSelected(engine, { labels->GetId(), clip->GetId() }, true);
        DomAccessor::setLabelSelected(engine, labelKey, true);
        DomAccessor::setLabelSelected(engine, { waveId, labelKey.itemId }, true);
        EXPECT_EQ(DomAccessor::selectedClips(engine), (mg::trackedit::ClipKeyList { clipKey }));
        EXPECT_EQ(DomAccessor::selectedLabels(engine), (mg::trackedit::LabelKeyList { labelKey }));
        ASSERT_TRUE(accessor.save(target));
        accessor.close();
    }
    Mg3ProjectAccessor reopened(ctx);
    ASSERT_TRUE(reopened.load(target, true));
    auto& engine = *static_cast<MarigoldProject*>(reopened.engineProjectPtr());
    // Ids are handed out anew on loading: the focus is found by position.
    ASSERT_NE(DomAccessor::findTrackByIndex(engine, 0), nullptr);
    EXPECT_EQ(DomAccessor::focusedTrackId(engine), DomAccessor::findTrackByIndex(engine, 0)->GetId());
    auto* wave = dynamic_cast<WaveTrack*>(DomAccessor::findTrackByIndex(engine, 0));
    ASSERT_NE(wave, nullptr);
    DomAccessor::setClipSelected(engine, { wave->GetId(), DomAccessor::findClipIdByIndex(wave, 0) }, true);
    EXPECT_EQ(DomAccessor::selectedClips(engine).size(), 1u);

    DomAccessor::clearAllTracksFocus(engine);
    DomAccessor::clearAllClipsSelection(engine);
    DomAccessor::clearAllLabelsSelection(engine);
    EXPECT_EQ(DomAccessor::focusedTrackId(engine), -1);
    EXPECT_TRUE(DomAccessor::selectedClips(engine).empty());
    EXPECT_TRUE(DomAccessor::selectedLabels(engine).empty());
    reopened.close();
    (void)labelKey;
}
