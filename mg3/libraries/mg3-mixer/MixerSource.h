#pragma once

#include "AudioGraphSource.h"
#include "MixerOptions.h"

#include <memory>
#include <vector>

class BoundedEnvelope;
class Resample;
class WideSampleSequence;

/*! The first stage of a mix for one sequence: reads it from the mix position forward or backward,
 applies its gain envelope, and resamples it to the output rate following the speed and the time
 warp. Bounds, speed and time come from the mixer's shared record.

 Runs on the thread that drives the mixer. Produce allocates nothing; a repositioning that skips
 makes new resamplers and so allocates. */
class MixerSource final : public AudioGraph::Source
{
public:
    //! The queue of samples read ahead for the resamplers, per channel
    static constexpr size_t QueueMaxLen = 65536;
    //! Samples handed to a resampler at once; the warp factor is evaluated once per chunk
    static constexpr size_t ProcessLen = 1024;

    MixerSource(std::shared_ptr<const WideSampleSequence> sequence, size_t bufferSize, double rate,
        const MixerOptions::TimeWarp& warp, bool highQuality, bool mayThrow,
        std::shared_ptr<MixerOptions::TimesAndSpeed> timesAndSpeed);
    MixerSource(MixerSource&&) noexcept;
    ~MixerSource() override;

    bool CanUseBuffers(const AudioGraph::Buffers& buffers) const override;
    bool CanUseBlockSize(size_t blockSize) const override;
    //! Always answers the full bound, or less up to the stop time; past the sequence's end the rest is silence
    std::optional<size_t> Produce(AudioGraph::Buffers& data, size_t bound) override;
    sampleCount RemainingSamples() const override;
    bool DoneWithBlock() override;
    bool IsFinite() const override { return false; }

    //! Drops what was read ahead; with skipping, the resamplers start afresh
    void Reposition(double time, bool skipping);
    bool VariableRates() const { return mResampleParameters.variableRates; }
    const WideSampleSequence& GetSequence() const { return *mpSequence; }

private:
    void MakeResamplers();
    size_t MixSameRate(size_t nChannels, size_t maxOut, float* const* pFloats);
    size_t MixVariableRates(size_t nChannels, size_t maxOut, float* const* pFloats);

    std::shared_ptr<const WideSampleSequence> mpSequence;
    size_t mnChannels;
    double mRate;
    const BoundedEnvelope* mEnvelope;
    bool mMayThrow;
    std::shared_ptr<MixerOptions::TimesAndSpeed> mTimesAndSpeed;
    sampleCount mSamplePos;
    std::vector<std::vector<float>> mSampleQueue;
    int mQueueStart = 0;
    int mQueueLen = 0;
    MixerOptions::ResampleParameters mResampleParameters;
    std::vector<std::unique_ptr<Resample>> mResample;
    std::vector<double> mEnvValues;
    size_t mLastProduced = 0;
    std::vector<float*> mPointers;
};
