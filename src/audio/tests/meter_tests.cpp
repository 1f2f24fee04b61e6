#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "audio/internal/audiometer.h"
#include "audio/internal/mgqttimer.h"
#include "testapp.h"

using namespace mg;
using namespace mg::audio;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
std::unique_ptr<AudioMeter> makeMeter()
{
    test::ensureApp();
    return std::make_unique<AudioMeter>(
        std::make_unique<MgQtTimer>(Qt::PreciseTimer), std::make_unique<MgQtTimer>(Qt::VeryCoarseTimer));
}

// The last signal of every audio channel that one meter channel sent.
struct Receiver : brio::async::Asyncable
{
    std::map<uint8_t, MeterSignal> last;
    int count = 0;

    void listen(IAudioMeter& meter, std::optional<IAudioMeter::TrackId> id = std::nullopt)
    {
        meter.dataChanged(id).onReceive(this, [this](uint8_t channel, const MeterSignal& s) {
            last[channel] = s;
            ++count;
        });
    }
    float peakDb(uint8_t channel = 0) { return last.at(channel).peak.db; }
    float rmsDb(uint8_t channel = 0) { return last.at(channel).rms.db; }
};

void pushConstant(IAudioMeter& meter, float value, size_t frames, std::optional<IAudioMeter::TrackId> id = {},
    Clock::time_point time = Clock::now())
{
    std::vector<float> samples(frames, value);
    meter.push(0, { samples.data(), frames, 1, time }, id);
}
} // namespace

