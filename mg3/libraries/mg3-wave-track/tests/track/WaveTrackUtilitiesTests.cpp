// Cut lines and hidden audio over a whole track, stretching to a neighbour, empty copies,
// the ideal block size, a mono track made stereo, and rendering under a cancellable progress.

#include "WaveTrackTestSupport.h"

#include "MarigoldException.h"
#include "RealtimeEffectList.h"
#include "RecordingBasicUI.h"
#include "TranslatableString.h"
#include "WaveChannelUtilities.h"
#include "WaveTrackUtilities.h"

namespace {

using Spans_t = std::vector<std::pair<double, double>>;

class WaveTrackUtilitiesTest : public ::testing::Test
{
protected:
    std::shared_ptr<FailingSampleBlockFactory> factory = FailingSampleBlockFactory::Make();
};

} // namespace

TEST_F(WaveTrackUtilitiesTest, CutLinesAreFoundWithinATenthOfAMillisecond)
{
    struct Case
    {
        double offset;
        bool found;
    };
    for (const auto& [offset, found] : { Case { 0.0, true }, { 0.00005, true }, { 0.0002, false } }) {
        auto track = MakeTrack(factory, { { 0, { Ramp(3000) } } });
        track->ClearAndAddCutLine(1, 2);
        EXPECT_EQ(WaveTrackUtilities::RemoveCutLine(*track, 1 + offset), found) << offset;
        EXPECT_EQ(track->GetClip(0)->NumCutLines(), found ? 0u : 1u);
    }
}

TEST_F(WaveTrackUtilitiesTest, ExpandingACutLineNeedsRoomOrMovesLaterClips)
{
    // A 1 s cut line in a clip ending 0.5 s before the next clip
    const auto a = Ramp(3000), b = Ramp(500, 7000);
    const auto makeTrack = [&] {
        auto track = MakeTrack(factory, { { 0, { a } }, { 2.5, { b } }, { 4, { b } } });
        track->ClearAndAddCutLine(1, 2);
        return track;
    };

    auto refused = makeTrack();
    const auto before = TakeSnapshot(*refused);
    try {
        WaveTrackUtilities::ExpandCutLine(*refused, 1, nullptr, nullptr, false);
        ADD_FAILURE() << "no refusal";
    } catch (const SimpleMessageBoxException& e) {
        EXPECT_EQ(e.MessageText().translation(), QStringLiteral("There is not enough room available to expand the cut line"));
    }
    EXPECT_EQ(TakeSnapshot(*refused), before);

    auto moved = makeTrack();
    double start = -1, end = -1;
    WaveTrackUtilities::ExpandCutLine(*moved, 1, &start, &end, true);
    EXPECT_DOUBLE_EQ(start, 1);
    EXPECT_DOUBLE_EQ(end, 2);
    EXPECT_EQ(Spans(*moved), (Spans_t { { 0, 3 }, { 3.5, 4 }, { 5, 5.5 } }));
    EXPECT_EQ(Audible(*moved->SortedClipArray()[0]), a);
    EXPECT_EQ(moved->GetClip(0)->NumCutLines(), 0u);

    // No cut line there: nothing happens
    auto none = makeTrack();
    const auto untouched = TakeSnapshot(*none);
    WaveTrackUtilities::ExpandCutLine(*none, 1.5, &start, &end, false);
    EXPECT_EQ(TakeSnapshot(*none), untouched);
}

TEST_F(WaveTrackUtilitiesTest, HiddenAudioAndStretchingToTheNextClip)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(1000) } }, { 3, { Ramp(1000) } } });
    EXPECT_FALSE(WaveTrackUtilities::HasHiddenData(*track));
    EXPECT_FALSE(WaveTrackUtilities::HasHiddenData(*MakeTrack(factory, {})));
    track->GetClip(1)->TrimRight(0.001);
    EXPECT_TRUE(WaveTrackUtilities::HasHiddenData(*track));

    WaveTrackUtilities::ExpandClipTillNextOne(*track, *track->GetClip(0));
    EXPECT_EQ(Spans(*track), (Spans_t { { 0, 3 }, { 3, 3.999 } }));
    EXPECT_DOUBLE_EQ(track->GetClip(0)->GetStretchRatio(), 3.0);
    // The last clip has no neighbour
    const auto last = TakeSnapshot(*track);
    WaveTrackUtilities::ExpandClipTillNextOne(*track, *track->GetClip(1));
    EXPECT_EQ(TakeSnapshot(*track), last);
}

