// Edits of a wave track over clip layouts: clearing, copying, pasting, silence, reads and writes,
// and edits that fail part-way leaving the track as it was.

#include "WaveTrackTestSupport.h"

#include "Envelope.h"
#include "InconsistencyException.h"

#include <cmath>
#include <limits>

namespace {

using Spans_t = std::vector<std::pair<double, double>>;

class WaveTrackEditTest : public ::testing::Test
{
protected:
    std::shared_ptr<FailingSampleBlockFactory> factory = FailingSampleBlockFactory::Make();
};

} // namespace

TEST_F(WaveTrackEditTest, ClearingOverClipLayouts)
{
    struct Case
    {
        const char* name;
        std::vector<ClipSpec> clips;
        double t0, t1;
        bool addCutLines, split, moveClips;
        Spans_t expected;
        std::vector<size_t> cutLines;
    };
    const auto a = Ramp(3000);
    const std::vector<Case> cases {
        { "no clip", {}, 1, 2, false, false, true, {}, {} },
        { "middle, moving", { { 0, { a } }, { 4, { Ramp(1000) } } }, 1, 2, false, false, true, { { 0, 2 }, { 3, 4 } },
            { 0, 0 } },
        { "middle, not moving", { { 0, { a } }, { 4, { Ramp(1000) } } }, 1, 2, false, false, false,
            { { 0, 2 }, { 4, 5 } }, { 0, 0 } },
        { "split delete", { { 0, { a } } }, 1, 2, false, true, false, { { 0, 1 }, { 2, 3 } }, { 0, 0 } },
        { "cut line", { { 0, { a } } }, 1, 2, true, false, false, { { 0, 2 } }, { 1 } },
        { "cut line refused across clips", { { 0, { a } }, { 3.5, { Ramp(1500) } } }, 2, 4, true, false, false,
            { { 0, 2 }, { 2, 3 } }, { 0, 0 } },
        { "touching the start", { { 1, { Ramp(1000) } } }, 0, 1, false, false, true, { { 0, 1 } }, { 0 } },
        { "covered", { { 1, { Ramp(500) } }, { 3, { Ramp(500) } } }, 0.5, 2, false, false, true, { { 1.5, 2 } }, { 0 } },
        { "stereo", { { 0, { a, Ramp(3000, 7) } } }, 0.5, 1, false, false, true, { { 0, 2.5 } }, { 0 } },
    };
    for (const auto& c : cases) {
        auto track = MakeTrack(factory, c.clips, c.clips.empty() ? 1 : c.clips[0].channels.size());
        const auto before = track->Copy(0, 10, false);
        std::vector<long long> oldIds;
        for (const auto& clip : track->GetClips())
            oldIds.push_back(clip->GetId());
        track->HandleClear(c.t0, c.t1, c.addCutLines, c.split, c.moveClips, false);
        EXPECT_EQ(Spans(*track), c.expected) << c.name;
        std::vector<size_t> cutLines;
        for (const auto& clip : track->SortedClipArray())
            cutLines.push_back(clip->NumCutLines());
        EXPECT_EQ(cutLines, c.cutLines) << c.name;
        // Clips that lost audio are copies: new ids, the old names
        for (const auto& clip : track->GetClips())
            if (clip->IntersectsPlayRegion(c.t0, c.t0)) {
                EXPECT_EQ(std::count(oldIds.begin(), oldIds.end(), clip->GetId()), 0) << c.name;
                EXPECT_FALSE(clip->GetName().empty()) << c.name;
            }
    }

    // Samples: [0, 3) cleared of [1, 2) keeps 0..999 then 2000..2999
    auto track = MakeTrack(factory, { { 0, { a } } });
    track->Clear(1, 2);
    EXPECT_EQ(ReadTrack(*track, 0, 2000), Concat(Slice(a, 0, 1000), Slice(a, 2000, 3000)));
    EXPECT_THROW(track->Clear(2, 1), InconsistencyException);
}

TEST_F(WaveTrackEditTest, ClearingThatFailsLeavesTheTrackAsItWas)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(3000), Ramp(3000, 5) } }, { 4, { Ramp(3000), Ramp(3000, 9) } } }, 2);
    const auto before = TakeSnapshot(*track);
    // The second clip's copy fails to make its blocks
    factory->FailCreateAfter(3);
    EXPECT_THROW(track->Clear(1, 5), SimulatedStorageFailure);
    factory->FailCreateAfter(0);
    EXPECT_EQ(TakeSnapshot(*track), before);
}

