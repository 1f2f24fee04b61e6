#pragma once

#include "AudioSegmentFactory.h"
#include "PlayableSequence.h"

#include <memory>
#include <optional>

/*! A track read as it plays: every clip through the time-and-pitch stretcher at its stretch ratio,
 cent shift and preset, silence between clips. Everything but the samples is the wrapped track's.

 A read that starts where the previous one ended, in the same direction, continues the live
 segments and their stretchers; any other read rebuilds them from its own start. The reads write
 32-bit floats for one or two channels, all channels at once.

 Threads: one thread reads an instance (the read is const but moves the cursor); clip changes of
 pitch or preset may come from another thread. The wrapped track must outlive the sequence. */
class StretchingSequence final : public PlayableSequence
{
public:
    static std::shared_ptr<StretchingSequence> Create(const PlayableSequence& sequence, const ClipConstHolders& clips);

    StretchingSequence(const PlayableSequence& sequence, std::unique_ptr<AudioSegmentFactoryInterface> factory);
    ~StretchingSequence() override;

    AudioGraph::ChannelType GetChannelType() const override;
    size_t NChannels() const override;
    float GetChannelGain(int channel) const override;
    /*! All channels from channel 0 as floats; always delivers len samples per channel.
     Refused (false, buffers untouched) for another format, another first channel, fewer buffers
     than channels, or more than two channels. */
    bool ReadSamples(size_t iChannel, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
        sampleCount start, size_t len, bool backwards, fillFormat fill = fillZero, bool mayThrow = true,
        sampleCount* pNumWithinClips = nullptr) const override;
    double GetStartTime() const override;
    double GetEndTime() const override;
    double GetRate() const override;
    sampleFormat GetWidestFormat() const override;
    bool HasTrivialGainEnvelope() const override;
    void GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const override;
    const ChannelGroup* GetChannelGroup() const override;
    bool GetSolo() const override;
    bool GetMute() const override;

    using WideSampleSequence::GetFloats;
    //! One buffer per channel
    bool GetFloats(float* const* buffers, sampleCount start, size_t len, bool backwards) const;

private:
    void ResetCursor(double t, PlaybackDirection direction) const;
    bool ReadNext(float* const* buffers, size_t numChannels, size_t numSamples) const;

    static constexpr size_t MaxChannels = 2;

    const PlayableSequence& mSequence;
    const std::unique_ptr<AudioSegmentFactoryInterface> mAudioSegmentFactory;
    mutable AudioSegments mAudioSegments;
    mutable size_t mActiveAudioSegment = 0;
    mutable std::optional<sampleCount> mExpectedStart;
    mutable PlaybackDirection mPlaybackDirection = PlaybackDirection::forward;
};
