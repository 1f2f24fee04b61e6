#pragma once

// Real wave tracks in memory for the mixer tests, a reference mix computed sample by sample, and
// small real-time effects.

#include "ChannelMapping.h"
#include "EffectInterface.h"
#include "Envelope.h"
#include "MemorySampleBlockFactory.h"
#include "MixerOptions.h"
#include "Resample.h"
#include "WaveClip.h"
#include "WaveTrack.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mixertest {

struct TrackSpec
{
    TrackSpec(size_t channels = 1, double rate = 44100, double start = 0, size_t length = 4410, float gain = 1.0f,
        float pan = 0.0f, std::vector<std::pair<double, double>> envelope = {})
        : channels(channels)
        , rate(rate)
        , start(start)
        , length(length)
        , gain(gain)
        , pan(pan)
        , envelope(std::move(envelope))
    { }

    size_t channels = 1;
    double rate = 44100;
    double start = 0;
    size_t length = 4410;
    float gain = 1.0f;
    float pan = 0.0f;
    //! Gain-envelope points, times relative to the clip start
    std::vector<std::pair<double, double>> envelope;
};

//! A distinct, smooth signal per track and channel, within ±0.25
inline float Signal(size_t track, size_t channel, size_t i, double rate)
{
    const double f = 220.0 * (1 + track) + 55.0 * channel;
    return static_cast<float>(0.25 * std::sin(2 * M_PI * f * i / rate));
}

inline WaveTrack::Holder MakeTrack(
    const SampleBlockFactoryPtr& factory, const TrackSpec& shape, size_t index, sampleFormat format = floatSample)
{
    auto track = WaveTrack::Create(factory, format, shape.rate);
    if (shape.channels > 1)
        track->CreateRight();
    track->SetGain(shape.gain);
    track->SetPan(shape.pan);
    if (shape.length == 0)
        return track;
    std::vector<std::vector<float>> channels(shape.channels, std::vector<float>(shape.length));
    for (size_t c = 0; c < shape.channels; ++c)
        for (size_t i = 0; i < shape.length; ++i)
            channels[c][i] = Signal(index, c, i, shape.rate);
    auto clip = std::make_shared<WaveClip>(shape.channels, factory, format, static_cast<int>(shape.rate));
    std::vector<constSamplePtr> buffers;
    for (const auto& channel : channels)
        buffers.push_back(reinterpret_cast<constSamplePtr>(channel.data()));
    clip->Append(buffers.data(), floatSample, shape.length, 1, format);
    clip->Flush();
    clip->SetPlayStartTime(shape.start);
    for (const auto& [t, v] : shape.envelope)
        clip->GetEnvelope().InsertOrReplace(t, v);
    track->InsertClip(clip, false, true);
    return track;
}

//! The track's samples of one channel, each times its gain-envelope value, over [0, end sample)
inline std::vector<float> Enveloped(const WaveTrack& track, size_t channel, size_t end)
{
    std::vector<float> out(end);
    float* buffers[] = { out.data() };
    track.GetFloats(channel, 1, buffers, 0, end);
    const auto& clips = track.GetClips();
    for (size_t i = 0; i < end; ++i) {
        const double t = i / track.GetRate();
        for (const auto& clip : clips)
            if (t >= clip->GetPlayStartTime() && t < clip->GetPlayEndTime())
                out[i] = static_cast<float>(out[i] * clip->GetEnvelope().GetValue(t, 1.0 / track.GetRate()));
    }
    return out;
}

//! The whole signal through one resampler in one call: what a chunked resampling must equal
inline std::vector<float> ResampledWhole(const std::vector<float>& in, double factor)
{
    if (factor == 1.0)
        return in;
    Resample resample(true, factor, factor);
    std::vector<float> out(static_cast<size_t>(in.size() * factor) + 64);
    auto [used, produced] = resample.Process(factor, in.data(), in.size(), true, out.data(), out.size());
    out.resize(produced);
    return out;
}

/*! The mix of [0, frames) output samples from time 0: per output channel, the sum over tracks and
 their channels routed as the downmix does, with the gains of the gain mode. */