TEST_F(WaveTrackEditTest, CopiesForTheClipboardSpanTheSelection)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(2000) } } });
    track->ClearAndAddCutLine(0.5, 0.6);
    const auto id = track->GetClip(0)->GetId();

    auto copy = std::static_pointer_cast<WaveTrack>(track->Copy(1, 3));
    EXPECT_EQ(Spans(*copy), (Spans_t { { 0, 0.9 }, { 0.9, 2 } }));
    EXPECT_EQ(copy->GetEndTime(), 2);
    EXPECT_TRUE(copy->SortedClipArray()[1]->GetIsPlaceholder());
    EXPECT_NE(copy->GetClip(0)->GetId(), id);

    auto duplicate = std::static_pointer_cast<WaveTrack>(track->Copy(0, 3, false));
    ASSERT_EQ(duplicate->GetClips().size(), 1u);
    EXPECT_EQ(duplicate->GetClip(0)->GetId(), id);
    EXPECT_EQ(duplicate->GetClip(0)->NumCutLines(), 1u);

    auto early = MakeTrack(factory, { { 1, { Ramp(1000) } } });
    auto shifted = std::static_pointer_cast<WaveTrack>(early->Copy(0.5, 1.5, false));
    EXPECT_EQ(Spans(*shifted), (Spans_t { { 0.5, 1 } }));
}

TEST_F(WaveTrackEditTest, TrimSplitAndInsertSilence)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(2000) } }, { 3, { Ramp(2000) } } });
    track->Trim(1, 4);
    EXPECT_EQ(Spans(*track), (Spans_t { { 1, 2 }, { 3, 4 } }));
    EXPECT_GT(track->SortedClipArray()[0]->GetTrimLeft(), 0);

    auto splitting = MakeTrack(factory, { { 0, { Ramp(3000) } } });
    EXPECT_EQ(splitting->SplitAt(0), (std::pair<WaveClipHolder, WaveClipHolder> {}));
    EXPECT_EQ(splitting->SplitAt(3), (std::pair<WaveClipHolder, WaveClipHolder> {}));
    auto [left, right] = splitting->SplitAt(1);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(Spans(*splitting), (Spans_t { { 0, 1 }, { 1, 3 } }));
    EXPECT_NE(left->GetId(), right->GetId());

    auto silence = MakeTrack(factory, { { 0, { Ramp(3000) } }, { 4, { Ramp(1000) } } });
    silence->InsertSilence(2, 1);
    EXPECT_EQ(Spans(*silence), (Spans_t { { 0, 4 }, { 5, 6 } }));
    silence->InsertSilence(5, 1);
    EXPECT_EQ(Spans(*silence), (Spans_t { { 0, 4 }, { 5, 6 } }));

    // Lengths that are not finite are refused before anything changes
    const auto before = TakeSnapshot(*silence);
    for (double len : { std::nan(""), std::numeric_limits<double>::infinity(), -1.0 })
        EXPECT_THROW(silence->InsertSilence(1, len), InconsistencyException) << len;
    EXPECT_EQ(TakeSnapshot(*silence), before);
}

TEST_F(WaveTrackEditTest, PastingMovesLaterClipsAndNamesNewOnes)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(4000) } } });
    track->SetName(wxT("Audio"));
    auto source = MakeTrack(factory, { { 0, { Ramp(2000, 9) } } });
    source->GetClip(0)->SetName({});
    track->Paste(1, *source);
    EXPECT_EQ(Spans(*track), (Spans_t { { 0, 1 }, { 1, 3 }, { 3, 6 } }));
    EXPECT_EQ(track->SortedClipArray()[1]->GetName(), wxT("Audio.1"));
    EXPECT_EQ(ReadTrack(*track, 1000, 2000), Ramp(2000, 9));

    // A placeholder is not pasted but its length moves later clips
    auto clipboard = std::static_pointer_cast<WaveTrack>(source->Copy(0, 3));
    auto target = MakeTrack(factory, { { 5, { Ramp(1000) } } });
    target->Paste(1, *clipboard);
    EXPECT_EQ(Spans(*target), (Spans_t { { 1, 3 }, { 8, 9 } }));

    // Audio recorded at another rate is brought to the track's
    auto fast = WaveTrack::Create(factory, floatSample, 2 * TestRate);
    auto clip = MakeClip(factory, { Ramp(2000) }, 2 * TestRate);
    fast->InsertClip(clip, false);
    auto slow = MakeTrack(factory, {});
    slow->Paste(0, *fast);
    EXPECT_EQ(slow->GetClip(0)->GetRate(), TestRate);
}

