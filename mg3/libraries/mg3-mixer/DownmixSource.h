#pragma once

#include "ChannelMapping.h"

#include <cstddef>

namespace AudioGraph {
class Source;
}
class WideSampleSequence;

//! One upstream of a downmix, with where its channels go and with what gain
class DownmixSource
{
public:
    virtual ~DownmixSource();

    virtual AudioGraph::Source& GetDownstream() const = 0;
    virtual size_t NChannels() const = 0;
    virtual float GetChannelGain(int channel) const = 0;
    //! flags[0 .. numOutputChannels): the outputs that the input channel goes to
    virtual void FindChannelFlags(bool* flags, size_t numOutputChannels, int channel) const = 0;
    //! Whether a mono output of this source may be scaled down by its channel count
    virtual bool CanMakeMono() const = 0;
};

//! A sequence's channels, placed by its channel type or by the rows of a channel mapping
class SequenceDownmixSource final : public DownmixSource
{
public:
    //! mappingRows: the first of the sequence's rows, nRows of them, or null; kept, not owned
    SequenceDownmixSource(AudioGraph::Source& downstream, const WideSampleSequence& sequence,
        const ChannelMapping::Row* mappingRows, size_t nRows = 0);

    AudioGraph::Source& GetDownstream() const override { return mDownstream; }
    size_t NChannels() const override;
    float GetChannelGain(int channel) const override;
    void FindChannelFlags(bool* flags, size_t numOutputChannels, int channel) const override;
    bool CanMakeMono() const override { return mMappingRows == nullptr; }

private:
    AudioGraph::Source& mDownstream;
    const WideSampleSequence& mSequence;
    const ChannelMapping::Row* const mMappingRows;
    const size_t mnRows;
};

//! An already mixed signal: a single channel goes everywhere, otherwise channel i to output i
class SimpleDonwmixSource final : public DownmixSource
{
public:
    SimpleDonwmixSource(AudioGraph::Source& downstream, size_t nChannels);

    AudioGraph::Source& GetDownstream() const override { return mDownstream; }
    size_t NChannels() const override { return mnChannels; }
    float GetChannelGain(int) const override { return 1.0f; }
    void FindChannelFlags(bool* flags, size_t numOutputChannels, int channel) const override;
    bool CanMakeMono() const override { return true; }

private:
    AudioGraph::Source& mDownstream;
    const size_t mnChannels;
};
