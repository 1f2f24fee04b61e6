#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "audio/internal/audiometer.h"
#include "audio/internal/mgqttimer.h"
#include "testapp.h"

using namespace mg;
using namespace mg::audio;
using Clock = std::chrono::steady_clock;

// The engine stops a meter before its audio stream, so pushes of the old run can land after stop.
// None of them may show in the next run.
TEST(AudioMeterRace, AReadingFromBeforeStopNeverShowsAfterTheNextStart)
{
    test::ensureApp();
    AudioMeter meter(std::make_unique<MgQtTimer>(), std::make_unique<MgQtTimer>());
    struct : brio::async::Asyncable
    {
        float peakDb = 0;
    } receiver;
    meter.dataChanged(std::nullopt).onReceive(&receiver, [&](uint8_t, const MeterSignal& s) {
        receiver.peakDb = s.peak.db;
    });

    const std::vector<float> loud(256, .9f);
    const std::vector<float> quiet(256, .1f);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        meter.start(48000);
        std::atomic<bool> streamOn { true };
        std::thread audio([&]() {
            while (streamOn.load(std::memory_order_relaxed)) {
                meter.push(0, { loud.data(), loud.size(), 1, Clock::now() }, std::nullopt);
            }
        });
        meter.updateTick();
        meter.stop();
        streamOn = false;
        audio.join();

        meter.start(48000);
        meter.push(0, { quiet.data(), quiet.size(), 1, Clock::now() }, std::nullopt);
        meter.updateTick();
        ASSERT_NEAR(receiver.peakDb, -20.f, 1e-3) << "cycle " << cycle;
        meter.stop();
    }
}
