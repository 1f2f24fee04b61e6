#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "AudioIOStreamOptions.h"
#include "MarigoldProject.h"
#include "Mix.h"
#include "ProjectAudioIO.h"
#include "ViewInfo.h"

#include "mg3audio/internal/defaultplaybackpolicy.h"

using namespace mg::mg3audio;

namespace {
constexpr double Rate = 48000;
constexpr double TrackEnd = 10;

// A stream as the audio I/O prepares it, the play head placed where the last fill left it.
struct Stream
{
    Stream(double t0, double t1, bool looping, double loopEnd, double lastTime, bool variableSpeed = false,
        std::optional<double> start = {})
        : policy(*project, TrackEnd, loopEnd, start ? start : std::optional<double>(t0), looping, variableSpeed)
    {
        schedule.Prepare(t0, t1, AudioIOStartStreamOptions {}, nullptr);
        policy.Initialize(schedule, Rate);
        placeHead(lastTime);
    }

    void placeHead(double time)
    {
        schedule.mTimeQueue.SetLastTime(time);
        schedule.SetTrackTime(time);
        schedule.SetRealTimeFor(time);
    }

    //! One fill of 480 frames: slice, then the mixers' update
    bool fill()
    {
        policy.NextSlice(schedule, 480);
        return policy.RepositionMixers(schedule, mixers, 480, 0);
    }

    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    PlaybackSchedule schedule;
    DefaultPlaybackPolicy policy;
    std::vector<std::unique_ptr<Mixer>> mixers;
};

struct UpdateCase
{
    const char* name;
    double t0, t1;
    bool looping;
    double lastTime;
    LoopMessage message;
    double expectT0, expectT1;
    bool expectLooping, expectStop, expectWrap;
};
} // namespace

