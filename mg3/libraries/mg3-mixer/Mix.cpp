#include "Mix.h"

#include "Dither.h"
#include "DownmixStage.h"
#include "EffectStage.h"
#include "MixerSource.h"
#include "WideSampleSequence.h"

#include <wx/debug.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void Mixer::PrepareStageInstances(const Stages& stages, size_t& bufferSize)
{
    for (const auto& entry : stages) {
        auto instance = entry.factory ? entry.factory() : nullptr;
        if (instance) {
            const size_t granted = instance->ChangeBlockSize(bufferSize);
            // An instance that grants nothing would stall every block: keep the size it had
            if (granted > 0)
                bufferSize = std::min(granted, bufferSize);
        }
        entry.mpFirstInstance = std::move(instance);
    }
}

Mixer::Mixer(Inputs inputs, std::optional<Stages> masterEffects, bool mayThrow, const MixerOptions::TimeWarp& warp,
    unsigned numOutChannels, double startTime, double stopTime, double outRate, size_t outBufferSize,
    bool outInterleaved, sampleFormat outFormat, bool highQuality, const ChannelMapping* channelMapping,
    GainMode gainMode)
    : mNumChannels(numOutChannels)
    , mInputs(std::move(inputs))
    , mMasterEffects(std::move(masterEffects))
    , mBufferSize([&] {
        size_t size = std::max<size_t>(1, outBufferSize);
        for (const auto& input : mInputs)
            PrepareStageInstances(input.stages, size);
        if (mMasterEffects)
            PrepareStageInstances(*mMasterEffects, size);
        return size;
    }())
    , mGainMode(gainMode)
    , mHighQuality(highQuality)
    , mFormat(outFormat)
    , mInterleaved(outInterleaved)
    , mRate(outRate)
    , mTimesAndSpeed(std::make_shared<MixerOptions::TimesAndSpeed>(
          MixerOptions::TimesAndSpeed { startTime, stopTime, warp.initialSpeed, startTime }))
    , mFloatBuffers(mNumChannels, mBufferSize, 1, 1)
{
    // Without a sequence there is nothing to read; such an input is left out rather than followed
    std::erase_if(mInputs, [](const Input& input) { return !input.pSequence; });

    const size_t sampleSize = SAMPLE_SIZE(mFormat);
    if (mInterleaved)
        mOutputBuffers.emplace_back(mNumChannels * mBufferSize * sampleSize);
    else
        for (unsigned c = 0; c < mNumChannels; ++c)
            mOutputBuffers.emplace_back(mBufferSize * sampleSize);

    size_t totalChannels = 0;
    size_t totalStages = mMasterEffects ? mMasterEffects->size() : 0;
    bool effectsNeedDither = false;
    auto needsDither = [&](const Stages& stages) {
        for (const auto& entry : stages)
            if (entry.mpFirstInstance && entry.mpFirstInstance->OutputNeedsDither())
                effectsNeedDither = true;
    };
    for (const auto& input : mInputs) {
        totalChannels += input.pSequence->NChannels();
        totalStages += input.stages.size();
        needsDither(input.stages);
    }
    if (mMasterEffects)
        needsDither(*mMasterEffects);

    mUseChannelMapping = channelMapping && channelMapping->GetNumOutputChannels() == mNumChannels
        && channelMapping->GetNumInputChannels() == totalChannels;

    // Stages keep references to their settings, buffers and upstream: nothing may move after this
    mSources.reserve(std::max(totalChannels, mInputs.size()));
    mStageSettings.reserve(totalStages);
    mStageBuffers.reserve(totalStages);
    mStages.reserve(totalStages);

    std::vector<std::unique_ptr<DownmixSource>> downmixSources;
    size_t k = 0;
    for (const auto& input : mInputs) {
        const auto& sequence = *input.pSequence;
        const size_t nChannels = sequence.NChannels();
        mSources.emplace_back(input.pSequence, mBufferSize, mRate, warp, mHighQuality, mayThrow, mTimesAndSpeed);
        AudioGraph::Source* downstream = &mSources.back();
        for (const auto& entry : input.stages)
            if (auto& stage = RegisterEffectStage(*downstream, nChannels, entry, mRate))
                downstream = stage.get();
        const ChannelMapping::Row* rows = mUseChannelMapping ? channelMapping->Rows() + k : nullptr;
        downmixSources.push_back(std::make_unique<SequenceDownmixSource>(*downstream, sequence, rows, nChannels));
        k += nChannels;
    }

    if (!mMasterEffects || mMasterEffects->empty()) {
        mDownmixStage = std::make_unique<DownmixStage>(std::move(downmixSources), mNumChannels, mBufferSize, mGainMode);
        mFinalStage = mDownmixStage.get();
    } else {
        mDownmixStage = std::make_unique<DownmixStage>(
            std::move(downmixSources), mNumChannels, mBufferSize, GainMode::PerChannel);
        AudioGraph::Source* downstream = mDownmixStage.get();
        for (const auto& entry : *mMasterEffects)
            if (auto& stage = RegisterEffectStage(*downstream, mNumChannels, entry, mRate))
                downstream = stage.get();
        std::vector<std::unique_ptr<DownmixSource>> master;
        master.push_back(std::make_unique<SimpleDonwmixSource>(*downstream, mNumChannels));
        mMasterDownmixStage
            = std::make_unique<DownmixStage>(std::move(master), mNumChannels, mBufferSize, GainMode::Downmix);
        mFinalStage = mMasterDownmixStage.get();
    }

    std::tie(mNeedsDither, mEffectiveFormat) = NeedsDither(effectsNeedDither, mRate);
}

