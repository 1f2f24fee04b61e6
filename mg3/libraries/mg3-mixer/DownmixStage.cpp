#include "DownmixStage.h"

#include <algorithm>

namespace {
//! Where each upstream delivers; sequences have at most two channels, a third for safety
constexpr unsigned UpstreamChannels = 3;
} // namespace

DownmixStage::DownmixStage(std::vector<std::unique_ptr<DownmixSource>> downmixSources, size_t numChannels,
    size_t bufferSize, GainMode gainMode)
    : mDownmixSources(std::move(downmixSources))
    , mFloatBuffers(UpstreamChannels, bufferSize, 1, 1)
    , mNumChannels(numChannels)
    , mGainMode(gainMode)
    , mFlags(new bool[std::max<size_t>(1, numChannels)] {})
    , mGains(numChannels, 1.0f)
{ }

DownmixStage::~DownmixStage() = default;

bool DownmixStage::CanUseBuffers(const AudioGraph::Buffers& buffers) const
{
    return buffers.ChannelCount() == mNumChannels && CanUseBlockSize(buffers.BlockSize());
}

bool DownmixStage::CanUseBlockSize(size_t blockSize) const
{
    return blockSize <= mFloatBuffers.BufferSize();
}

std::optional<size_t> DownmixStage::Produce(AudioGraph::Buffers& data, size_t bound)
{
    bound = std::min(bound, mFloatBuffers.BufferSize());
    const size_t maxChannels = std::max<size_t>(2, mFloatBuffers.ChannelCount());
    const size_t nOut = std::min<size_t>(mNumChannels, data.ChannelCount());
    for (unsigned c = 0; c < nOut; ++c)
        data.ClearBuffer(c, bound);

    size_t maxOut = 0;
    for (auto& source : mDownmixSources) {
        auto& upstream = source->GetDownstream();
        const auto produced = upstream.Produce(mFloatBuffers, bound);
        if (!produced)
            return {};
        const size_t result = std::min(*produced, bound);
        maxOut = std::max(maxOut, result);
        const size_t limit = std::min(source->NChannels(), maxChannels);
        for (size_t j = 0; j < limit; ++j) {
            const float* src = mFloatBuffers.GetReadPosition(static_cast<unsigned>(j));
            if (mGainMode != GainMode::Ignore) {
                for (size_t c = 0; c < mNumChannels; ++c)
                    mGains[c] = source->GetChannelGain(static_cast<int>(mNumChannels == 1 ? j : c));
                if (mGainMode == GainMode::Downmix && mNumChannels == 1 && source->CanMakeMono())
                    mGains[0] /= static_cast<float>(limit);
            }
            source->FindChannelFlags(mFlags.get(), mNumChannels, static_cast<int>(j));
            for (size_t c = 0; c < nOut; ++c) {
                if (!mFlags[c])
                    continue;
                float* out = data.GetWritePosition(static_cast<unsigned>(c));
                const float gain = mGains[c];
                for (size_t i = 0; i < result; ++i)
                    out[i] += src[i] * gain;
            }
        }
        upstream.DoneWithBlock();
        mFloatBuffers.StepPositions(result);
        mFloatBuffers.Compact();
    }
    return maxOut;
}

sampleCount DownmixStage::RemainingSamples() const
{
    sampleCount result = 0;
    for (const auto& source : mDownmixSources)
        result = std::max(result, source->GetDownstream().RemainingSamples());
    return result;
}

bool DownmixStage::DoneWithBlock()
{
    return true;
}
