#include "ByteVectorBitmapElement.h"
#include "ClipTestSupport.h"
#include "TestChecks.h"

#include "Envelope.h"
#include "WaveBitmapCache.h"
#include "WaveDataCache.h"
#include "ZoomInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class WaveCacheTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

std::vector<float> Sine(size_t n, double period)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float(0.8 * std::sin(2 * M_PI * double(i) / period));
    return v;
}
} // namespace

TEST_F(WaveCacheTest, TheZoomChoosesSamplesOrSummaries)
{
    const auto samples = Sine(1 << 20, 1000);
    auto clip = MakeClip(factory, { samples }, 44100);
    struct Case
    {
        double samplesPerColumn;
        size_t MemorySampleBlockFactory::Counts::*counter;
    };
    const Case cases[] = {
        { 100, &MemorySampleBlockFactory::Counts::sampleReads },
        { 256, &MemorySampleBlockFactory::Counts::summary256Reads },
        { 65536, &MemorySampleBlockFactory::Counts::summary64kReads },
    };
    for (const auto& c : cases) {
        WaveDataCache cache(*clip, 0);
        factory->ResetCounts();
        const ZoomInfo zoom(0, 44100 / c.samplesPerColumn);
        auto range = cache.PerformLookup(zoom, 0, 10 * c.samplesPerColumn / 44100);
        ASSERT_FALSE(range.empty()) << c.samplesPerColumn;
        EXPECT_GT(factory->GetCounts().*c.counter, 0u) << c.samplesPerColumn;
        EXPECT_EQ(factory->GetCounts().sampleReads + factory->GetCounts().summary256Reads
                + factory->GetCounts().summary64kReads,
            factory->GetCounts().*c.counter)
            << c.samplesPerColumn;
        // Every column holds the extremes of its samples (summaries round outwards to whole frames)
        const auto& column = range[0].Data[3];
        const auto per = size_t(c.samplesPerColumn);
        const auto [lo, hi] = std::minmax_element(samples.begin() + 3 * per, samples.begin() + 4 * per);
        EXPECT_LE(column.Min, *lo);
        EXPECT_GE(column.Max, *hi);
        if (c.samplesPerColumn == 100) {
            EXPECT_EQ(column.Min, *lo);
            EXPECT_EQ(column.Max, *hi);
        }
    }
}

TEST_F(WaveCacheTest, DataEndingInsideAnElementLeavesItIncomplete)
{
    auto clip = MakeClip(factory, { Sine(1000, 100) }, 1000);
    WaveDataCache cache(*clip, 0);
    const ZoomInfo zoom(0, 100); // 10 samples per column
    auto range = cache.PerformLookup(zoom, 0, 2.0);
    ASSERT_FALSE(range.empty());
    EXPECT_FALSE(range[0].IsComplete);
    EXPECT_EQ(range[0].AvailableColumns, 101u);
}

TEST_F(WaveCacheTest, NeighbouringColumnsTouch)
{
    WaveCacheElement previous, current;
    previous.Data[0] = { 0.5f, 0.6f, 0.55f };
    previous.AvailableColumns = 1;
    current.Data[0] = { -0.2f, -0.1f, 0.15f };
    current.AvailableColumns = 1;
    current.Smooth(&previous);
    EXPECT_EQ(current.Data[0].Min, -0.2f);
    EXPECT_EQ(current.Data[0].Max, 0.5f);
    EXPECT_EQ(current.Data[0].RMS, 0.15f);
    previous.AwaitsEviction = true;
    current.Data[0] = { -0.2f, -0.1f, 0.15f };
    current.Smooth(&previous);
    EXPECT_EQ(current.Data[0].Max, -0.1f);
}

TEST_F(WaveCacheTest, TheAppendBufferIsDrawnWhileRecording)
{
    auto clip = MakeClip(factory, { Sine(500, 100) }, 1000);
    const std::vector<float> loud(300, 0.9f);
    const constSamplePtr buffers[] = { AsSamples(loud) };
    clip->AppendToChannels(0, 1, buffers, floatSample, loud.size(), 1, floatSample);
    ASSERT_EQ(clip->GetAppendBufferLen(0), 300u);
    WaveDataCache cache(*clip, 0);
    const ZoomInfo zoom(0, 100);
    auto range = cache.PerformLookup(zoom, 0, 1.0);
    ASSERT_FALSE(range.empty());
    EXPECT_EQ(range[0].Data[60].Max, 0.9f);
    EXPECT_EQ(range[0].Data[60].Min, 0.9f);
    EXPECT_EQ(range[0].AvailableColumns, 81u);

    // A flush moves the buffer into blocks; the incomplete element reads them next time
    clip->Flush();
    range = cache.PerformLookup(zoom, 0, 1.0);
    EXPECT_EQ(range[0].Data[60].Max, 0.9f);
}

TEST_F(WaveCacheTest, AStretchDiscardsTheElements)
{
    auto clip = MakeClip(factory, { Sine(1000, 100) }, 1000);
    WaveDataCache cache(*clip, 0);
    cache.PerformLookup(ZoomInfo(0, 100), 0, 1.0);
    EXPECT_FALSE(cache.Entries().empty());
    clip->StretchBy(2);
    EXPECT_TRUE(cache.Entries().empty());
    EXPECT_DOUBLE_EQ(cache.GetScaledSampleRate(), 500);
}