TEST_F(WaveTrackUtilitiesTest, EmptyCopiesAndTheIdealBlockSize)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(100), Ramp(100) } } }, 2, int16Sample);
    auto other = MemorySampleBlockFactory::Make();
    for (const auto mode : { WaveTrack::EffectStates::Shared, WaveTrack::EffectStates::Copied }) {
        const auto copy = track->EmptyCopy(other, mode);
        EXPECT_EQ(copy->NChannels(), 2u);
        EXPECT_EQ(copy->GetRate(), TestRate);
        EXPECT_EQ(copy->GetSampleFormat(), int16Sample);
        EXPECT_TRUE(copy->HasNoClips());
        EXPECT_EQ(copy->GetSampleBlockFactory(), other);
        EXPECT_NE(&RealtimeEffectList::ForGroup(*copy), &RealtimeEffectList::ForGroup(*track));
    }
    EXPECT_EQ(track->EmptyCopy(nullptr, WaveTrack::EffectStates::Shared)->GetSampleBlockFactory(), factory);

    EXPECT_EQ(track->GetIdealBlockSize(), track->GetClip(0)->GetSequence(0)->GetMaxBlockSize());
    auto empty = MakeTrack(factory, {});
    EXPECT_GT(empty->GetIdealBlockSize(), 0u);
    EXPECT_EQ(empty->GetClips().size(), 1u);
}

TEST_F(WaveTrackUtilitiesTest, AMonoTrackMadeStereoCarriesItsChannelTwice)
{
    const auto a = Ramp(500), b = Ramp(300, 900);
    auto track = MakeTrack(factory, { { 0, { a } }, { 1, { b } } });
    track->GetClip(0)->TrimLeft(0.1);
    track->ClearAndAddCutLine(1.1, 1.2);
    const auto before = TakeSnapshot(*track);
    const auto result = track->MonoToStereo();
    EXPECT_EQ(result, track);
    EXPECT_EQ(track->NChannels(), 2u);
    EXPECT_EQ(track->GetOwner(), nullptr);
    const auto after = TakeSnapshot(*track);
    EXPECT_EQ(after.spans, before.spans);
    EXPECT_EQ(after.ids, before.ids);
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.cutLines, before.cutLines);
    ASSERT_EQ(after.samples.size(), 4u);
    EXPECT_EQ(after.samples[0], before.samples[0]);
    EXPECT_EQ(after.samples[1], before.samples[0]);
    EXPECT_EQ(after.samples[2], before.samples[1]);
    EXPECT_EQ(after.samples[3], before.samples[1]);
    for (const auto& clip : track->GetClips()) {
        EXPECT_EQ(clip->ChannelCount(), 2u);
        for (const auto& cutLine : clip->GetCutLines())
            EXPECT_EQ(cutLine->ChannelCount(), 2u);
    }
}

TEST_F(WaveTrackUtilitiesTest, RenderingUnderAProgressDialogThatIsCancelled)
{
    testsupport::RecordingBasicUI ui;
    auto track = MakeTrack(factory, { { 0, { Ramp(3000) } } });
    track->GetClip(0)->StretchBy(1.5);
    const auto before = TakeSnapshot(*track);
    const TranslatableString title("wave-track", "Pre-processing");
    ui.progressAnswers = { BasicUI::ProgressOutcome::Success, BasicUI::ProgressOutcome::Cancelled };
    EXPECT_THROW(RunWithClipRenderingProgress(
                     [&](const std::function<void(double)>& progress) { track->ApplyPitchAndSpeed({}, progress); },
                     title),
        UserException);
    ASSERT_EQ(ui.progressDialogs.size(), 1u);
    EXPECT_EQ(ui.progressDialogs[0].title, "Pre-processing");
    EXPECT_EQ(ui.progressDialogs[0].message, "Rendering Clip");
    EXPECT_EQ(ui.progressReports.size(), 2u);
    EXPECT_EQ(TakeSnapshot(*track), before);

    RunWithClipRenderingProgress(
        [&](const std::function<void(double)>& progress) { track->ApplyPitchAndSpeed({}, progress); }, title);
    EXPECT_FALSE(track->GetClip(0)->HasPitchOrSpeed());
    EXPECT_EQ(ui.progressReports.back().numerator, ui.progressReports.back().denominator);
}
