#pragma once

#include "AudioGraphChannel.h"
#include "SampleFormat.h"

#include <cstddef>

//! What a read yields for samples outside clips.
enum fillFormat : int {
    fillZero = 0,
    fillTwo = 2,
};

/*! A sequence of one or two channels of samples that the mixer reads. Implementations decide
 which thread may read; playback reads on the audio thread. */
class WideSampleSequence : public AudioGraph::Channel
{
public:
    ~WideSampleSequence() override;

    virtual size_t NChannels() const = 0;
    virtual float GetChannelGain(int channel) const = 0;

    //! Reads `len` samples of channels iChannel .. iChannel + nBuffers - 1 in the given format
    //! from `start`; false on failure. With mayThrow a storage failure propagates.
    virtual bool ReadSamples(size_t iChannel, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
        sampleCount start, size_t len, bool backwards, fillFormat fill = fillZero, bool mayThrow = true,
        sampleCount* pNumWithinClips = nullptr) const
        = 0;

    virtual double GetStartTime() const = 0;
    virtual double GetEndTime() const = 0;
    virtual double GetRate() const = 0;
    //! At least 16-bit integer.
    virtual sampleFormat GetWidestFormat() const = 0;
    //! Every gain envelope flat at 1.0 without points.
    virtual bool HasTrivialGainEnvelope() const = 0;
    virtual void GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const = 0;

    //! floor(t * rate + 0.5)
    sampleCount TimeToLongSamples(double t0) const;
    double LongSamplesToTime(sampleCount pos) const;
    double SnapToSample(double t) const;

    //! ReadSamples as floats; on a false answer every buffer is zeroed for `len` samples.
    bool GetFloats(size_t iChannel, size_t nBuffers, float* const buffers[], sampleCount start, size_t len,
        bool backwards = false, fillFormat fill = fillZero, bool mayThrow = true,
        sampleCount* pNumWithinClips = nullptr) const;
};
