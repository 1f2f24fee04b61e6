// Level meters fed as the engine's audio callback feeds them: 100 stereo tracks in 256-frame blocks
// at 48 kHz, the main thread's 16 ms update ticks included, beside sox's stats effect reading the same
// samples from one file. The callback's own worst time is shown as a share of its 5.3 ms period.
#include "audio/internal/audiometer.h"
#include "audio/internal/mgqttimer.h"

#include "PeerProcess.h"
#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

[[maybe_unused]] const bool compared
    = mgbench::Compare("meters: 100 stereo tracks, 256-frame blocks at 48 kHz", "MeterPush_Ours", "MeterPush_SoxStats");

constexpr unsigned Rate = 48000;
constexpr int Tracks = 100;
constexpr size_t BlockFrames = 256;
constexpr double SecondsPerTrack = 1.0;
constexpr double CallbackPeriodUs = 1e6 * BlockFrames / Rate;

// Each track's stereo samples, one after the other: the peer reads them as one file.
const std::vector<float>& Material()
{
    static const auto samples = peer::GeneratedStereo(SecondsPerTrack * Tracks, Rate);
    return samples;
}

void MeterPush_Ours(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& in = Material();
    const size_t framesPerTrack = static_cast<size_t>(SecondsPerTrack * Rate);
    const size_t callbacks = framesPerTrack / BlockFrames;
    // Ticks every 16 ms of audio: three callbacks of 5.3 ms.
    constexpr size_t CallbacksPerTick = 3;
    double worstUs = 0;

    for (auto _ : state) {
        mg::audio::AudioMeter meter(std::make_unique<mg::MgQtTimer>(), std::make_unique<mg::MgQtTimer>());
        meter.start(Rate);
        const auto now = Clock::now();
        std::chrono::duration<double> total {};
        for (size_t c = 0; c < callbacks; ++c) {
            const auto begin = Clock::now();
            for (int t = 0; t < Tracks; ++t) {
                const float* block = in.data() + 2 * (t * framesPerTrack + c * BlockFrames);
                meter.push(0, { block, BlockFrames, 2, now }, t);
                meter.push(1, { block + 1, BlockFrames, 2, now }, t);
            }
            const auto pushed = Clock::now();
            worstUs = std::max(worstUs, std::chrono::duration<double, std::micro>(pushed - begin).count());
            if (c % CallbacksPerTick == CallbacksPerTick - 1) {
                meter.updateTick();
            }
            total += Clock::now() - begin;
        }
        meter.stop();
        state.SetIterationTime(total.count());
    }
    state.counters["worst_callback_us"] = worstUs;
    state.counters["worst_callback_share_pct"] = 100 * worstUs / CallbackPeriodUs;
}

void MeterPush_SoxStats(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const std::string wav = folder.File("tracks.wav");
    peer::WriteFloatWav(wav, Material(), 2, Rate);
    for (auto _ : state) {
        state.SetIterationTime(peer::TimedRun({ "sox", wav, "-n", "stats" }));
    }
}

BENCHMARK(MeterPush_Ours)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(MeterPush_SoxStats)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The meter's timers are Qt timers; they are never started here, but need an application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
