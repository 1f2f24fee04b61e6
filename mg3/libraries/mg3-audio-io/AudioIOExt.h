#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <portaudio.h>

#include "AudioIOExtBase.h"

class PlaybackSchedule;
struct TransportSequences;

//! A stream of its own that runs beside the device stream; none is registered by the engine
/*!
 ComputeTimings, SignalCompletion, CountSoloSequences and FillBuffers run on the device
 callback's thread and must not block or allocate; the rest run on the main thread.
 */
class AudioIOExt : public AudioIOExtBase
{
public:
    using Factory = std::function<std::unique_ptr<AudioIOExt>(PlaybackSchedule&)>;

    //! Registers a factory for the life of the object; every audio I/O object made meanwhile calls it
    struct RegisteredFactory
    {
        explicit RegisteredFactory(Factory factory);
        ~RegisteredFactory();
        RegisteredFactory(const RegisteredFactory&) = delete;
        RegisteredFactory& operator=(const RegisteredFactory&) = delete;
    };
    static const std::vector<Factory>& Factories();

    ~AudioIOExt() override;

    virtual void ComputeTimings(
        double rate, bool paused, const PaStreamCallbackTimeInfo* timeInfo, unsigned long frames)
        = 0;
    virtual void SignalCompletion() = 0;
    virtual int CountSoloSequences() = 0;
    virtual bool StartOtherStream(
        const TransportSequences& sequences, const PaStreamInfo* info, double startTime, double rate)
        = 0;
    virtual void AbortOtherStream() = 0;
    virtual void FillBuffers(double rate, unsigned long pauseFrames, bool paused, bool hasSolo) = 0;
    virtual void StopOtherStream() = 0;
};
