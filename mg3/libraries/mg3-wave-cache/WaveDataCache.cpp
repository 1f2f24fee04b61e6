#include "WaveDataCache.h"

#include "FrameStatistics.h"
#include "Sequence.h"
#include "WaveClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
void SmoothColumns(const WaveCacheColumn& prev, WaveCacheColumn& curr) noexcept
{
    bool updated = false;
    if (prev.Min > curr.Max) {
        curr.Max = prev.Min;
        updated = true;
        if (curr.Min > prev.Max)
            curr.Min = prev.Max;
    } else if (curr.Min > prev.Max) {
        curr.Min = prev.Max;
        updated = true;
    }
    if (updated)
        curr.RMS = curr.Min > curr.RMS ? curr.Min : std::min(curr.Max, curr.RMS);
}

constexpr size_t SummaryStep(WaveCacheSampleBlock::Type type)
{
    return type == WaveCacheSampleBlock::Type::MinMaxRMS64k ? 65536 : 256;
}

struct AppendBufferCache
{
    int64_t SequenceLength { -1 };
    WaveCacheSampleBlock::Type Type { WaveCacheSampleBlock::Type::Samples };
    std::vector<float> Summaries;
    std::vector<float> Floats;
    size_t Summarised { 0 };
};
} // namespace

void WaveCacheElement::Smooth(GraphicsDataCacheElementBase* prevElement)
{
    if (!prevElement || prevElement->AwaitsEviction || AvailableColumns == 0)
        return;
    const auto* prev = static_cast<const WaveCacheElement*>(prevElement);
    if (prev->AvailableColumns == 0)
        return;
    SmoothColumns(prev->Data[prev->AvailableColumns - 1], Data[0]);
}

float* WaveCacheSampleBlock::GetWritePointer(size_t floatsCount)
{
    if (mData.size() < floatsCount)
        mData.resize(floatsCount);
    return mData.data();
}

WaveCacheSampleBlock::Summary WaveCacheSampleBlock::GetSummary(
    int64_t from, size_t samplesCount, const Summary& initializer) const noexcept
{
    const int64_t offset = from - FirstSample;
    const size_t taken = size_t(std::min<int64_t>(int64_t(samplesCount), std::max<int64_t>(0, NumSamples - offset)));
    Summary summary = initializer;
    summary.SamplesCount = taken;
    if (taken == 0)
        return summary;
    if (DataType == Type::Samples) {
        summary.SumItemsCount += taken;
        for (size_t i = 0; i < taken; ++i) {
            const float sample = mData[size_t(offset) + i];
            summary.SquaresSum += double(sample) * sample;
            summary.Min = std::min(summary.Min, sample);
            summary.Max = std::max(summary.Max, sample);
        }
    } else if (DataType == Type::MinMaxRMS256 || DataType == Type::MinMaxRMS64k) {
        const size_t step = SummaryStep(DataType);
        const size_t first = size_t(offset) / step;
        const size_t count = (taken + step - 1) / step;
        for (size_t i = first; i < first + count && 3 * i + 2 < mData.size(); ++i) {
            summary.Min = std::min(summary.Min, mData[3 * i]);
            summary.Max = std::max(summary.Max, mData[3 * i + 1]);
            const float rms = mData[3 * i + 2];
            summary.SquaresSum += double(rms) * rms * double(step);
        }
        summary.SumItemsCount += step * count;
    }
    return summary;
}

WaveDataCache::WaveDataCache(const WaveClip& waveClip, int channelIndex)
    : GraphicsDataCache(waveClip.GetRate() / waveClip.GetStretchRatio(),
          [] { return std::make_unique<WaveCacheElement>(); })
    , mProvider(MakeDefaultDataProvider(waveClip, channelIndex))
    , mWaveClip(waveClip)
{
    auto& publisher = const_cast<Observer::Publisher<StretchRatioChange>&>(
        static_cast<const Observer::Publisher<StretchRatioChange>&>(waveClip));
    mStretchChangedSubscription = publisher.Subscribe([this](const StretchRatioChange&) {
        SetScaledSampleRate(mWaveClip.GetRate() / mWaveClip.GetStretchRatio());
    });
}

bool WaveDataCache::InitializeElement(const GraphicsDataCacheKey& key, WaveCacheElement& element)
{
    auto stopwatch = FrameStatistics::CreateStopwatch(FrameStatistics::SectionID::WaveDataCache);
    element.AvailableColumns = 0;
    double samplesPerColumn = GetScaledSampleRate() / key.PixelsPerSecond;
    int64_t expectedSamples = 0;
    auto type = WaveCacheSampleBlock::Type::Samples;
    if (samplesPerColumn > 0) {
        expectedSamples = int64_t(samplesPerColumn * WaveCacheElement::Width);
        if (samplesPerColumn >= 65536)
            type = WaveCacheSampleBlock::Type::MinMaxRMS64k;
        else if (samplesPerColumn >= 256)
            type = WaveCacheSampleBlock::Type::MinMaxRMS256;
    } else
        samplesPerColumn = 0;
    if (type != mCachedBlock.DataType) {
        mCachedBlock.Reset();
        mCachedBlock.DataType = type;
    }

    int64_t position = key.FirstSample;
    int64_t summarised = 0;
    for (size_t column = 0; column < WaveCacheElement::Width; ++column) {
        const auto count = size_t(std::max<double>(0,
            std::round((column + 1) * samplesPerColumn) - std::round(column * samplesPerColumn)));
        size_t remaining = count;
        WaveCacheSampleBlock::Summary summary(0, std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(), 0.0, 0);
        bool stopped = false;
        while (remaining > 0) {
            if (!mCachedBlock.ContainsSample(position) && !mProvider(position, type, mCachedBlock)) {
                stopped = true;
                break;
            }
            summary = mCachedBlock.GetSummary(position, remaining, summary);
            if (summary.SamplesCount == 0) {
                stopped = true;
                break;
            }
            position += int64_t(summary.SamplesCount);
            summarised += int64_t(summary.SamplesCount);
            remaining -= summary.SamplesCount;
        }
        auto& data = element.Data[column];
        if (!stopped || summary.SamplesCount > 0) {
            if (summary.SumItemsCount > 0) {
                data.Min = summary.Min;
                data.Max = summary.Max;
                data.RMS = float(std::sqrt(summary.SquaresSum / double(summary.SumItemsCount)));
            }
        }
        if (column > 0)
            SmoothColumns(element.Data[column - 1], data);
        if ((stopped && remaining > 0) || column == WaveCacheElement::Width - 1) {
            element.AvailableColumns = column + 1;
            break;
        }
    }
    element.IsComplete = summarised == expectedSamples;
    return summarised != 0;
}

