#pragma once

#include "SampleFormat.h"

#include <cstddef>
#include <memory>
#include <vector>

//! A stretch of a stretching sequence's output: one clip through its stretcher, or a gap
class AudioSegment
{
public:
    virtual ~AudioSegment();

    //! Writes up to samplesPerChannel samples from the start of each buffer; returns how many
    virtual size_t GetFloats(float* const* buffers, size_t samplesPerChannel) = 0;
    virtual size_t ChannelCount() const = 0;
    //! Every sample written
    virtual bool Empty() const = 0;
};

using AudioSegments = std::vector<std::shared_ptr<AudioSegment>>;

//! The silence of a gap between clips
class SilenceSegment final : public AudioSegment
{
public:
    SilenceSegment(size_t numChannels, sampleCount numSamples);

    size_t GetFloats(float* const* buffers, size_t samplesPerChannel) override;
    size_t ChannelCount() const override { return mNumChannels; }
    bool Empty() const override;

private:
    const size_t mNumChannels;
    sampleCount mNumRemainingSamples;
};