Mixer::~Mixer()
{
    // Stages refer to their upstreams and buffers: release them first, downstream first
    mMasterDownmixStage.reset();
    mDownmixStage.reset();
    while (!mStages.empty())
        mStages.pop_back();
}

std::unique_ptr<EffectStage>& Mixer::RegisterEffectStage(
    AudioGraph::Source& upstream, size_t numChannels, const MixerOptions::StageSpecification& entry, double rate)
{
    auto& settings = mStageSettings.emplace_back(entry.settings);
    auto& buffers = mStageBuffers.emplace_back(3, mBufferSize, 1, 0);
    const EffectStage::Factory factory = [&entry]() -> std::shared_ptr<EffectInstance> {
        if (entry.mpFirstInstance)
            return std::exchange(entry.mpFirstInstance, nullptr);
        return entry.factory ? entry.factory() : nullptr;
    };
    auto& stage = mStages.emplace_back(
        EffectStage::Create(-1, numChannels, upstream, buffers, factory, settings, rate, std::nullopt));
    if (!stage) {
        mStageSettings.pop_back();
        mStageBuffers.pop_back();
    }
    return stage;
}

std::pair<bool, sampleFormat> Mixer::NeedsDither(bool effectsNeedDither, double rate) const
{
    bool needsDither = effectsNeedDither
        || std::any_of(mSources.begin(), mSources.end(), [](const MixerSource& s) { return s.VariableRates(); });
    auto widest = int16Sample;
    auto isUnity = [](float gain) { return gain == 1.0f || gain == 0.0f; };
    for (const auto& source : mSources) {
        const auto& sequence = source.GetSequence();
        if (sequence.GetRate() != rate)
            needsDither = true;
        else if (mGainMode == GainMode::Downmix && !mUseChannelMapping && sequence.NChannels() > 1 && mNumChannels == 1)
            needsDither = true;
        else if (mGainMode != GainMode::Ignore
            && (!isUnity(sequence.GetChannelGain(0)) || !isUnity(sequence.GetChannelGain(1))))
            needsDither = true;
        const auto format = sequence.GetWidestFormat();
        if (!sequence.HasTrivialGainEnvelope() || mFormat < format)
            needsDither = true;
        widest = std::max(widest, format);
    }
    if (needsDither)
        return { true, mFormat };
    return { false, widest };
}

