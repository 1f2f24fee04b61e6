// Ten minutes of stereo from 44.1 to 48 kHz at the best quality: our resampler, one per channel
// as the engine uses it, beside sox's very-high-quality rate effect on the same audio.
#include "Resample.h"

#include "PeerProcess.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr unsigned Rate = 44100;
constexpr double Seconds = 600;
constexpr size_t BlockFrames = 65536;

const std::vector<float>& Input()
{
    static const auto samples = peer::GeneratedStereo(Seconds, Rate);
    return samples;
}

// The engine keeps channels apart
const std::vector<std::vector<float>>& Channels()
{
    static const auto channels = [] {
        const auto& in = Input();
        std::vector<std::vector<float>> split(2, std::vector<float>(in.size() / 2));
        for (size_t i = 0; i < in.size() / 2; ++i) {
            split[0][i] = in[2 * i];
            split[1][i] = in[2 * i + 1];
        }
        return split;
    }();
    return channels;
}

void Ours_Resample_44100_To_48000_Best(benchmark::State& state)
{
    const auto& channels = Channels();
    const double factor = 48000.0 / Rate;
    std::vector<float> out(static_cast<size_t>(BlockFrames * factor) + 1024);
    size_t produced = 0;
    for (auto _ : state) {
        produced = 0;
        for (const auto& channel : channels) {
            // The settings' default is the best quality
            Resample resample { true, factor, factor };
            size_t position = 0;
            for (;;) {
                const size_t n = std::min(BlockFrames, channel.size() - position);
                const bool last = position + n == channel.size();
                const auto [used, made]
                    = resample.Process(factor, channel.data() + position, n, last, out.data(), out.size());
                position += used;
                produced += made;
                benchmark::DoNotOptimize(out.data());
                if (last && used == n && made == 0)
                    break;
            }
        }
    }
    state.counters["output_frames"] = static_cast<double>(produced / 2);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * sizeof(float)));
}

void Sox_Resample_44100_To_48000_VeryHigh(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const auto input = folder.File("input.wav");
    peer::WriteFloatWav(input, Input(), 2, Rate);
    const std::vector<std::string> argv { "sox", "-D", input, "-e", "floating-point", "-b", "32", "-t", "raw",
        "/dev/null", "rate", "-v", "48k" };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * sizeof(float)));
}
} // namespace

BENCHMARK(Ours_Resample_44100_To_48000_Best)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sox_Resample_44100_To_48000_VeryHigh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

namespace {
// Row of the bench table: sox's best rate conversion on the same audio.
[[maybe_unused]] const bool compared = mgbench::Compare("resampling: 44.1 to 48 kHz, best quality",
    "Ours_Resample_44100_To_48000_Best", "Sox_Resample_44100_To_48000_VeryHigh");
} // namespace

BENCHMARK_MAIN();
