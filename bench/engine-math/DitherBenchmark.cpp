// Float to 16-bit over one hour of stereo at 44.1 kHz: our conversion with triangle and shaped
// dither (per channel, in blocks, as an exporter converts) beside sox with the same dithers on
// the same audio, and the undithered conversion.
#include "Dither.h"
#include "SampleFormat.h"

#include "PeerProcess.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

struct PeerFiles
{
    peer::ScratchFolder folder;
    std::string input = folder.File("input.wav");

    PeerFiles() { peer::WriteFloatWav(input, Input(), 2, Rate); }
};

PeerFiles& Files()
{
    static PeerFiles files;
    return files;
}

void Convert(benchmark::State& state, DitherType type)
{
    const auto& in = Input();
    std::vector<std::int16_t> out(in.size());
    const size_t frames = in.size() / 2;
    for (auto _ : state) {
        for (size_t start = 0; start < frames; start += BlockFrames) {
            const size_t n = std::min(BlockFrames, frames - start);
            for (size_t c = 0; c < 2; ++c)
                CopySamples(reinterpret_cast<const char*>(in.data() + 2 * start + c), floatSample,
                    reinterpret_cast<char*>(out.data() + 2 * start + c), int16Sample, n, type, 2, 2);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * sizeof(float)));
}

void Ours_FloatTo16_Triangle(benchmark::State& state)
{
    Convert(state, DitherType::triangle);
}

void Ours_FloatTo16_Shaped(benchmark::State& state)
{
    Convert(state, DitherType::shaped);
}

// Without dither there is no state: the interleaved stream converts in one pass
void Ours_FloatTo16_NoDither(benchmark::State& state)
{
    const auto& in = Input();
    std::vector<std::int16_t> out(in.size());
    for (auto _ : state) {
        CopySamples(reinterpret_cast<const char*>(in.data()), floatSample, reinterpret_cast<char*>(out.data()),
            int16Sample, in.size(), DitherType::none);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * sizeof(float)));
}

void Sox(benchmark::State& state, std::vector<std::string> effect)
{
    auto& files = Files();
    std::vector<std::string> argv { "sox", "-R", files.input, "-b", "16", "-e", "signed-integer", "-t", "raw",
        "/dev/null" };
    argv.insert(argv.end(), effect.begin(), effect.end());
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * sizeof(float)));
}

void Sox_FloatTo16_Triangle(benchmark::State& state)
{
    Sox(state, { "dither" });
}

void Sox_FloatTo16_Shaped(benchmark::State& state)
{
    Sox(state, { "dither", "-s" });
}

void Sox_FloatTo16_NoDither(benchmark::State& state)
{
    // -D as a global option must come first
    auto& files = Files();
    const std::vector<std::string> argv { "sox", "-D", "-R", files.input, "-b", "16", "-e", "signed-integer", "-t",
        "raw", "/dev/null" };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * sizeof(float)));
}
} // namespace

BENCHMARK(Ours_FloatTo16_Triangle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sox_FloatTo16_Triangle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Ours_FloatTo16_Shaped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sox_FloatTo16_Shaped)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Ours_FloatTo16_NoDither)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Sox_FloatTo16_NoDither)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

namespace {
// Rows of the bench table: sox reads the same audio from a file and converts it with the same dither.
[[maybe_unused]] const bool compared
    = mgbench::Compare("dither: float to 16-bit, triangle", "Ours_FloatTo16_Triangle", "Sox_FloatTo16_Triangle")
    && mgbench::Compare("dither: float to 16-bit, shaped", "Ours_FloatTo16_Shaped", "Sox_FloatTo16_Shaped")
    && mgbench::Compare("dither: float to 16-bit, none", "Ours_FloatTo16_NoDither", "Sox_FloatTo16_NoDither");
} // namespace

BENCHMARK_MAIN();