inline std::vector<std::vector<float>> ReferenceMix(const std::vector<WaveTrack::Holder>& tracks, unsigned numOut,
    double outRate, size_t frames, GainMode mode, const ChannelMapping* mapping = nullptr)
{
    std::vector<std::vector<float>> out(numOut, std::vector<float>(frames, 0.0f));
    size_t row = 0;
    for (const auto& track : tracks) {
        const size_t nChannels = track->NChannels();
        const double factor = outRate / track->GetRate();
        // The input ends with the track, as a mix's does: the resampler's output stops there too
        const auto end = std::min(static_cast<size_t>(std::ceil(frames / factor)) + 1,
            track->TimeToLongSamples(track->GetEndTime()).as_size_t());
        for (size_t j = 0; j < nChannels; ++j, ++row) {
            const auto samples = ResampledWhole(Enveloped(*track, j, end), factor);
            for (unsigned c = 0; c < numOut; ++c) {
                bool routed;
                if (mapping)
                    routed = mapping->Get(static_cast<unsigned>(row), c);
                else if (nChannels == 1)
                    routed = true;
                else
                    routed = (j == 0 && c == 0) || (j == 1 && (numOut > 1 ? c == 1 : c == 0));
                if (!routed)
                    continue;
                float gain = 1.0f;
                if (mode != GainMode::Ignore) {
                    gain = track->GetChannelGain(static_cast<int>(numOut == 1 ? j : c));
                    if (mode == GainMode::Downmix && numOut == 1 && !mapping)
                        gain /= static_cast<float>(nChannels);
                }
                for (size_t i = 0; i < frames && i < samples.size(); ++i)
                    out[c][i] += samples[i] * gain;
            }
        }
    }
    return out;
}

/*! A real-time effect for the stage tests: scales by a factor, delays by a latency (reporting it),
 and can be told to fail, to refuse initialisation, or to limit its block size. */
class ScalingEffect final : public EffectInstance
{
public:
    struct Options
    {
        Options(unsigned channels = 1, float factor = 1.0f, sampleCount latency = 0, size_t maxBlock = 0,
            int failAtCall = 0, bool refuseInit = false, bool throwInProcess = false, bool needsDither = false)
            : channels(channels)
            , factor(factor)
            , latency(latency)
            , maxBlock(maxBlock)
            , failAtCall(failAtCall)
            , refuseInit(refuseInit)
            , throwInProcess(throwInProcess)
            , needsDither(needsDither)
        { }

        unsigned channels = 1;
        float factor = 1.0f;
        sampleCount latency = 0;
        size_t maxBlock = 0;
        //! ProcessBlock answers short from this call on (0: never)
        int failAtCall = 0;
        bool refuseInit = false;
        bool throwInProcess = false;
        bool needsDither = false;
    };

    explicit ScalingEffect(Options options)
        : mOptions(options)
        , mHistory(options.channels)
    { }

    size_t BlockSize() const override { return mBlockSize; }
    size_t ChangeBlockSize(size_t requested) override
    {
        mBlockSize = mOptions.maxBlock ? std::min(requested, mOptions.maxBlock) : requested;
        return mBlockSize;
    }
    unsigned GetAudioInCount() const override { return mOptions.channels; }
    unsigned GetAudioOutCount() const override { return mOptions.channels; }
    sampleCount GetLatency(const EffectSettings&, double) const override { return mOptions.latency; }
    bool OutputNeedsDither() const override { return mOptions.needsDither; }
    bool ProcessInitialize(EffectSettings&, double, ChannelNames names) override
    {
        for (auto p = names; *p != ChannelNameEOL; ++p)
            channelNames.push_back(*p);
        for (auto& history : mHistory)
            history.assign(mOptions.latency.as_size_t(), 0.0f);
        return !mOptions.refuseInit;
    }
    bool ProcessFinalize() noexcept override
    {
        ++finalized;
        return true;
    }
    size_t ProcessBlock(EffectSettings&, const float* const* in, float* const* out, size_t length) override
    {
        ++calls;
        if (mOptions.throwInProcess)
            throw std::runtime_error("effect failure");
        if (mOptions.failAtCall && calls >= mOptions.failAtCall)
            return length / 2;
        for (unsigned c = 0; c < mOptions.channels; ++c) {
            auto& history = mHistory[c];
            for (size_t i = 0; i < length; ++i) {
                history.push_back(in[c][i] * mOptions.factor);
                out[c][i] = history.front();
                history.erase(history.begin());
            }
        }
        return length;
    }

    std::vector<ChannelName> channelNames;
    int calls = 0;
    int finalized = 0;

private:
    Options mOptions;
    size_t mBlockSize = 0;
    std::vector<std::vector<float>> mHistory;
};

//! A factory that keeps every instance it made, for looking at them afterwards
struct EffectFactory
{
    explicit EffectFactory(ScalingEffect::Options options)
        : options(options)
    { }

    ScalingEffect::Options options;
    std::vector<std::shared_ptr<ScalingEffect>> made;

    std::function<std::shared_ptr<EffectInstance>()> Get()
    {
        return [this]() -> std::shared_ptr<EffectInstance> {
            made.push_back(std::make_shared<ScalingEffect>(options));
            return made.back();
        };
    }
};

inline MixerOptions::StageSpecification Stage(MixerOptions::StageSpecification::Factory factory)
{
    MixerOptions::StageSpecification stage;
    stage.factory = std::move(factory);
    return stage;
}

} // namespace mixertest
