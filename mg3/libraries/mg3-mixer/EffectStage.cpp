#include "EffectStage.h"

#include "AudioGraphBuffers.h"
#include "MarigoldException.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {
constexpr sampleCount::type Unknown = std::numeric_limits<sampleCount::type>::max();

size_t NonNegative(sampleCount count)
{
    return count > 0 ? count.as_size_t() : 0;
}
} // namespace

std::unique_ptr<EffectStage> EffectStage::Create(int channel, size_t nInputChannels, AudioGraph::Source& upstream,
    AudioGraph::Buffers& inBuffers, const Factory& factory, EffectSettings& settings, double sampleRate,
    std::optional<sampleCount> genLength)
{
    try {
        return std::make_unique<EffectStage>(
            CreateToken {}, channel, nInputChannels, upstream, inBuffers, factory, settings, sampleRate, genLength);
    } catch (const MarigoldException&) {
        throw;
    } catch (const std::exception&) {
        return nullptr;
    }
}

EffectStage::EffectStage(CreateToken, int channel, size_t nInputChannels, AudioGraph::Source& upstream,
    AudioGraph::Buffers& inBuffers, const Factory& factory, EffectSettings& settings, double sampleRate,
    std::optional<sampleCount> genLength)
    : mUpstream(upstream)
    , mInBuffers(inBuffers)
    , mSettings(settings)
    , mSampleRate(sampleRate)
    , mIsProcessor(!genLength)
    , mnInputChannels(nInputChannels)
    , mDelayRemaining(genLength ? *genLength : sampleCount(Unknown))
{
    size_t bound = 1;
    size_t generatorStep = 1;
    if (channel < 0) {
        bound = nInputChannels;
        generatorStep = std::max<size_t>(1, nInputChannels);
    }
    size_t widest = 1;
    for (size_t i = 0; i < bound;) {
        auto instance = factory ? factory() : nullptr;
        if (!instance)
            throw std::runtime_error("no effect instance");
        if (!instance->ProcessInitialize(settings, sampleRate, MakeChannelNames(nInputChannels, channel)))
            throw std::runtime_error("effect instance refused to initialize");
        mInstances.resize(i);
        mInstances.push_back(instance);
        widest = std::max<size_t>({ widest, instance->GetAudioInCount(), instance->GetAudioOutCount() });
        const size_t step = mIsProcessor ? instance->GetAudioInCount() : generatorStep;
        if (step == 0)
            throw std::runtime_error("effect instance takes no channels");
        i += step;
    }
    if (mInstances.empty())
        throw std::runtime_error("no channels to process");
    mInPointers.resize(widest);
    mOutPointers.resize(widest);
    mInBuffers.Rewind();
}

EffectStage::~EffectStage()
{
    for (auto& instance : mInstances)
        if (instance)
            instance->ProcessFinalize();
}

ChannelNames EffectStage::MakeChannelNames(size_t nInputChannels, int channel)
{
    static constexpr ChannelName mono[] = { ChannelNameMono, ChannelNameEOL };
    static constexpr ChannelName stereo[] = { ChannelNameFrontLeft, ChannelNameFrontRight, ChannelNameEOL };
    static constexpr ChannelName left[] = { ChannelNameFrontLeft, ChannelNameEOL };
    static constexpr ChannelName right[] = { ChannelNameFrontRight, ChannelNameEOL };
    if (nInputChannels == 1)
        return mono;
    if (channel < 0)
        return stereo;
    return channel == 0 ? left : right;
}

bool EffectStage::CanUseBuffers(const AudioGraph::Buffers&) const
{
    return true;
}

bool EffectStage::CanUseBlockSize(size_t blockSize) const
{
    return blockSize == mInBuffers.BlockSize();
}

bool EffectStage::Process(
    EffectInstance& instance, size_t channel, AudioGraph::Buffers& data, size_t length, size_t outputOffset)
{
    try {
        const size_t inAvailable = std::min<size_t>(mnInputChannels, mInBuffers.ChannelCount());
        const size_t outAvailable = std::min<size_t>(mnInputChannels, data.ChannelCount());
        if (inAvailable == 0 || outAvailable == 0)
            return false;
        const size_t nIn = std::min<size_t>(instance.GetAudioInCount(), mInPointers.size());
        const size_t nOut = std::min<size_t>(instance.GetAudioOutCount(), mOutPointers.size());
        // An instance wider than the channels left is given the last channel again
        for (size_t i = 0; i < nIn; ++i)
            mInPointers[i] = mInBuffers.GetWritePosition(static_cast<unsigned>(std::min(channel + i, inAvailable - 1)));
        for (size_t i = 0; i < nOut; ++i)
            mOutPointers[i]
                = data.GetWritePosition(static_cast<unsigned>(std::min(channel + i, outAvailable - 1))) + outputOffset;
        return instance.ProcessBlock(mSettings, mInPointers.data(), mOutPointers.data(), length) == length;
    } catch (const MarigoldException&) {
        throw;
    } catch (...) {
        return false;
    }
}

