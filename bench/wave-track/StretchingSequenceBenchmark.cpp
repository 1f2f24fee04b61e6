// Ten minutes of stereo in a clip stretched 1.5 times and raised 2 semitones, rendered through the
// stretching sequence (the playback and export path) beside `rubberband -t 1.5 -p 2` on the same
// audio as a WAV file, and beside the bare stretcher fed from memory.
#include "MemorySampleBlockFactory.h"
#include "PeerProcess.h"
#include "benchtable.h"

#include "QuillTimeAndPitch.h"
#include "StretchingSequence.h"
#include "WaveTrack.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr unsigned Rate = 44100;
constexpr double Seconds = 600;
constexpr double Ratio = 1.5;
constexpr int Cents = 200;
constexpr size_t Block = 4096;

struct Fixture
{
    peer::ScratchFolder folder;
    std::string input = folder.File("in.wav");
    std::string output = folder.File("out.wav");
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
    std::vector<float> left, right;
    WaveTrack::Holder track;
    size_t frames = 0;

    Fixture()
    {
        const auto samples = peer::GeneratedStereo(Seconds, Rate);
        peer::WriteFloatWav(input, samples, 2, Rate);
        frames = samples.size() / 2;
        left.resize(frames);
        right.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
        }
        track = WaveTrack::Create(factory, floatSample, Rate);
        track->CreateRight();
        track->Append(0, reinterpret_cast<constSamplePtr>(left.data()), floatSample, frames);
        track->Append(1, reinterpret_cast<constSamplePtr>(right.data()), floatSample, frames);
        track->Flush();
        const auto& clip = track->GetClips().front();
        clip->StretchBy(Ratio);
        clip->SetCentShift(Cents);
    }

    size_t OutputFrames() const { return size_t(frames * Ratio); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void StretchingSequenceRender(benchmark::State& state)
{
    auto& fixture = Shared();
    std::vector<float> left(Block), right(Block);
    float* buffers[] = { left.data(), right.data() };
    const auto total = fixture.OutputFrames();
    for (auto _ : state) {
        auto sequence = StretchingSequence::Create(
            *fixture.track, ClipConstHolders(fixture.track->GetClips().begin(), fixture.track->GetClips().end()));
        for (size_t at = 0; at < total; at += Block)
            sequence->GetFloats(buffers, sampleCount(at), std::min(Block, total - at), false);
        benchmark::DoNotOptimize(left.data());
    }
}

class MemorySource final : public TimeAndPitchSource
{
public:
    explicit MemorySource(const Fixture& fixture)
        : mFixture(fixture)
    { }
    void PullSamples(float* const* buffers, size_t count) override
    {
        const size_t n = std::min(count, mFixture.frames - std::min(mPosition, mFixture.frames));
        std::copy_n(mFixture.left.data() + mPosition, n, buffers[0]);
        std::copy_n(mFixture.right.data() + mPosition, n, buffers[1]);
        std::fill(buffers[0] + n, buffers[0] + count, 0.0f);
        std::fill(buffers[1] + n, buffers[1] + count, 0.0f);
        mPosition += n;
    }

private:
    const Fixture& mFixture;
    size_t mPosition = 0;
};

void BareStretcher(benchmark::State& state)
{
    auto& fixture = Shared();
    std::vector<float> left(Block), right(Block);
    float* buffers[] = { left.data(), right.data() };
    const auto total = fixture.OutputFrames();
    for (auto _ : state) {
        MemorySource source(fixture);
        QuillTimeAndPitch stretcher(Rate, 2, source, { Ratio, std::pow(2.0, Cents / 1200.0), false });
        for (size_t at = 0; at < total; at += Block)
            stretcher.ProduceSamples(buffers, std::min(Block, total - at));
        benchmark::DoNotOptimize(left.data());
    }
}

void RubberbandStretch(benchmark::State& state)
{
    auto& fixture = Shared();
    const std::vector<std::string> argv { "rubberband", "-t", "1.5", "-p", "2", fixture.input, fixture.output };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
}
} // namespace

BENCHMARK(StretchingSequenceRender)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BareStretcher)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RubberbandStretch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

namespace {
// The sequence adds only the clip's reads and the segment bookkeeping to the stretcher: within 10%
[[maybe_unused]] const bool compared
    = mgbench::Compare({ "stretching sequence: 10-min stereo x1.5 +2 semitones", "StretchingSequenceRender",
          "RubberbandStretch" })
    && mgbench::Compare({ "stretching sequence beside the bare stretcher", "StretchingSequenceRender",
        "BareStretcher", 1.1 });
} // namespace

BENCHMARK_MAIN();
