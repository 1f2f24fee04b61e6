#include "StretchingSequence.h"

#include <cstring>

std::shared_ptr<StretchingSequence> StretchingSequence::Create(
    const PlayableSequence& sequence, const ClipConstHolders& clips)
{
    return std::make_shared<StretchingSequence>(sequence,
        std::make_unique<AudioSegmentFactory>(
            static_cast<int>(sequence.GetRate()), static_cast<int>(sequence.NChannels()), clips));
}

StretchingSequence::StretchingSequence(
    const PlayableSequence& sequence, std::unique_ptr<AudioSegmentFactoryInterface> factory)
    : mSequence(sequence)
    , mAudioSegmentFactory(std::move(factory))
{ }

StretchingSequence::~StretchingSequence() = default;

AudioGraph::ChannelType StretchingSequence::GetChannelType() const
{
    return mSequence.GetChannelType();
}

size_t StretchingSequence::NChannels() const
{
    return mSequence.NChannels();
}

float StretchingSequence::GetChannelGain(int channel) const
{
    return mSequence.GetChannelGain(channel);
}

bool StretchingSequence::ReadSamples(size_t iChannel, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
    sampleCount start, size_t len, bool backwards, fillFormat, bool, sampleCount*) const
{
    // The segments write floats into every channel at once: anything else would write past
    // the caller's buffers
    const auto nChannels = NChannels();
    if (format != floatSample || iChannel != 0 || nBuffers < nChannels || nChannels > MaxChannels)
        return false;
    if (!mExpectedStart || start != *mExpectedStart
        || (mPlaybackDirection == PlaybackDirection::backward) != backwards)
        ResetCursor(start.as_double() / GetRate(), backwards ? PlaybackDirection::backward : PlaybackDirection::forward);
    float* floats[MaxChannels] {};
    for (size_t c = 0; c < nChannels; ++c)
        floats[c] = reinterpret_cast<float*>(buffers[c]);
    return ReadNext(floats, nChannels, len);
}

bool StretchingSequence::GetFloats(float* const* buffers, sampleCount start, size_t len, bool backwards) const
{
    samplePtr pointers[MaxChannels] {};
    const auto nChannels = std::min(NChannels(), MaxChannels);
    for (size_t c = 0; c < nChannels; ++c)
        pointers[c] = reinterpret_cast<samplePtr>(buffers[c]);
    return ReadSamples(0, NChannels(), pointers, floatSample, start, len, backwards, fillZero, true, nullptr);
}

void StretchingSequence::ResetCursor(double t, PlaybackDirection direction) const
{
    mAudioSegments = mAudioSegmentFactory->CreateSegments(t, direction);
    mActiveAudioSegment = 0;
    mPlaybackDirection = direction;
    mExpectedStart = TimeToLongSamples(t);
}

bool StretchingSequence::ReadNext(float* const* buffers, size_t numChannels, size_t numSamples) const
{
    if (!mExpectedStart)
        ResetCursor(0.0, PlaybackDirection::forward);
    size_t produced = 0;
    float* offset[MaxChannels] {};
    while (produced < numSamples && mActiveAudioSegment < mAudioSegments.size()) {
        auto& segment = *mAudioSegments[mActiveAudioSegment];
        for (size_t c = 0; c < numChannels; ++c)
            offset[c] = buffers[c] + produced;
        produced += segment.GetFloats(offset, numSamples - produced);
        if (segment.Empty())
            ++mActiveAudioSegment;
    }
    for (size_t c = 0; c < numChannels; ++c)
        std::memset(buffers[c] + produced, 0, (numSamples - produced) * sizeof(float));
    if (mPlaybackDirection == PlaybackDirection::forward)
        *mExpectedStart += numSamples;
    else
        *mExpectedStart -= numSamples;
    return true;
}

double StretchingSequence::GetStartTime() const
{
    return mSequence.GetStartTime();
}

double StretchingSequence::GetEndTime() const
{
    return mSequence.GetEndTime();
}

double StretchingSequence::GetRate() const
{
    return mSequence.GetRate();
}

sampleFormat StretchingSequence::GetWidestFormat() const
{
    return mSequence.GetWidestFormat();
}

bool StretchingSequence::HasTrivialGainEnvelope() const
{
    return mSequence.HasTrivialGainEnvelope();
}

void StretchingSequence::GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const
{
    mSequence.GetEnvelopeValues(buffer, bufferLen, t0, backwards);
}

const ChannelGroup* StretchingSequence::GetChannelGroup() const
{
    return mSequence.GetChannelGroup();
}

bool StretchingSequence::GetSolo() const
{
    return mSequence.GetSolo();
}

bool StretchingSequence::GetMute() const
{
    return mSequence.GetMute();
}
