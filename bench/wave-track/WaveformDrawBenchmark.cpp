// A 1920×200 view of a one-hour stereo clip at 10, 1,000 and 100,000 samples per column, drawn
// through the wave data and bitmap caches into one RGB frame: cold (new caches) and warm (the same
// caches again), beside ffmpeg drawing the whole file with showwavespic.
#include "MemorySampleBlockFactory.h"
#include "PeerProcess.h"
#include "benchtable.h"

#include "WaveBitmapCache.h"
#include "WaveClip.h"
#include "WaveDataCache.h"
#include "ZoomInfo.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {
constexpr unsigned Rate = 44100;
constexpr double Seconds = 3600;
constexpr int FrameWidth = 1920, FrameHeight = 200, ChannelHeight = FrameHeight / 2;

struct FrameElement final : WaveBitmapCacheElement
{
    uint8_t* Allocate(size_t width, size_t height) override
    {
        mWidth = width;
        mHeight = height;
        if (mBytes.size() < width * height * 3)
            mBytes.resize(width * height * 3);
        return mBytes.data();
    }
    size_t Width() const override { return mWidth; }
    size_t Height() const override { return mHeight; }
    std::vector<uint8_t> mBytes;
    size_t mWidth = 0, mHeight = 0;
};

struct Fixture
{
    peer::ScratchFolder folder;
    std::string input = folder.File("in.wav");
    std::string output = folder.File("out.png");
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
    std::shared_ptr<WaveClip> clip = std::make_shared<WaveClip>(2, factory, floatSample, int(Rate));

    Fixture()
    {
        auto samples = peer::GeneratedStereo(Seconds, Rate);
        peer::WriteFloatWav(input, samples, 2, Rate);
        const size_t frames = samples.size() / 2;
        constexpr size_t Chunk = 1 << 20;
        for (size_t at = 0; at < frames; at += Chunk) {
            const auto* base = reinterpret_cast<constSamplePtr>(samples.data() + 2 * at);
            const constSamplePtr buffers[] = { base, base + sizeof(float) };
            clip->Append(buffers, floatSample, std::min(Chunk, frames - at), 2, floatSample);
        }
        clip->Flush();
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

WaveBitmapPaintParameters Parameters()
{
    WaveBitmapPaintParameters p;
    p.SetDisplayParameters(ChannelHeight, -1, 1, true)
        .SetBlankColor({ 214, 214, 214, 255 })
        .SetZeroLineColor({ 0, 0, 0, 255 })
        .SetBackgroundColors({ 255, 255, 255, 255 }, { 160, 160, 200, 255 })
        .SetSampleColors({ 50, 50, 200, 255 }, { 50, 50, 200, 255 })
        .SetRMSColors({ 100, 100, 220, 255 }, { 100, 100, 220, 255 })
        .SetClippingColors({ 255, 0, 0, 255 }, { 255, 0, 0, 255 })
        .SetShowRMS(true);
    return p;
}

//! The caches a waveform painter keeps per channel
struct ChannelCaches
{
    std::shared_ptr<WaveDataCache> data;
    WaveBitmapCache bitmaps;
    ChannelCaches(const WaveClip& clip, int channel)
        : data(std::make_shared<WaveDataCache>(clip, channel))
        , bitmaps(clip, data, [] { return std::make_unique<FrameElement>(); })
    {
        bitmaps.SetPaintParameters(Parameters());
    }
};

//! Looks up the elements under the view and copies their rows into the frame
void Draw(ChannelCaches& caches, int channel, const ZoomInfo& zoom, double t0, std::vector<uint8_t>& frame)
{
    caches.bitmaps.SetSelection(zoom, 0, 0, false);
    const double t1 = t0 + FrameWidth / zoom.GetZoom();
    auto range = caches.bitmaps.PerformLookup(zoom, t0, t1);
    int64_t x = 0;
    for (size_t i = 0; i < range.size() && x < FrameWidth; ++i) {
        const auto& element = static_cast<const FrameElement&>(range[i]);
        const int64_t from = i == 0 ? range.LeftOffset() : 0;
        const int64_t columns = std::min<int64_t>(int64_t(element.AvailableColumns) - from, FrameWidth - x);
        if (columns <= 0)
            break;
        for (int row = 0; row < ChannelHeight; ++row)
            std::memcpy(frame.data() + 3 * (size_t(channel * ChannelHeight + row) * FrameWidth + size_t(x)),
                element.mBytes.data() + 3 * (size_t(row) * element.mWidth + size_t(from)), size_t(columns) * 3);
        x += columns;
    }
    benchmark::DoNotOptimize(frame.data());
}

void Cold(benchmark::State& state)
{
    auto& fixture = Shared();
    const double samplesPerColumn = double(state.range(0));
    const ZoomInfo zoom(0, Rate / samplesPerColumn);
    const double t0 = samplesPerColumn < 100000 ? Seconds / 2 : 0;
    std::vector<uint8_t> frame(FrameWidth * FrameHeight * 3);
    for (auto _ : state) {
        for (int channel = 0; channel < 2; ++channel) {
            ChannelCaches caches(*fixture.clip, channel);
            Draw(caches, channel, zoom, t0, frame);
        }
    }
}

void Warm(benchmark::State& state)
{
    auto& fixture = Shared();
    const double samplesPerColumn = double(state.range(0));
    const ZoomInfo zoom(0, Rate / samplesPerColumn);
    const double t0 = samplesPerColumn < 100000 ? Seconds / 2 : 0;
    std::vector<uint8_t> frame(FrameWidth * FrameHeight * 3);
    ChannelCaches left(*fixture.clip, 0), right(*fixture.clip, 1);
    Draw(left, 0, zoom, t0, frame);
    Draw(right, 1, zoom, t0, frame);
    for (auto _ : state) {
        Draw(left, 0, zoom, t0, frame);
        Draw(right, 1, zoom, t0, frame);
    }
}

//! The floor of a warm draw: writing every byte of the frame once
void FillFrame(benchmark::State& state)
{
    std::vector<uint8_t> frame(FrameWidth * FrameHeight * 3);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++value, frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

void Ffmpeg(benchmark::State& state)
{
    auto& fixture = Shared();
    const std::vector<std::string> argv { "ffmpeg", "-v", "error", "-y", "-i", fixture.input, "-filter_complex",
        "showwavespic=s=1920x200", "-frames:v", "1", fixture.output };
    for (auto _ : state)
        state.SetIterationTime(peer::TimedRun(argv));
}
} // namespace

BENCHMARK(Cold)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Warm)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(FillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Ffmpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

namespace {
[[maybe_unused]] const bool compared
    = mgbench::Compare({ "waveform: 1-hour stereo view, 10 samples a column, cold", "Cold/10", "Ffmpeg", 0.1 })
    && mgbench::Compare({ "waveform: 1-hour stereo view, 1,000 samples a column, cold", "Cold/1000", "Ffmpeg", 0.1 })
    && mgbench::Compare(
        { "waveform: 1-hour stereo view, 100,000 samples a column, cold", "Cold/100000", "Ffmpeg", 0.1 });
} // namespace

BENCHMARK_MAIN();
