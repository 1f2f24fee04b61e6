#include "DownmixSource.h"

#include "WideSampleSequence.h"

#include <algorithm>

DownmixSource::~DownmixSource() = default;

SequenceDownmixSource::SequenceDownmixSource(AudioGraph::Source& downstream, const WideSampleSequence& sequence,
    const ChannelMapping::Row* mappingRows, size_t nRows)
    : mDownstream(downstream)
    , mSequence(sequence)
    , mMappingRows(mappingRows)
    , mnRows(mappingRows ? nRows : 0)
{ }

size_t SequenceDownmixSource::NChannels() const
{
    return mSequence.NChannels();
}

float SequenceDownmixSource::GetChannelGain(int channel) const
{
    return mSequence.GetChannelGain(channel);
}

void SequenceDownmixSource::FindChannelFlags(bool* flags, size_t numOutputChannels, int channel) const
{
    std::fill(flags, flags + numOutputChannels, false);
    if (mMappingRows && channel >= 0 && static_cast<size_t>(channel) < mnRows) {
        const auto& row = mMappingRows[channel];
        const size_t n = std::min(numOutputChannels, row.size());
        for (size_t i = 0; i < n; ++i)
            flags[i] = row[i];
        return;
    }
    if (mSequence.GetChannelType() == AudioGraph::MonoChannel) {
        std::fill(flags, flags + numOutputChannels, true);
        return;
    }
    if (numOutputChannels == 0)
        return;
    if (channel == 0)
        flags[0] = true;
    else if (channel == 1)
        flags[numOutputChannels > 1 ? 1 : 0] = true;
}

SimpleDonwmixSource::SimpleDonwmixSource(AudioGraph::Source& downstream, size_t nChannels)
    : mDownstream(downstream)
    , mnChannels(nChannels)
{ }

void SimpleDonwmixSource::FindChannelFlags(bool* flags, size_t numOutputChannels, int channel) const
{
    for (size_t i = 0; i < numOutputChannels; ++i)
        flags[i] = mnChannels == 1 || static_cast<int>(i) == channel;
}
