#pragma once

/*! The minimum, maximum and RMS of the samples under each pixel column of one clip channel, at
 the zooms in use. Columns covering fewer than 256 samples read samples; from 256 on, the blocks'
 256-sample summaries; from 65536 on, their 65536-sample summaries. While recording, positions
 past the stored samples are served from the append buffer. Main thread only. */

#include "GraphicsDataCache.h"
#include "Observer.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class WaveClip;

struct WaveCacheColumn final
{
    float Min;
    float Max;
    float RMS;
};

struct WaveCacheElement final : GraphicsDataCacheElementBase
{
    static constexpr size_t Width = GraphicsDataCacheBase::CacheElementWidth;
    std::array<WaveCacheColumn, Width> Data {};
    size_t AvailableColumns { 0 };

    void Smooth(GraphicsDataCacheElementBase* prevElement) override;
};

struct WaveCacheSampleBlock final
{
    enum class Type : int {
        Samples = 0,
        MinMaxRMS256 = 1,
        MinMaxRMS64k = 2,
    };

    Type DataType { Type::Samples };
    int64_t FirstSample { 0 };
    int64_t NumSamples { 0 };
    std::vector<float> mData;

    struct Summary final
    {
        Summary(size_t count, float defaultMin, float defaultMax, double squaresSum, size_t sumItemsCount)
            : SamplesCount(count)
            , Min(defaultMin)
            , Max(defaultMax)
            , SquaresSum(squaresSum)
            , SumItemsCount(sumItemsCount)
        { }
        size_t SamplesCount;
        float Min;
        float Max;
        double SquaresSum;
        size_t SumItemsCount;
    };

    bool ContainsSample(int64_t sampleIndex) const noexcept
    {
        return FirstSample <= sampleIndex && sampleIndex < FirstSample + NumSamples;
    }
    float* GetWritePointer(size_t floatsCount);
    void Reset() noexcept { FirstSample = NumSamples = 0; }
    Summary GetSummary(int64_t from, size_t samplesCount, const Summary& initializer) const noexcept;
};

class WaveDataCache final : public GraphicsDataCache<WaveCacheElement>
{
public:
    using DataProvider = std::function<bool(int64_t requiredSample, WaveCacheSampleBlock::Type dataType,
        WaveCacheSampleBlock& block)>;

    WaveDataCache(const WaveClip& waveClip, int channelIndex);

    //! Reads the channel's blocks or, past them, its append buffer; the clip must outlive it
    static DataProvider MakeDefaultDataProvider(const WaveClip& clip, int channelIndex);

private:
    bool InitializeElement(const GraphicsDataCacheKey& key, WaveCacheElement& element) override;

    DataProvider mProvider;
    WaveCacheSampleBlock mCachedBlock;
    const WaveClip& mWaveClip;
    Observer::Subscription mStretchChangedSubscription;
};
