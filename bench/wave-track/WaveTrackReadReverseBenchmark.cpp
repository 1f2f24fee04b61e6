// One hour of stereo in a wave track read to float through GetFloats (the export and playback
// path) beside sox decoding the same audio to raw floats, and reversed in place beside sox
// reversing a WAV file.
#include "MemorySampleBlockFactory.h"
#include "PeerProcess.h"
#include "benchtable.h"

#include "WaveTrack.h"
#include "WaveTrackUtilities.h"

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
    WaveTrack::Holder track;
    size_t frames = 0;

    Fixture()
    {
        auto samples = peer::GeneratedStereo(Seconds, Rate);
        peer::WriteFloatWav(input, samples, 2, Rate);
        frames = samples.size() / 2;
        track = WaveTrack::Create(factory, floatSample, Rate);
        track->CreateRight();
        constexpr size_t Chunk = 1 << 20;
        for (size_t c = 0; c < 2; ++c)
            for (size_t at = 0; at < frames; at += Chunk)
                track->Append(c, reinterpret_cast<constSamplePtr>(samples.data() + 2 * at + c), floatSample,
                    std::min(Chunk, frames - at), 2, floatSample);
        track->Flush();
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void ReadOurs(benchmark::State& state)
{
    auto& fixture = Shared();
    // The block size the export and playback paths read in
    const size_t block = fixture.track->GetMaxBlockSize();
    std::vector<float> left(block), right(block);
    float* buffers[] = { left.data(), right.data() };
    for (auto _ : state) {
        for (size_t at = 0; at < fixture.frames; at += block)
            fixture.track->GetFloats(0, 2, buffers, sampleCount(at), std::min(block, fixture.frames - at));
        benchmark::DoNotOptimize(left.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.frames) * 2 * 4);
}

void ReadSox(benchmark::State& state)
{
    auto& fixture = Shared();
    const std::vector<std::string> argv { "sox", fixture.input, "-t", "f32", "/dev/null" };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
}

void ReverseOurs(benchmark::State& state)
{
    auto& fixture = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        // A clone shares the blocks; each reversal makes its own
        auto copy = std::static_pointer_cast<WaveTrack>(fixture.track->Clone(true));
        state.ResumeTiming();
        WaveTrackUtilities::Reverse(*copy, 0, sampleCount(fixture.frames), [](double) { return true; });
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void ReverseSox(benchmark::State& state)
{
    auto& fixture = Shared();
    const std::vector<std::string> argv { "sox", fixture.input, fixture.output, "reverse" };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
}
} // namespace

BENCHMARK(ReadOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ReadSox)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(ReverseOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ReverseSox)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

namespace {
[[maybe_unused]] const bool compared
    = mgbench::Compare({ "wave track: read 1-hour stereo to float", "ReadOurs", "ReadSox" })
    && mgbench::Compare({ "wave track: reverse 1-hour stereo", "ReverseOurs", "ReverseSox" });
} // namespace

BENCHMARK_MAIN();