size_t Mixer::Process(size_t maxToProcess)
{
    maxToProcess = std::min(maxToProcess, mBufferSize);
    mFailed = false;
    auto& ts = *mTimesAndSpeed;
    if (ts.mT1 < std::numeric_limits<double>::max() && mRate > 0) {
        // Never more than is left to the stop time: a stage with latency reads ahead of the mix
        // time and would otherwise add its flushed latency past the end
        const double left = std::fabs(ts.mT1 - ts.mTime) * mRate + 1e-6;
        maxToProcess = std::min<size_t>(maxToProcess, static_cast<size_t>(std::min<double>(left, mBufferSize)));
        if (maxToProcess == 0)
            return 0;
    }
    for (unsigned c = 0; c < mNumChannels; ++c)
        mFloatBuffers.ClearBuffer(c, mBufferSize);
    const auto result = mFinalStage->Produce(mFloatBuffers, maxToProcess);
    mFinalStage->DoneWithBlock();
    if (!result) {
        mFailed = true;
        return 0;
    }
    const size_t n = std::min(*result, maxToProcess);

    const double oldTime = ts.mTime;
    if (mRate > 0) {
        const double step = n / mRate;
        if (ts.mT0 <= ts.mT1)
            ts.mTime = std::clamp(oldTime + step, oldTime, std::max(oldTime, ts.mT1));
        else
            ts.mTime = std::clamp(oldTime - step, std::min(oldTime, ts.mT1), oldTime);
    }

    const auto dither = !mNeedsDither ? DitherType::none
                                      : (mHighQuality ? HighQualityDither.load(std::memory_order_relaxed)
                                                      : LowQualityDither.load(std::memory_order_relaxed));
    const size_t sampleSize = SAMPLE_SIZE(mFormat);
    for (unsigned c = 0; c < mNumChannels; ++c) {
        const auto src = reinterpret_cast<constSamplePtr>(mFloatBuffers.GetReadPosition(c));
        if (mInterleaved)
            CopySamples(
                src, floatSample, mOutputBuffers[0].data() + c * sampleSize, mFormat, n, dither, 1, mNumChannels);
        else
            CopySamples(src, floatSample, mOutputBuffers[c].data(), mFormat, n, dither);
    }
    return n;
}

constSamplePtr Mixer::GetBuffer() const
{
    return mOutputBuffers.empty() ? nullptr : mOutputBuffers[0].data();
}

constSamplePtr Mixer::GetBuffer(int channel) const
{
    if (channel < 0 || static_cast<size_t>(channel) >= mOutputBuffers.size())
        return nullptr;
    return mOutputBuffers[channel].data();
}

void Mixer::Reposition(double t, bool skipping)
{
    auto& ts = *mTimesAndSpeed;
    ts.mTime = std::clamp(t, std::min(ts.mT0, ts.mT1), std::max(ts.mT0, ts.mT1));
    for (auto& source : mSources)
        source.Reposition(ts.mTime, skipping);
}

void Mixer::SetTimesAndSpeed(double t0, double t1, double speed, bool skipping)
{
    wxASSERT(std::isfinite(speed));
    auto& ts = *mTimesAndSpeed;
    ts.mT0 = t0;
    ts.mT1 = t1;
    ts.mSpeed = std::fabs(speed);
    Reposition(t0, skipping);
}

void Mixer::SetSpeedForKeyboardScrubbing(double speed, double startTime)
{
    wxASSERT(std::isfinite(speed));
    auto& ts = *mTimesAndSpeed;
    if (speed > 0 && ts.mT0 > ts.mT1) {
        ts.mT0 = 0;
        ts.mT1 = std::numeric_limits<double>::max();
        Reposition(startTime, true);
    }
    if (speed < 0 && ts.mT1 > ts.mT0) {
        ts.mT0 = std::numeric_limits<double>::max();
        ts.mT1 = 0;
        Reposition(startTime, true);
    }
    ts.mSpeed = std::fabs(speed);
}
