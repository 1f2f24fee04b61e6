#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "mg3audio/mg3audiometer.h"
#include "testapp.h"

using namespace mg::mg3;
using mg::audio::MeterSignal;

// The engine pushes interleaved output with a stride and tracks by their engine id; both reach the
// meter's channels unchanged.
TEST(Mg3AudioMeter, EngineBlocksReachTheMeterByChannelAndTrack)
{
    mg::mg3audio::test::ensureApp();
    std::shared_ptr<Mg3AudioMeter> meter = createMg3AudioMeter();
    struct : brio::async::Asyncable
    {
        std::map<uint8_t, float> main;
        std::map<uint8_t, float> track;
    } receiver;
    meter->dataChanged(std::nullopt).onReceive(&receiver, [&](uint8_t ch, const MeterSignal& s) {
        receiver.main[ch] = s.peak.db;
    });
    meter->dataChanged(42).onReceive(
        &receiver, [&](uint8_t ch, const MeterSignal& s) { receiver.track[ch] = s.peak.db; });

    IMeterSender& sender = *meter;
    sender.Start(48000);
    const std::vector<float> stereo = { .5f, .25f, -.5f, .25f };
    const auto now = std::chrono::steady_clock::now();
    sender.Push(0, { stereo.data(), 2, 2, now }, std::nullopt);
    sender.Push(1, { stereo.data() + 1, 2, 2, now }, std::nullopt);
    const std::vector<float> mono = { 1.f, 0.f };
    sender.Push(0, { mono.data(), 2, 1, now }, uint64_t(42));

    // The meter's own update timer delivers the readings.
    ASSERT_TRUE(mg::mg3audio::test::spinUntil([&] { return receiver.main.size() == 2 && !receiver.track.empty(); }));
    EXPECT_NEAR(receiver.main[0], -6.0206f, 1e-3);
    EXPECT_NEAR(receiver.main[1], -12.0412f, 1e-3);
    EXPECT_NEAR(receiver.track[0], 0.f, 1e-3);
    sender.Stop();
}
