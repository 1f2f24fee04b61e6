#pragma once

#include "FormantShifter.h"
#include "FormantShifterLogger.h"
#include "TimeAndPitch.h"
#include "TimeAndPitchInterface.h"
#include "TimeAndPitchTuning.h"

#include <memory>
#include <optional>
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
//!
//! Threads: one thread at a time calls the stretcher (and, through it, the source). The tuning
//! overrides are read once, in the constructor; no later call reads preferences or files. Per call:
//! - constructor, destructor: not the audio thread (allocate, read the tuning);
//! - ProduceSamples: the audio or a rendering thread; allocates nothing, takes no lock and makes no
//!   system call of its own (the source's PullSamples must keep to the same; a developer's formant
//!   log, when the tuning asks for one, writes a file);
//! - SetPitchCents: the audio thread once a core is built (HasCore()), where it only sets ratios;
//!   before that it builds the core, which allocates: a rendering or the main thread only;
//! - SetFormantPreservation: rebuilds the core and allocates: never the audio thread.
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

    //! False while the source is passed through unchanged.
    bool HasCore() const { return mCore != nullptr; }

private:
    bool IsStalled() const;
    void PushToNextHop(bool noteSamples, ChannelScratch& scratch);
    void RebuildCore();

    const int mSampleRate;
    const TimeAndPitchTuning::Overrides mTuning;
    std::unique_ptr<FormantShifterLoggerInterface> mLogger;
    Parameters mParameters;
    FormantShifter mFormantShifter;
    std::unique_ptr<quill::TimeAndPitch> mCore;
    TimeAndPitchSource& mSource;
    ChannelScratch mReadScratch;
    const size_t mChannelCount;
};

//! The FFT size for a rate: 4096 at 44.1 and 48 kHz, scaled with the rate, halved when formants are
//! kept; or the override.
int ChooseFftSize(int sampleRate, bool keepFormants, std::optional<int> fftSizeOverride);
//! The same with the override read from the tuning now.
int ChooseFftSize(int sampleRate, bool keepFormants);

std::unique_ptr<quill::TimeAndPitch> CreateTimeAndPitch(int sampleRate, size_t channelCount,
    const TimeAndPitchInterface::Parameters& parameters, const TimeAndPitchTuning::Overrides& tuning,
    FormantShifter& shifter);
