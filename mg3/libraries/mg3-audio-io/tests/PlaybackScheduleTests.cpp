#include <gtest/gtest.h>

#include <cmath>

#include "AudioIOStreamOptions.h"
#include "PlaybackSchedule.h"
#include "ProjectAudioIO.h"
#include "MarigoldProject.h"

namespace {

// A schedule over [t0, t1] whose default policy runs at the rate.
struct Prepared
{
    Prepared(double t0, double t1, double rate, const CaptureSchedule* capture = nullptr)
    {
        schedule.Prepare(t0, t1, AudioIOStartStreamOptions {}, capture);
        schedule.GetPolicy().Initialize(schedule, rate);
    }
    PlaybackSchedule schedule;
};

TEST(PlaybackPolicy, SliceAtTheRegionEndIsFollowedByAtMost481FramesOfSilence)
{
    Prepared prepared(0, 1, 44100);
    auto& schedule = prepared.schedule;
    schedule.mWarpedTime = schedule.mWarpedLength - 0.01;
    const auto slice = schedule.GetPolicy().NextSlice(schedule, 4096);
    EXPECT_EQ(slice.frames, 922u);
    EXPECT_EQ(slice.toProduce, 441u);

    // Once past the silence the slices are empty: the mixing loop ends.
    schedule.GetPolicy().NextSlice(schedule, 4096);
    EXPECT_EQ(schedule.GetPolicy().NextSlice(schedule, 4096).frames, 0u);
}

TEST(PlaybackPolicy, ShiftKeepsTheTimeInsideTheRegion)
{
    struct Case
    {
        double t0, t1, time, offset, expected;
    };
    for (auto c : { Case { 2, 5, 4.9, 1, 5 }, Case { 2, 5, 4.9, -10, 2 }, Case { 2, 5, 3, 0.5, 3.5 },
             // A region that runs backwards keeps its two ends too
             Case { 5, 2, 3, -10, 2 }, Case { 5, 2, 3, 10, 5 } }) {
        Prepared prepared(c.t0, c.t1, 44100);
        prepared.schedule.SetTrackTime(c.time);
        EXPECT_DOUBLE_EQ(prepared.schedule.GetPolicy().ShiftTrackTime(prepared.schedule, c.offset), c.expected)
            << c.t0 << ".." << c.t1 << " from " << c.time << " by " << c.offset;
    }
}

TEST(PlaybackPolicy, DoneOnlyWhenNothingWasOutputAndTheEndIsReached)
{
    Prepared prepared(0, 1, 48000);
    auto& schedule = prepared.schedule;
    auto& policy = schedule.GetPolicy();
    schedule.SetTrackTime(5);
    EXPECT_FALSE(policy.IsDone(schedule, 1));
    EXPECT_TRUE(policy.IsDone(schedule, 0));
    schedule.SetTrackTime(1 - 0.4 / 48000);
    EXPECT_TRUE(policy.IsDone(schedule, 0));
    schedule.SetTrackTime(0.5);
    EXPECT_FALSE(policy.IsDone(schedule, 0));
}

TEST(PlaybackSchedule, RecordingStartsAtThePreRollAndWithoutAnyPolicyTheDefaultServes)
{
    CaptureSchedule capture;
    capture.preRoll = 1;
    capture.latencyCorrection = -0.1;
    Prepared prepared(10, 20, 44100, &capture);
    EXPECT_DOUBLE_EQ(prepared.schedule.mT0, 9);
    EXPECT_DOUBLE_EQ(prepared.schedule.GetTrackTime(), 9);
    EXPECT_DOUBLE_EQ(prepared.schedule.mT1, 20.1);
    EXPECT_DOUBLE_EQ(prepared.schedule.mWarpedLength, 11.1);

    PlaybackSchedule idle;
    EXPECT_EQ(idle.GetPolicy().WakeIntervalMs(idle), 10);
}

// The time queue over a region from 5 s at 44.1 kHz, with the default policy.
class TimeQueue : public ::testing::Test
{
protected:
    TimeQueue()
        : prepared(5, 100, 44100)
    {
        queue().Init(10);
        queue().Prime(5.0);
    }
    PlaybackTimeQueue& queue() { return prepared.schedule.mTimeQueue; }
    void Produce(size_t frames, size_t toProduce) { queue().Producer(prepared.schedule, { frames, toProduce }); }
    Prepared prepared;
};

TEST_F(TimeQueue, RecordsTheTimeAfterEvery480Frames)
{
    Produce(1000, 1000);
    // 40 frames into the third record
    EXPECT_DOUBLE_EQ(queue().Consumer(479, 44100), 5.0);
    EXPECT_DOUBLE_EQ(queue().Consumer(1, 44100), 5.0 + 480 / 44100.0);
    EXPECT_DOUBLE_EQ(queue().Consumer(480, 44100), 5.0 + 960 / 44100.0);
    // Past the producer: the last record, however far the consumer runs
    EXPECT_DOUBLE_EQ(queue().Consumer(5000, 44100), 5.0 + 960 / 44100.0);
    EXPECT_DOUBLE_EQ(queue().Consumer(5000, 44100), 5.0 + 960 / 44100.0);
    // The consumer resumes from where it stood once the producer has gone on
    Produce(440, 440);
    EXPECT_DOUBLE_EQ(queue().Consumer(480, 44100), 5.0 + 1440 / 44100.0);
}

TEST_F(TimeQueue, SilenceAdvancesRecordsWithoutAdvancingTime)
{
    Produce(100, 40);
    EXPECT_DOUBLE_EQ(queue().Consumer(480, 44100), 5.0);
    Produce(1000, 0);
    EXPECT_DOUBLE_EQ(queue().Consumer(480, 44100), 5.0 + 40 / 44100.0);
    EXPECT_DOUBLE_EQ(queue().Consumer(480, 44100), 5.0 + 40 / 44100.0);
}

TEST_F(TimeQueue, AProducerThatOutrunsTheConsumerMovesToALargerNode)
{
    // Records 1 to 8 fill the node of 10 while the consumer is in record 0; the next goes to a
    // fresh node of 20, and the consumer follows every record in order.
    Produce(480 * 30, 480 * 30);
    for (int record = 1; record <= 30; ++record)
        ASSERT_NEAR(queue().Consumer(480, 44100), 5.0 + record * 480 / 44100.0, 1e-9) << record;
}

TEST_F(TimeQueue, WithoutNodesTheConsumerKeepsItsOwnClock)
{
    queue().Clear();
    queue().SetLastTime(1.0);
    EXPECT_DOUBLE_EQ(queue().Consumer(44100, 44100), 2.0);
}

TEST(ProjectAudioIO, SpeedChangesArePublishedOnceAndDefaultsFollowTheHook)
{
    auto project = MarigoldProject::Make();
    auto& state = ProjectAudioIO::Get(*project);
    EXPECT_EQ(state.GetAudioIOToken(), -1);
    EXPECT_FALSE(state.IsAudioActive());

    int published = 0;
    auto subscription = state.Subscribe([&](const SpeedChangeMessage&) { ++published; });
    state.SetPlaySpeed(1.5);
    state.SetPlaySpeed(1.5);
    EXPECT_EQ(published, 1);

    auto options = ProjectAudioIO::GetDefaultOptions(*project);
    EXPECT_EQ(options.project, project);
    auto saved = ProjectAudioIO::DefaultOptionsHook();
    ProjectAudioIO::DefaultOptionsHook() = nullptr;
    EXPECT_EQ(ProjectAudioIO::GetDefaultOptions(*project).rate, 44100.0);
    EXPECT_FALSE(ProjectAudioIO::GetDefaultOptions(*project).project);
    ProjectAudioIO::DefaultOptionsHook() = saved;
}

} // namespace
