#pragma once

#include "AudioGraphBuffers.h"
#include "ChannelMapping.h"
#include "MixerOptions.h"
#include "SampleFormat.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DownmixStage;
class EffectStage;
class MixerSource;
class WideSampleSequence;

namespace AudioGraph {
class Source;
}

/*! Renders sequences into consecutive blocks of samples at one output rate: each sequence is read,
 resampled, time-warped and multiplied by its gain envelope, run through its effect stages, then
 mapped or mixed onto the output channels (optionally through master effects), and finally
 converted to the output format, with dither where that loses information.

 Guarantees:
 - every sample buffer is allocated by the constructor; Process, Reposition and the speed setters
   allocate nothing, except that a skipping repositioning remakes the resamplers;
 - one thread at a time uses a mixer (for playback, the audio thread after the stream is built);
 - Process answers 0 both at the end and on failure; Failed() tells them apart, so an export that
   a failing effect cut short is not reported as complete;
 - with a stop time, the samples produced end exactly there, whatever latency the stages have;
 - with mayThrow, read errors of the sequences propagate out of Process; otherwise they read as
   silence. */
class Mixer
{
public:
    using Stages = std::vector<MixerOptions::StageSpecification>;

    struct Input
    {
        Input(std::shared_ptr<const WideSampleSequence> pSequence = {}, Stages stages = {})
            : pSequence { std::move(pSequence) }
            , stages { std::move(stages) }
        { }

        //! Never null
        std::shared_ptr<const WideSampleSequence> pSequence;
        //! Applied in order
        Stages stages;
    };
    using Inputs = std::vector<Input>;

    /*! startTime after stopTime mixes backward; a stopTime of the largest finite double means
     none. outBufferSize is lowered to what every effect instance accepts. A channel mapping is
     used only when its output count is numOutChannels and its input count the total of the
     sequences' channels; the caller keeps it alive as long as the mixer. */
    Mixer(Inputs inputs, std::optional<Stages> masterEffects, bool mayThrow, const MixerOptions::TimeWarp& warp,
        unsigned numOutChannels, double startTime, double stopTime, double outRate, size_t outBufferSize,
        bool outInterleaved, sampleFormat outFormat, bool highQuality = true,
        const ChannelMapping* channelMapping = nullptr, GainMode gainMode = GainMode::PerChannel);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    //! Renders up to maxToProcess (at most BufferSize()) samples per channel; 0 at the end or on failure
    size_t Process(size_t maxToProcess);
    size_t Process() { return Process(BufferSize()); }
    //! Whether the last Process answered 0 because a stage failed, not because the mix ended
    bool Failed() const noexcept { return mFailed; }

    //! The interleaved buffer, or channel 0's
    constSamplePtr GetBuffer() const;
    constSamplePtr GetBuffer(int channel) const;
    //! The output format, or with no dither needed the narrowest format that holds the output exactly
    sampleFormat EffectiveFormat() const { return mEffectiveFormat; }
    bool NeedsDither() const { return mNeedsDither; }
    bool UsesChannelMapping() const { return mUseChannelMapping; }
    size_t BufferSize() const { return mBufferSize; }
    unsigned NumChannels() const { return mNumChannels; }

    double CurrentTime() const { return mTimesAndSpeed->mTime; }
    //! Clamps t into the mix's bounds; skipping makes the resamplers start afresh
    void Reposition(double t, bool skipping = false);
    //! Stores the absolute value of speed and repositions to t0
    void SetTimesAndSpeed(double t0, double t1, double speed, bool skipping = false);
    //! A change of direction swaps the bounds to run open-ended the new way from startTime
    void SetSpeedForKeyboardScrubbing(double speed, double startTime);

private:
    std::unique_ptr<EffectStage>& RegisterEffectStage(
        AudioGraph::Source& upstream, size_t numChannels, const MixerOptions::StageSpecification& spec, double rate);
    std::pair<bool, sampleFormat> NeedsDither(bool effectsNeedDither, double rate) const;
    static void PrepareStageInstances(const Stages& stages, size_t& bufferSize);

    const unsigned mNumChannels;
    Inputs mInputs;
    std::optional<Stages> mMasterEffects;
    size_t mBufferSize;
    const GainMode mGainMode;
    const bool mHighQuality;
    const sampleFormat mFormat;
    const bool mInterleaved;
    const double mRate;
    sampleFormat mEffectiveFormat = floatSample;
    bool mNeedsDither = false;
    bool mUseChannelMapping = false;
    bool mFailed = false;
    const std::shared_ptr<MixerOptions::TimesAndSpeed> mTimesAndSpeed;
    AudioGraph::Buffers mFloatBuffers;
    std::vector<std::vector<char>> mOutputBuffers;
    std::vector<MixerSource> mSources;
    std::vector<EffectSettings> mStageSettings;
    std::vector<AudioGraph::Buffers> mStageBuffers;
    std::vector<std::unique_ptr<EffectStage>> mStages;
    std::unique_ptr<DownmixStage> mDownmixStage;
    std::unique_ptr<DownmixStage> mMasterDownmixStage;
    AudioGraph::Source* mFinalStage = nullptr;
};
