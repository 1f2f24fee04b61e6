#pragma once

#include "FormantShifter.h"
#include "FormantShifterLogger.h"
#include "TimeAndPitch.h"
#include "TimeAndPitchInterface.h"

#include <memory>
#include <vector>

//! channelCount zero-initialised float vectors of one length, with their pointers as channel buffers.
class ChannelScratch
{
public:
    ChannelScratch(size_t length, size_t channelCount);
    float* const* Pointers() { return mPointers.data(); }

private:
    std::vector<std::vector<float>> mChannels;
    std::vector<float*> mPointers;
};

//! The engine's stretcher: pulls a clip's samples from a source and hands out output stretched by
//! the stretch ratio and transposed by the pitch ratio, at the source's rate, in any block size.
//! At stretch and pitch 1 it passes the source through and builds no core.
//! All calls, and the source's, come from one thread at a time (the audio or a rendering thread).
class QuillTimeAndPitch final : public TimeAndPitchInterface
{
public:
    //! channelCount is 1 or 2 (anything else throws std::invalid_argument); the source must outlive
    //! the stretcher.
    QuillTimeAndPitch(int sampleRate, size_t channelCount, TimeAndPitchSource& source, const Parameters& parameters);
    ~QuillTimeAndPitch() override;

    void ProduceSamples(float* const* output, size_t count) override;
    void SetPitchCents(int cents) override;
    void SetFormantPreservation(bool keep) override;

private:
    bool IsStalled() const;
    void PushToNextHop(bool noteSamples, ChannelScratch& scratch);
    void RebuildCore();

    const int mSampleRate;
    std::unique_ptr<FormantShifterLoggerInterface> mLogger;
    Parameters mParameters;
    FormantShifter mFormantShifter;
    std::unique_ptr<quill::TimeAndPitch> mCore;
    TimeAndPitchSource& mSource;
    ChannelScratch mReadScratch;
    const size_t mChannelCount;
};

//! The FFT size for a rate: 4096 at 44.1 and 48 kHz, scaled with the rate, halved when formants are
//! kept; or the tuning override.
int ChooseFftSize(int sampleRate, bool keepFormants);

std::unique_ptr<quill::TimeAndPitch> CreateTimeAndPitch(
    int sampleRate, size_t channelCount, const TimeAndPitchInterface::Parameters& parameters, FormantShifter& shifter);