std::optional<size_t> EffectStage::FetchAndProcess(
    AudioGraph::Buffers& data, size_t bound, bool doZeros, size_t outputOffset)
{
    size_t n = 0;
    bool silence = false;
    if (mIsProcessor && !doZeros) {
        const auto produced = mUpstream.Produce(mInBuffers, bound);
        if (!produced)
            return {};
        n = *produced;
    } else {
        if (!mCleared) {
            mInBuffers.Rewind();
            for (unsigned c = 0; c < mInBuffers.ChannelCount(); ++c)
                mInBuffers.ClearBuffer(c, mInBuffers.BlockSize());
            mCleared = true;
        }
        n = mIsProcessor ? bound : std::min(bound, NonNegative(mDelayRemaining));
        if (!mIsProcessor)
            mUpstream.Produce(mInBuffers, bound);
        silence = true;
    }
    if (n > 0) {
        for (size_t i = 0; i < mInstances.size(); ++i)
            if (mInstances[i] && !Process(*mInstances[i], i, data, n, outputOffset))
                return {};
        if (silence) {
            mLastZeroes = std::min(n, NonNegative(mDelayRemaining));
            if (!mIsProcessor && !mUpstream.DoneWithBlock())
                return {};
        } else {
            mLastProduced += n;
            if (!mUpstream.DoneWithBlock())
                return {};
            mInBuffers.StepPositions(n);
            if (mInBuffers.Remaining() < mInBuffers.BlockSize())
                mInBuffers.Compact();
        }
    }
    return n;
}

std::optional<size_t> EffectStage::Produce(AudioGraph::Buffers& data, size_t bound)
{
    auto fetched = FetchAndProcess(data, bound, false, 0);
    if (!fetched)
        return {};
    if (!mIsProcessor)
        return mLastProduced + mLastZeroes;
    size_t produced = *fetched;
    // An upstream that gave less than asked has reached its end (or its stop time): asking it
    // again would read past that, so the latency is then made up with silence instead
    bool exhausted = produced < bound;

    if (!mLatencyDone) {
        const auto& first = *std::find_if(mInstances.begin(), mInstances.end(), [](auto& p) { return p != nullptr; });
        auto latency = first->GetLatency(mSettings, mSampleRate);
        for (auto& instance : mInstances)
            if (instance && instance->GetLatency(mSettings, mSampleRate) != latency)
                return {};
        latency = std::max(sampleCount(0), latency);
        mDelayRemaining = latency;
        while (latency > 0) {
            if (produced == 0) {
                // Nothing came: push silence through until the latency is used up
                const size_t piece = std::min(std::max<size_t>(1, data.BlockSize()), latency.as_size_t());
                const auto zeros = FetchAndProcess(data, piece, true, 0);
                if (!zeros)
                    return {};
                if (*zeros == 0)
                    break;
                latency -= std::min<size_t>(*zeros, latency.as_size_t());
                mLastZeroes = 0;
            } else {
                const size_t drop = std::min<size_t>(produced, latency.as_size_t());
                data.DropSamples(drop, produced - drop);
                latency -= drop;
                mLastProduced -= std::min(mLastProduced, drop);
                produced -= drop;
                if (produced == 0 && !exhausted) {
                    const auto more = FetchAndProcess(data, bound, false, 0);
                    if (!more)
                        return {};
                    produced = *more;
                    exhausted = produced < bound;
                }
            }
        }
        if (produced < bound && !exhausted) {
            const auto more = FetchAndProcess(data, bound - produced, false, produced);
            if (!more)
                return {};
            produced += *more;
        }
        mLatencyDone = true;
    }

    if (produced < bound) {
        // The upstream has ended: flush the effect's tail with silence
        const size_t zeros = std::min(bound - produced, NonNegative(mDelayRemaining));
        if (zeros > 0 && !FetchAndProcess(data, zeros, true, produced))
            return {};
    }
    return mLastProduced + mLastZeroes;
}

sampleCount EffectStage::RemainingSamples() const
{
    constexpr auto most = std::numeric_limits<sampleCount::type>::max();
    auto add = [](sampleCount::type a, sampleCount::type b) { return b > most - a ? most : a + b; };
    const auto upstream
        = mIsProcessor ? std::max<sampleCount::type>(0, mUpstream.RemainingSamples().as_long_long()) : 0;
    return add(add(upstream, static_cast<sampleCount::type>(mLastProduced)),
        std::max<sampleCount::type>(0, mDelayRemaining.as_long_long()));
}

bool EffectStage::DoneWithBlock()
{
    mDelayRemaining -= mLastZeroes;
    mLastProduced = mLastZeroes = 0;
    return true;
}