TEST_F(WaveTrackEditTest, ReadsFillGapsAndRefuseWhatTheyCannotDo)
{
    const auto a = Ramp(1000);
    auto track = MakeTrack(factory, { { 1, { a } } });
    sampleCount within = -1;
    std::vector<float> out(500, -7);
    samplePtr buffers[] = { reinterpret_cast<samplePtr>(out.data()) };
    EXPECT_TRUE(track->ReadSamples(0, 1, buffers, floatSample, 0, 500, false, fillTwo, true, &within));
    EXPECT_EQ(out, std::vector<float>(500, 2.0f));
    EXPECT_EQ(within, 0);

    out.assign(500, -7);
    EXPECT_TRUE(track->ReadSamples(0, 1, buffers, floatSample, 750, 500, false, fillZero, true, &within));
    EXPECT_EQ(out, Concat(std::vector<float>(250, 0.0f), Slice(a, 0, 250)));
    EXPECT_EQ(within, 250);

    // Backwards: [1250, 1500) in reverse
    EXPECT_TRUE(track->ReadSamples(0, 1, buffers, floatSample, 1500, 250, true, fillZero, true, &within));
    auto expected = Slice(a, 250, 500);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Slice(out, 0, 250), expected);

    // The value 2.0 has no 16-bit form: the read is refused and the buffer untouched
    std::vector<short> shorts(500, 123);
    samplePtr shortBuffers[] = { reinterpret_cast<samplePtr>(shorts.data()) };
    EXPECT_FALSE(track->ReadSamples(0, 1, shortBuffers, int16Sample, 0, 500, false, fillTwo, true, nullptr));
    EXPECT_EQ(shorts, std::vector<short>(500, 123));

    // A stretched clip is played through the stretching sequence, not read here
    track->GetClip(0)->StretchBy(2);
    EXPECT_FALSE(track->ReadSamples(0, 1, buffers, floatSample, 800, 500, false, fillZero, true, nullptr));

    // One buffer through a channel, whatever is asked
    auto stereo = MakeTrack(factory, { { 0, { a, Ramp(1000, 50) } } }, 2);
    std::vector<float> one(10), two(10, -1), three(10, -1);
    samplePtr three_[] = { reinterpret_cast<samplePtr>(one.data()), reinterpret_cast<samplePtr>(two.data()),
        reinterpret_cast<samplePtr>(three.data()) };
    EXPECT_TRUE(stereo->GetChannel(1)->ReadSamples(0, 3, three_, floatSample, 0, 10, false));
    EXPECT_EQ(one, Ramp(10, 50));
    EXPECT_EQ(two, std::vector<float>(10, -1));
}

TEST_F(WaveTrackEditTest, EnvelopeValuesForwardAndBackward)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(100) } } });
    track->GetClip(0)->GetEnvelope().InsertOrReplace(0.0, 0.5);
    // A clip shorter than one sample later in the list gives no values and stops nothing
    auto tiny = MakeClip(factory, { { 0.1f } }, TestRate);
    tiny->SetPlayStartTime(0.2);
    track->InsertClip(tiny, false, true);

    std::vector<double> forward(300), backward(300);
    track->GetEnvelopeValues(forward.data(), forward.size(), 0, false);
    track->GetEnvelopeValues(backward.data(), backward.size(), 0.3, true);
    EXPECT_EQ(forward[0], 0.5);
    EXPECT_EQ(forward[99], 0.5);
    EXPECT_EQ(forward[100], 1.0);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
}

TEST_F(WaveTrackEditTest, ChannelWritesAndViews)
{
    const auto a = Ramp(850);
    auto track = MakeTrack(factory, { { 0.15, { a } } });
    const auto buffer = Ramp(100, 5000);
    EXPECT_TRUE(track->GetChannel(0)->SetSamples(AsSamples(buffer), floatSample, 100, 100));
    EXPECT_EQ(ReadTrack(*track, 150, 50), Slice(buffer, 50, 100));
    EXPECT_EQ(ReadTrack(*track, 200, 10), Slice(a, 50, 60));

    // A range meeting a stretched clip is refused before any clip is written
    auto layout = MakeTrack(factory, { { 0, { Ramp(100) } }, { 0.2, { Ramp(100) } } });
    layout->GetClip(1)->StretchBy(1.5);
    const auto before = TakeSnapshot(*layout);
    const auto wide = Ramp(400, 900);
    EXPECT_FALSE(layout->GetChannel(0)->SetSamples(AsSamples(wide), floatSample, 0, 400));
    EXPECT_EQ(TakeSnapshot(*layout), before);

    // Views: a gap then a clip; no clip at all
    auto views = track->GetChannel(0)->GetSampleView(0.05, 0.2);
    ASSERT_EQ(views.size(), 2u);
    auto none = MakeTrack(factory, {})->GetChannel(0)->GetSampleView(0, 1);
    EXPECT_EQ(none.size(), 1u);
}

TEST_F(WaveTrackEditTest, MixingDownThatIsCancelledLeavesTheTrackAsItWas)
{
    auto track = MakeTrack(factory,
        { { 0, { Ramp(3000), Ramp(3000, 1) } }, { 4, { std::vector<float>(3000, 0.5f), std::vector<float>(3000, 0.5f) } } },
        2);
    const auto before = TakeSnapshot(*track);
    int calls = 0;
    // Cancel inside the second clip, after the first was mixed
    EXPECT_FALSE(track->MixDownToMono({}, [&] { return ++calls > 4; }));
    EXPECT_EQ(TakeSnapshot(*track), before);
    EXPECT_EQ(track->ChannelCount(), 2u);

    EXPECT_TRUE(track->MixDownToMono({}, [] { return false; }));
    EXPECT_EQ(track->ChannelCount(), 1u);
    EXPECT_EQ(ReadTrack(*track, 4000, 3000), std::vector<float>(3000, 0.5f));
    EXPECT_EQ(TakeSnapshot(*track).ids, before.ids);
}