TEST(AudioMeter, BlocksReduceToPeakAndRms)
{
    struct Case
    {
        const char* name;
        std::vector<float> interleaved; // two channels, the meter reads the first
        float peakDb;
        float rmsDb;
    };
    const std::vector<Case> cases = {
        { "full scale", { 1.f, 0.f, 1.f, 0.f }, 0.f, 0.f },
        { "over full scale is clamped", { 1.5f, 0.f, -2.f, 0.f }, 0.f, 0.f },
        { "constant half", { .5f, .9f, .5f, .9f, .5f, .9f, .5f, .9f }, -6.0206f, -6.0206f },
        { "alternating half", { .5f, 0.f, -.5f, 0.f }, -6.0206f, -6.0206f },
        { "one peak among zeros", { 0.f, 1.f, 1.f, 1.f, 0.f, 1.f, 0.f, 1.f }, 0.f, -6.0206f },
        { "silence leaves the level alone", { 0.f, 1.f, 0.f, 1.f }, -100.f, -100.f },
        { "an empty block leaves the level alone", {}, -100.f, -100.f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meter = makeMeter();
        Receiver receiver;
        receiver.listen(*meter);
        meter->start(48000);
        meter->push(0,
            { c.interleaved.empty() ? nullptr : c.interleaved.data(), c.interleaved.size() / 2, 2, Clock::now() },
            std::nullopt);
        meter->updateTick();
        ASSERT_EQ(receiver.last.count(0), 1u);
        EXPECT_NEAR(receiver.peakDb(), c.peakDb, 1e-3);
        EXPECT_NEAR(receiver.rmsDb(), c.rmsDb, 1e-3);
        EXPECT_NEAR(receiver.last[0].peak.amplitude, std::pow(10.f, c.peakDb / 20.f), 1e-6);
    }
}

TEST(AudioMeter, HoldLastsTheLargestBlockInSixtiethsRoundedUp)
{
    struct Case
    {
        double rate;
        std::vector<size_t> blocks;
        int32_t holdTicks;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        { 48000, { 1024 }, 2 }, // 1.28
        { 44100, { 512 }, 1 }, // 0.70
        { 48000, { 4800 }, 6 },
        { 48000, { 256, 4800, 256 }, 6 }, // a smaller block keeps the largest's hold
        { 0, { 512 }, 1 }, // a bad rate keeps the last good one, here the first 44100
        { nan, { 512 }, 1 },
        { -48000, { 512 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto meter = makeMeter();
        meter->start(c.rate);
        for (size_t frames : c.blocks) {
            pushConstant(*meter, .1f, frames);
        }
        EXPECT_EQ(meter->holdTicks(), c.holdTicks);
    }
}

TEST(AudioMeter, LevelHoldsThenFallsToTheFloorAndAnEqualReadingDoesNotRestartTheHold)
{
    auto meter = makeMeter();
    Receiver receiver;
    receiver.listen(*meter);
    meter->start(48000);
    pushConstant(*meter, .5f, 1024); // hold 2
    meter->updateTick();
    const float top = receiver.peakDb();
    EXPECT_NEAR(top, -6.0206f, 1e-3);

    pushConstant(*meter, .5f, 1024); // equal: no new hold
    meter->updateTick();
    EXPECT_EQ(receiver.peakDb(), top);
    meter->updateTick();
    EXPECT_EQ(receiver.peakDb(), top);
    meter->updateTick();
    EXPECT_NEAR(receiver.peakDb(), top - .6f, 1e-4);
    EXPECT_NEAR(receiver.rmsDb(), top - .6f, 1e-4);

    for (int i = 0; i < 200; ++i) {
        meter->updateTick();
    }
    EXPECT_NEAR(receiver.last[0].peak.amplitude, 1e-5f, 1e-9);
}

TEST(AudioMeter, AReadingAheadWaitsForItsTimeAndHoldsBackTheOnesBehindIt)
{
    auto meter = makeMeter();
    Receiver main;
    Receiver track;
    main.listen(*meter);
    track.listen(*meter, 3);
    meter->start(48000);
    const auto due = Clock::now() + 100ms;
    pushConstant(*meter, .5f, 256, std::nullopt, due);
    pushConstant(*meter, .25f, 256, 3, Clock::now());
    meter->updateTick();
    EXPECT_TRUE(main.last.empty());
    EXPECT_TRUE(track.last.empty());

    while (Clock::now() < due) {
        std::this_thread::sleep_for(5ms);
    }
    meter->updateTick();
    EXPECT_NEAR(main.peakDb(), -6.0206f, 1e-3);
    EXPECT_NEAR(track.peakDb(), -12.0412f, 1e-3);
}

TEST(AudioMeter, TheRingKeeps1023ReadingsBetweenTicks)
{
    auto meter = makeMeter();
    Receiver last;
    Receiver dropped;
    last.listen(*meter, 1022);
    dropped.listen(*meter, 1023);
    meter->start(48000);
    for (int64_t id = 0; id < 1024; ++id) {
        pushConstant(*meter, .5f, 16, id);
    }
    meter->updateTick();
    EXPECT_EQ(last.count, 1);
    EXPECT_EQ(dropped.count, 0);
}

TEST(AudioMeter, EachKeyHasOneChannel)
{
    auto meter = makeMeter();
    auto main = meter->dataChanged(std::nullopt);
    auto five = meter->dataChanged(5);
    EXPECT_NE(&main.impl(), &five.impl());
    EXPECT_EQ(&five.impl(), &meter->dataChanged(5).impl());
    EXPECT_EQ(&main.impl(), &meter->dataChanged(std::nullopt).impl());
}

TEST(AudioMeter, ATrackWithoutReceiversFollowsTheDataAndALaterReceiverGetsItsLevel)
{
    auto meter = makeMeter();
    meter->start(48000);
    pushConstant(*meter, .5f, 4800, 7); // hold 6: still there two ticks later
    meter->updateTick();
    Receiver receiver;
    receiver.listen(*meter, 7);
    meter->updateTick();
    EXPECT_NEAR(receiver.peakDb(), -6.0206f, 1e-3);
}

TEST(AudioMeter, ANewRunShowsItsFirstReadingNotTheLastRunsLevel)
{
    auto meter = makeMeter();
    Receiver receiver;
    receiver.listen(*meter);
    meter->start(48000);
    pushConstant(*meter, .9f, 48000);
    meter->updateTick();
    pushConstant(*meter, .9f, 256); // queued when the run stops
    meter->stop();
    meter->updateTick(); // fading: the old level still falls
    EXPECT_NEAR(receiver.peakDb(), 20 * std::log10(.9f), 1e-3);

    meter->start(48000);
    pushConstant(*meter, .1f, 256);
    meter->updateTick();
    EXPECT_NEAR(receiver.peakDb(), -20.f, 1e-3);
}

TEST(AudioMeter, AfterStopSignalsGoOnWhileLevelsFallThenCease)
{
    auto meter = makeMeter();
    Receiver receiver;
    receiver.listen(*meter);
    meter->start(48000);
    pushConstant(*meter, 1.f, 256);
    ASSERT_TRUE(test::spinUntil([&] { return receiver.count > 0; }));
    meter->stop();
    const int atStop = receiver.count;
    ASSERT_TRUE(test::spinUntil([&] { return receiver.count > atStop + 20; }));
    EXPECT_LT(receiver.peakDb(), 0.f);

    // The reset timer is a very coarse one: it keeps whole-second accuracy.
    int afterReset = receiver.count;
    for (int quietSpins = 0; quietSpins < 3 && receiver.count < 1000;) {
        test::spinUntil([] { return false; }, 100);
        quietSpins = receiver.count == afterReset ? quietSpins + 1 : 0;
        afterReset = receiver.count;
    }
    EXPECT_LT(receiver.count, 1000);

    // A start brings the update timer back; the reset dropped the channel meters, so the first
    // reading shows as it is.
    meter->start(48000);
    pushConstant(*meter, .5f, 256);
    ASSERT_TRUE(test::spinUntil([&] { return receiver.count > afterReset; }));
    EXPECT_NEAR(receiver.peakDb(), -6.0206f, 1e-3);
}