namespace {
const graphics::Color Blank { 1, 1, 1, 255 }, Zero { 2, 2, 2, 255 }, Back { 3, 3, 3, 255 }, BackSel { 4, 4, 4, 255 },
    SampleColor { 5, 5, 5, 255 }, Clip { 7, 7, 7, 255 }, Env { 9, 9, 9, 255 };

WaveBitmapPaintParameters Parameters(int height)
{
    WaveBitmapPaintParameters p;
    p.SetDisplayParameters(height, -1, 1, true)
        .SetBlankColor(Blank)
        .SetZeroLineColor(Zero)
        .SetBackgroundColors(Back, BackSel)
        .SetSampleColors(SampleColor, SampleColor)
        .SetClippingColors(Clip, Clip)
        .SetEnvelopeColors(Env, Env);
    return p;
}

struct Painter
{
    std::shared_ptr<WaveDataCache> data;
    WaveBitmapCache bitmaps;
    Painter(const WaveClip& clip)
        : data(std::make_shared<WaveDataCache>(clip, 0))
        , bitmaps(clip, data, [] { return std::make_unique<ByteVectorBitmapElement>(); })
    { }
    const ByteVectorBitmapElement& First(const ZoomInfo& zoom, double t1)
    {
        auto range = bitmaps.PerformLookup(zoom, 0, t1);
        EXPECT_FALSE(range.empty());
        return static_cast<const ByteVectorBitmapElement&>(range[0]);
    }
};
} // namespace

TEST_F(WaveCacheTest, ColumnsBecomeColouredRows)
{
    std::vector<float> samples(1000, 0.0f);
    for (size_t i = 100; i < 110; ++i)
        samples[i] = 1.0f; // a clipped column
    auto clip = MakeClip(factory, { samples }, 1000);
    Painter painter(*clip);
    const ZoomInfo zoom(0, 100);
    painter.bitmaps.SetPaintParameters(Parameters(101));
    const auto& element = painter.First(zoom, 1.0);
    ASSERT_EQ(element.Height(), 101u);
    // Silence: a one-pixel bar on the zero row, which is 50
    EXPECT_EQ(element.Pixel(0, 50), (std::array<uint8_t, 3> { 5, 5, 5 }));
    EXPECT_EQ(element.Pixel(0, 49), (std::array<uint8_t, 3> { 3, 3, 3 }));
    for (size_t row : { 0u, 50u, 100u })
        EXPECT_EQ(element.Pixel(10, row), (std::array<uint8_t, 3> { 7, 7, 7 })) << row;

    // Only the zero-line colour changed: nothing is redrawn
    auto p = Parameters(101);
    p.SetZeroLineColor({ 8, 8, 8, 255 });
    const auto entries = painter.bitmaps.Entries().size();
    painter.bitmaps.SetPaintParameters(p);
    EXPECT_EQ(painter.bitmaps.Entries().size(), entries);
    painter.bitmaps.SetPaintParameters(Parameters(100));
    EXPECT_TRUE(painter.bitmaps.Entries().empty());
}

TEST_F(WaveCacheTest, SelectionsOfAtLeastOneColumn)
{
    auto clip = MakeClip(factory, { std::vector<float>(1000, 0.0f) }, 1000);
    Painter painter(*clip);
    const ZoomInfo zoom(0, 100);
    painter.bitmaps.SetPaintParameters(Parameters(11));
    struct Case
    {
        double t0, t1;
        std::vector<size_t> selected;
    };
    const Case cases[] = {
        { 0.2, 0.2, {} },
        { 0.2, 0.2 + 1e-17, {} },
        { 0.2, 0.201, { 20 } },
        { 0.2, 0.23, { 20, 21, 22 } },
    };
    for (const auto& c : cases) {
        painter.bitmaps.SetSelection(zoom, c.t0, c.t1, true);
        const auto& element = painter.First(zoom, 1.0);
        std::vector<size_t> selected;
        for (size_t column = 0; column < element.Width(); ++column)
            if (element.Pixel(column, 0) == std::array<uint8_t, 3> { 4, 4, 4 })
                selected.push_back(column);
        EXPECT_EQ(selected, c.selected) << c.t0 << " " << c.t1;
    }
}

TEST_F(WaveCacheTest, AnyEnvelopeChangeRedraws)
{
    auto clip = MakeClip(factory, { std::vector<float>(1000, 0.5f) }, 1000);
    auto& envelope = clip->GetEnvelope();
    envelope.InsertOrReplace(0.0, 1.0);
    envelope.InsertOrReplace(1.0, 1.0);
    Painter painter(*clip);
    const ZoomInfo zoom(0, 100);
    painter.bitmaps.SetPaintParameters(Parameters(101).SetEnvelope(envelope));
    const auto before = painter.First(zoom, 1.0).mBytes;
    // The same number of points, another value: the picture must follow
    envelope.InsertOrReplace(1.0, 0.25);
    ASSERT_EQ(envelope.GetNumberOfPoints(), 2u);
    const auto after = painter.First(zoom, 1.0).mBytes;
    EXPECT_NE(before, after);
}

TEST_F(WaveCacheTest, ElementsWithoutDataAreBlankAndIncomplete)
{
    auto clip = MakeClip(factory, { std::vector<float>(100, 0.5f) }, 1000);
    Painter painter(*clip);
    const ZoomInfo zoom(0, 1000);
    painter.bitmaps.SetPaintParameters(Parameters(0));
    EXPECT_TRUE(painter.bitmaps.PerformLookup(zoom, 0, 0.1).empty());
    painter.bitmaps.SetPaintParameters(Parameters(5));
    // The second element starts beyond the data: blank and incomplete
    auto range = painter.bitmaps.PerformLookup(zoom, 0.3, 0.4);
    ASSERT_FALSE(range.empty());
    const auto& element = static_cast<const ByteVectorBitmapElement&>(range[0]);
    EXPECT_FALSE(element.IsComplete);
    EXPECT_EQ(element.AvailableColumns, 256u);
    EXPECT_EQ(element.Pixel(0, 0), (std::array<uint8_t, 3> { 1, 1, 1 }));
}
