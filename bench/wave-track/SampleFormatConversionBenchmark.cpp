// One hour of stereo float converted to 16-bit with shaped dither by the sequences' format
// conversion, beside sox converting the same audio from a WAV file to a 16-bit WAV file.
#include "MemorySampleBlockFactory.h"
#include "PeerProcess.h"
#include "benchtable.h"

#include "Dither.h"
#include "Sequence.h"

#include <benchmark/benchmark.h>

namespace {
constexpr unsigned Rate = 44100;
constexpr double Seconds = 3600;

struct Fixture
{
    peer::ScratchFolder folder;
    std::string input = folder.File("in.wav");
    std::string output = folder.File("out.wav");
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
    std::vector<std::unique_ptr<Sequence>> channels;
    size_t frames = 0;

    Fixture()
    {
        auto samples = peer::GeneratedStereo(Seconds, Rate);
        peer::WriteFloatWav(input, samples, 2, Rate);
        frames = samples.size() / 2;
        for (int c = 0; c < 2; ++c) {
            channels.push_back(std::make_unique<Sequence>(factory, SampleFormats(floatSample, floatSample)));
            constexpr size_t Chunk = 1 << 20;
            for (size_t at = 0; at < frames; at += Chunk)
                channels.back()->Append(reinterpret_cast<constSamplePtr>(samples.data() + 2 * at + c), floatSample,
                    std::min(Chunk, frames - at), 2, floatSample);
            channels.back()->Flush();
        }
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Ours(benchmark::State& state)
{
    auto& fixture = Shared();
    HighQualityDither = DitherType::shaped;
    for (auto _ : state) {
        state.PauseTiming();
        // Copies share the float blocks; each conversion then makes its own 16-bit blocks
        std::vector<std::unique_ptr<Sequence>> copies;
        for (const auto& channel : fixture.channels)
            copies.push_back(std::make_unique<Sequence>(*channel, fixture.factory));
        state.ResumeTiming();
        for (auto& copy : copies)
            copy->ConvertToSampleFormat(int16Sample);
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.frames) * 2 * 4);
}

void Sox(benchmark::State& state)
{
    auto& fixture = Shared();
    const std::vector<std::string> argv { "sox", fixture.input, "-b", "16", fixture.output, "dither", "-s" };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.frames) * 2 * 4);
}
} // namespace

BENCHMARK(Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Sox)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

namespace {
[[maybe_unused]] const bool compared
    = mgbench::Compare({ "sequence: 1-hour stereo float to 16-bit, shaped dither", "Ours", "Sox" });
} // namespace

BENCHMARK_MAIN();
