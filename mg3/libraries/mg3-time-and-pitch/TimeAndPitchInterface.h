#pragma once

#include <cstddef>

//! Where a stretcher pulls its input: every call fills the whole request (zeros once the source is
//! exhausted), and each call continues where the previous one stopped.
class TimeAndPitchSource
{
public:
    virtual ~TimeAndPitchSource();
    virtual void PullSamples(float* const* buffers, size_t samplesPerChannel) = 0;
};

//! Plays a source stretched in time and shifted in pitch, in blocks of any size.
class TimeAndPitchInterface
{
public:
    struct Parameters
    {
        double stretchRatio = 1.0; // output duration / input duration
        double pitchRatio = 1.0; // output frequency / input frequency
        bool keepFormants = false;
    };

    static bool IsUnitRatio(double ratio);

    //! The audio or a rendering thread: allocates nothing and does not block.
    virtual void ProduceSamples(float* const* output, size_t count) = 0;
    //! Which thread may call these depends on whether they rebuild the machinery: each implementation
    //! says so per call.
    virtual void SetPitchCents(int cents) = 0;
    virtual void SetFormantPreservation(bool keep) = 0;
    virtual ~TimeAndPitchInterface();
};