WaveDataCache::DataProvider WaveDataCache::MakeDefaultDataProvider(const WaveClip& clip, int channelIndex)
{
    auto cache = std::make_shared<AppendBufferCache>();
    const size_t channel = size_t(channelIndex);
    return [&clip, channel, cache](int64_t requiredSample, WaveCacheSampleBlock::Type type,
               WaveCacheSampleBlock& block) -> bool {
        if (requiredSample < 0)
            return false;
        const auto& sequence = *clip.GetSequence(channel);
        const int64_t numSamples = sequence.GetNumSamples().as_long_long();
        if (requiredSample >= numSamples) {
            const size_t appendLen = clip.GetAppendBufferLen(channel);
            if (size_t(requiredSample - numSamples) >= appendLen)
                return false;
            block.DataType = type;
            block.FirstSample = numSamples;
            block.NumSamples = int64_t(appendLen);
            const int64_t firstLength = clip.GetSequence(0)->GetNumSamples().as_long_long();
            if (cache->SequenceLength != firstLength || cache->Type != type) {
                cache->SequenceLength = firstLength;
                cache->Type = type;
                cache->Summarised = 0;
                if (type != WaveCacheSampleBlock::Type::Samples)
                    cache->Summaries.resize(
                        3 * ((clip.GetSequence(0)->GetMaxBlockSize() + 255) / 256 + 1));
            }
            const auto format = clip.GetSampleFormats().Stored();
            constSamplePtr buffer = clip.GetAppendBuffer(channel);
            if (!buffer)
                return false;
            cache->Floats.resize(appendLen);
            if (format == floatSample)
                std::copy_n(reinterpret_cast<const float*>(buffer), appendLen, cache->Floats.data());
            else {
                const double scale = format == int16Sample ? 1.0 / 32768 : 1.0 / 8388608;
                for (size_t i = 0; i < appendLen; ++i) {
                    const double value = format == int16Sample
                        ? double(reinterpret_cast<const int16_t*>(buffer)[i])
                        : double(reinterpret_cast<const int32_t*>(buffer)[i]);
                    cache->Floats[i] = float(value * scale);
                }
            }
            if (type == WaveCacheSampleBlock::Type::Samples)
                std::copy_n(cache->Floats.data(), appendLen, block.GetWritePointer(appendLen));
            else {
                const size_t step = SummaryStep(type);
                const size_t chunks = (appendLen + step - 1) / step;
                if (cache->Summaries.size() < 3 * chunks)
                    cache->Summaries.resize(3 * chunks);
                for (size_t chunk = cache->Summarised / step; chunk < chunks; ++chunk) {
                    const size_t from = chunk * step, to = std::min(appendLen, from + step);
                    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
                    double squares = 0;
                    for (size_t i = from; i < to; ++i) {
                        lo = std::min(lo, cache->Floats[i]);
                        hi = std::max(hi, cache->Floats[i]);
                        squares += double(cache->Floats[i]) * cache->Floats[i];
                    }
                    cache->Summaries[3 * chunk] = lo;
                    cache->Summaries[3 * chunk + 1] = hi;
                    cache->Summaries[3 * chunk + 2] = float(std::sqrt(squares / double(to - from)));
                }
                cache->Summarised = appendLen;
                std::copy_n(cache->Summaries.data(), 3 * chunks, block.GetWritePointer(3 * chunks));
            }
            // A flush during the call moved the buffer into blocks: read those instead
            if (sequence.GetNumSamples().as_long_long() == numSamples)
                return cache->SequenceLength == clip.GetSequence(0)->GetNumSamples().as_long_long()
                    && clip.GetAppendBufferLen(channel) >= appendLen;
            if (requiredSample >= sequence.GetNumSamples().as_long_long())
                return false;
        }
        const auto& blocks = sequence.GetBlockArray();
        const auto& seqBlock = blocks[size_t(sequence.FindBlock(requiredSample))];
        block.FirstSample = seqBlock.start.as_long_long();
        block.NumSamples = int64_t(seqBlock.sb->GetSampleCount());
        block.DataType = type;
        const size_t count = size_t(block.NumSamples);
        if (type == WaveCacheSampleBlock::Type::MinMaxRMS256) {
            const size_t frames = (count + 255) / 256;
            seqBlock.sb->GetSummary256(block.GetWritePointer(3 * frames), 0, frames);
        } else if (type == WaveCacheSampleBlock::Type::MinMaxRMS64k) {
            const size_t frames = (count + 65535) / 65536;
            seqBlock.sb->GetSummary64k(block.GetWritePointer(3 * frames), 0, frames);
        } else
            seqBlock.sb->ReadSamples(
                reinterpret_cast<samplePtr>(block.GetWritePointer(count)), floatSample, 0, count, false);
        return true;
    };
}
