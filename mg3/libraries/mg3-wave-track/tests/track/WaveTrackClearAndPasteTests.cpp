// Replacing a range by other audio as effects and paste do: split lines, names and cut lines kept,
// and a paste that throws after the clear leaving the track as it was.

#include "WaveTrackTestSupport.h"

#include "InconsistencyException.h"
#include "ProjectTempo.h"

namespace {

class WaveTrackClearAndPasteTest : public ::testing::Test
{
protected:
    std::shared_ptr<FailingSampleBlockFactory> factory = FailingSampleBlockFactory::Make();

    WaveTrack::Holder Track(const std::vector<ClipSpec>& clips)
    {
        auto track = MakeTrack(factory, clips);
        ApplyProjectTempoChange(*track, 120);
        return track;
    }
};

} // namespace

TEST_F(WaveTrackClearAndPasteTest, AnEffectsOutputReplacesTheRangeInPlace)
{
    const auto a = Ramp(3000);
    auto track = Track({ { 0, { a } } });
    track->GetClip(0)->SetName(wxT("Take"));
    const auto id = track->GetClip(0)->GetId();
    const auto processed = Ramp(1000, 9000);
    auto source = MakeTrack(factory, { { 0, { processed } } });

    track->ClearAndPaste(1, 2, *source, true, true);
    ASSERT_EQ(track->GetClips().size(), 1u);
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 0, 3 } }));
    EXPECT_EQ(track->GetClip(0)->GetName(), wxT("Take"));
    EXPECT_EQ(track->GetClip(0)->GetId(), id);
    EXPECT_EQ(ReadTrack(*track, 0, 3000), Concat(Concat(Slice(a, 0, 1000), processed), Slice(a, 2000, 3000)));
}

TEST_F(WaveTrackClearAndPasteTest, SplitLinesAndNamesAreKept)
{
    auto track = Track({ { 0, { Ramp(1000) } }, { 1, { Ramp(1000, 5) } } });
    track->GetClip(0)->SetName(wxT("A"));
    track->GetClip(1)->SetName(wxT("B"));
    const auto processed = Ramp(2000, 7000);
    auto source = MakeTrack(factory, { { 0, { processed } } });
    track->ClearAndPaste(0, 2, *source, true, true);
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 0, 1 }, { 1, 2 } }));
    const auto sorted = track->SortedClipArray();
    EXPECT_EQ(sorted[0]->GetName(), wxT("A"));
    EXPECT_EQ(sorted[1]->GetName(), wxT("B"));
    EXPECT_EQ(ReadTrack(*track, 0, 2000), processed);

    auto noTempo = MakeTrack(factory, { { 0, { Ramp(100) } } });
    EXPECT_THROW(noTempo->ClearAndPaste(0, 0.05, *source), InconsistencyException);
}

TEST_F(WaveTrackClearAndPasteTest, APasteThatThrowsAfterTheClearChangesNothing)
{
    auto track = Track({ { 0, { Ramp(3000) } }, { 4, { Ramp(1000, 3) } } });
    std::vector<std::pair<double, double>> spans = Spans(*track);
    std::vector<long long> ids;
    for (const auto& clip : track->SortedClipArray())
        ids.push_back(clip->GetId());
    // At another rate, so that the paste makes blocks when it resamples the source
    auto source = WaveTrack::Create(factory, floatSample, 2 * TestRate);
    source->InsertClip(MakeClip(factory, { Ramp(3000, 9000) }, 2 * TestRate), false);
    // The first block the paste makes fails, after the range was cleared and later clips shifted
    factory->FailCreateAfter(1);
    EXPECT_THROW(track->ClearAndPaste(1, 2, *source, true, true), SimulatedStorageFailure);
    factory->FailCreateAfter(0);
    EXPECT_EQ(Spans(*track), spans);
    std::vector<long long> after;
    for (const auto& clip : track->SortedClipArray())
        after.push_back(clip->GetId());
    EXPECT_EQ(after, ids);
    EXPECT_EQ(ReadTrack(*track, 0, 3000), Ramp(3000));
}
