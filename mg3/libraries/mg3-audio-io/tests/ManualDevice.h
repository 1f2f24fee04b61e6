#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "PortAudioSeam.h"

namespace testsupport {

//! A device the test drives itself: one host with one two-in, two-out device, whose stream never
//! calls back. The test plays the device's part by calling the engine's ProcessCallback.
/*!
 Installed over the engine's PortAudio seam for the life of the object; the system's PortAudio
 comes back afterwards.
 */
class ManualDevice final : public PortAudioApi
{
public:
    static constexpr double outputLatency = 0.01;
    static constexpr double inputLatency = 0.005;

    //! Installs a fresh device and answers it; it lives until Uninstall
    static ManualDevice& Install();
    static void Uninstall();

    //! The error StartStream answers, paNoError by default
    std::atomic<PaError> startError { paNoError };
    std::atomic<int> opened { 0 };
    std::atomic<bool> active { false };

    //! Runs a callback as the device's thread would, unless the stream is stopped: as with a real
    //! device, no callback runs once a stop has returned
    template<typename Callback>
    bool Call(Callback callback)
    {
        std::lock_guard lock { mCallbackMutex };
        if (!active.load())
            return false;
        callback();
        return true;
    }

    PaError Initialize() override { return paNoError; }
    PaError Terminate() override { return paNoError; }
    const char* GetErrorText(PaError error) override;
    PaHostApiIndex GetHostApiCount() override { return 1; }
    const PaHostApiInfo* GetHostApiInfo(PaHostApiIndex hostApi) override;
    PaDeviceIndex GetDeviceCount() override { return 1; }
    PaDeviceIndex GetDefaultInputDevice() override { return 0; }
    PaDeviceIndex GetDefaultOutputDevice() override { return 0; }
    const PaDeviceInfo* GetDeviceInfo(PaDeviceIndex device) override;
    PaError IsFormatSupported(const PaStreamParameters*, const PaStreamParameters*, double) override
    {
        return paFormatIsSupported;
    }
    PaError OpenStream(PaStream** stream, const PaStreamParameters* inputParameters,
        const PaStreamParameters* outputParameters, double sampleRate, unsigned long framesPerBuffer,
        PaStreamFlags streamFlags, PaStreamCallback* streamCallback, void* userData) override;
    PaError CloseStream(PaStream*) override;
    PaError StartStream(PaStream*) override;
    PaError StopStream(PaStream*) override;
    PaError AbortStream(PaStream*) override;
    PaError IsStreamActive(PaStream*) override { return active.load() ? 1 : 0; }
    PaError IsStreamStopped(PaStream*) override { return active.load() ? 0 : 1; }
    const PaStreamInfo* GetStreamInfo(PaStream*) override { return &mStreamInfo; }
    PaTime GetStreamTime(PaStream*) override { return 0; }
    void Sleep(long) override { }
    PaError AlsaStreamInputCard(PaStream*, int*) override { return paIncompatibleStreamHostApi; }
    PaError AlsaStreamOutputCard(PaStream*, int*) override { return paIncompatibleStreamHostApi; }

private:
    PaHostApiInfo mHost {};
    PaDeviceInfo mDevice {};
    PaStreamInfo mStreamInfo {};
    int mStreamToken { 0 };
    std::mutex mCallbackMutex;
};

} // namespace testsupport