TEST(DefaultPlaybackPolicy, LoopMessagesTakeEffectAtTheNextFill)
{
    const UpdateCase cases[] = {
        { "unchanged loop keeps playing", 1, 4, true, 2, { 1, 1, 4, true }, 1, 4, true, false, false },
        { "looping off extends to the tracks' end without a wrap", 1, 4, true, 2, { 1, 1, 4, false }, 1, TrackEnd,
            false, false, false },
        { "empty region disables looping", 1, 4, true, 2, { 1, 3, 3, true }, 1, TrackEnd, false, false, false },
        { "reversed empty region disables looping", 1, 4, true, 2, { 1, 3, 2, true }, 1, TrackEnd, false, false,
            false },
        { "looping on around the head", 0, TrackEnd, false, 2, { 1, 1, 4, true }, 1, 4, true, false, false },
        { "loop end moved", 1, 4, true, 2, { 1, 1, 6, true }, 1, 6, true, false, false },
        { "loop start moved", 1, 4, true, 2, { 1, 0.5, 4, true }, 0.5, 4, true, false, false },
        { "head past the loop end plays on plainly", 1, 4, true, 5, { 1, 1, 4, true }, 1, 4, false, true, false },
        { "plain playback with nothing new ends its fill loop", 0, TrackEnd, false, 2, { 1, 0, 4, false }, 0,
            TrackEnd, false, true, false },
        { "loop end reached wraps to the start", 1, 4, true, 4, { 1, 1, 4, true }, 1, 4, true, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(c.t0, c.t1, c.looping, 4, c.lastTime);
        stream.policy.PostLoopMessage(c.message);
        EXPECT_EQ(stream.fill(), c.expectStop);
        EXPECT_DOUBLE_EQ(stream.schedule.mT0, c.expectT0);
        EXPECT_DOUBLE_EQ(stream.schedule.mT1, c.expectT1);
        EXPECT_EQ(stream.policy.IsLooping(stream.schedule), c.expectLooping);
        EXPECT_EQ(stream.schedule.mWarpedTime == 0.0, c.expectWrap);
    }
}

TEST(DefaultPlaybackPolicy, EndsAtTheTracksEndOnlyOutsideTheLoop)
{
    struct Case
    {
        const char* name;
        bool looping;
        double lastTime, time;
        bool done;
    } const cases[] = {
        { "plain, before the end", false, 9.9, 9.9, false },
        { "plain, at the end", false, TrackEnd, TrackEnd, true },
        { "plain, within half a frame of the end", false, 9.99999, TrackEnd - 0.4 / Rate, true },
        { "looping, at the loop end", true, 3.9, 4, false },
        { "looping, head past the loop end", true, 5, TrackEnd, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(c.looping ? 1 : 0, c.looping ? 4 : TrackEnd, c.looping, 4, c.lastTime);
        if (c.looping && c.lastTime > 4) {
            stream.schedule.mT1 = TrackEnd;
        }
        stream.schedule.SetTrackTime(c.time);
        // Frames still queued for output never hold the end back.
        EXPECT_EQ(stream.policy.IsDone(stream.schedule, 4096), c.done);
    }
}

TEST(DefaultPlaybackPolicy, SeeksStayInsideTheLoopOnceThereAndMoveFreelyOtherwise)
{
    struct Case
    {
        const char* name;
        bool looping;
        std::optional<double> start;
        double head, offset, expected;
    } const cases[] = {
        { "looping, back past the loop start", true, 1.0, 2, -10, 1 },
        { "looping, forward past the loop end", true, 1.0, 2, 10, 4 },
        { "looping, within the loop", true, 1.0, 2, 0.5, 2.5 },
        { "looping, head before the loop keeps the stream start", true, 0.5, 0.75, -10, 0.5 },
        { "not looping, unclamped", false, 1.0, 2, -10, -8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(1, 4, c.looping, 4, c.head, false, c.start);
        stream.schedule.SetTrackTime(c.head);
        EXPECT_DOUBLE_EQ(stream.policy.ShiftTrackTime(stream.schedule, c.offset), c.expected);
        EXPECT_DOUBLE_EQ(stream.schedule.GetTrackTime(), c.expected);
    }

    // A stream with no start time of its own is not moved by seeks.
    Stream fixed(1, 4, true, 4, 2);
    DefaultPlaybackPolicy noStart(*fixed.project, TrackEnd, 4, std::nullopt, true, false);
    noStart.Initialize(fixed.schedule, Rate);
    fixed.schedule.SetTrackTime(2);
    EXPECT_DOUBLE_EQ(noStart.ShiftTrackTime(fixed.schedule, 1), 2);
}

TEST(DefaultPlaybackPolicy, ALoopShorterThanAFillOvershootsItsEndByAtMost481Frames)
{
    const double loopEnd = 1 + 48 / Rate;
    Stream stream(1, loopEnd, true, loopEnd, 1);
    const PlaybackSlice slice = stream.policy.NextSlice(stream.schedule, 4800);
    EXPECT_EQ(slice.toProduce, 48u);
    EXPECT_GT(slice.frames, slice.toProduce);
    EXPECT_LE(slice.frames - slice.toProduce, 481u);

    // Reaching the loop end continues from the loop start.
    const auto [reached, from] = stream.policy.AdvanceTrackTime(stream.schedule, 1, slice.frames);
    EXPECT_DOUBLE_EQ(reached, loopEnd);
    EXPECT_DOUBLE_EQ(from, 1);
}

TEST(DefaultPlaybackPolicy, PlayRegionAndSpeedChangesArriveThroughTheProject)
{
    struct Case
    {
        const char* name;
        bool variableSpeed;
        double speed, expectedSpeed;
    } const cases[] = {
        { "variable speed follows the project", true, 2, 2 },
        { "fixed speed ignores it", false, 2, 1 },
        { "an unset speed plays at normal speed", true, 0, 1 },
        { "a speed that is not a number plays at normal speed", true, std::nan(""), 1 },
        { "a speed beyond the mixers' range is held at their limit", true, 1000, 32 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(1, 4, true, 4, 2, c.variableSpeed);
        ProjectAudioIO::Get(*stream.project).SetPlaySpeed(c.speed);
        stream.policy.PostLoopMessage({ c.speed, 1, 4, true });
        stream.fill();
        EXPECT_DOUBLE_EQ(stream.policy.WarpOptionsFor(stream.schedule).initialSpeed, c.expectedSpeed);
        const auto [reached, from] = stream.policy.AdvanceTrackTime(stream.schedule, 2, 4800);
        EXPECT_DOUBLE_EQ(reached, 2 + 0.1 * c.expectedSpeed);
    }

    // The main thread's play-region change reaches the filling thread.
    Stream stream(0, TrackEnd, false, 4, 2.5);
    auto& region = ViewInfo::Get(*stream.project).playRegion;
    region.SetActive(true);
    region.SetTimes(3, 2);
    stream.fill();
    EXPECT_TRUE(stream.policy.IsLooping(stream.schedule));
    EXPECT_DOUBLE_EQ(stream.schedule.mT0, 2);
    EXPECT_DOUBLE_EQ(stream.schedule.mT1, 3);
}
