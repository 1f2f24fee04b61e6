// Integrated loudness of one hour of stereo at 44.1 kHz: our meter beside libebur128 (linked
// here, measuring the same samples) and ffmpeg's ebur128 filter reading them from a file.
#include "EbuR128Meter.h"

#include "PeerProcess.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <cmath>
#include <vector>

namespace {
constexpr unsigned Rate = 44100;
constexpr double Seconds = 3600;
constexpr size_t BlockFrames = 65536;

const std::vector<float>& Input()
{
    static const auto samples = peer::GeneratedStereo(Seconds, Rate);
    return samples;
}

void Ours_IntegratedLoudness(benchmark::State& state)
{
    const auto& in = Input();
    const size_t frames = in.size() / 2;
    double lufs = 0;
    for (auto _ : state) {
        EbuR128Meter meter { Rate, 2 };
        const float* p = in.data();
        for (size_t f = 0; f < frames; ++f, p += 2) {
            meter.ProcessChannelSample(p[0], 0);
            meter.ProcessChannelSample(p[1], 1);
            meter.AdvanceFrame();
        }
        lufs = 10 * std::log10(meter.IntegratedLoudness());
        benchmark::DoNotOptimize(lufs);
    }
    state.counters["LUFS"] = lufs;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * sizeof(float)));
}

void Libebur128_IntegratedLoudness(benchmark::State& state)
{
    const auto& in = Input();
    const size_t frames = in.size() / 2;
    double lufs = 0;
    for (auto _ : state) {
        ebur128_state* meter = ebur128_init(2, Rate, EBUR128_MODE_I);
        for (size_t start = 0; start < frames; start += BlockFrames)
            ebur128_add_frames_float(meter, in.data() + 2 * start, std::min(BlockFrames, frames - start));
        ebur128_loudness_global(meter, &lufs);
        ebur128_destroy(&meter);
        benchmark::DoNotOptimize(lufs);
    }
    state.counters["LUFS"] = lufs;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * sizeof(float)));
}

void Ffmpeg_Ebur128(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const auto input = folder.File("input.wav");
    peer::WriteFloatWav(input, Input(), 2, Rate);
    const std::vector<std::string> argv { "ffmpeg", "-nostdin", "-hide_banner", "-i", input, "-af", "ebur128", "-f",
        "null", "-" };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * sizeof(float)));
}
} // namespace

BENCHMARK(Ours_IntegratedLoudness)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Libebur128_IntegratedLoudness)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ffmpeg_Ebur128)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

namespace {
// Rows of the bench table: the reference library in the same process, and ffmpeg's meter as a program.
[[maybe_unused]] const bool compared = mgbench::Compare("loudness: integrated, beside libebur128",
                                           "Ours_IntegratedLoudness", "Libebur128_IntegratedLoudness")
    && mgbench::Compare("loudness: integrated, beside ffmpeg", "Ours_IntegratedLoudness", "Ffmpeg_Ebur128");
} // namespace

BENCHMARK_MAIN();
