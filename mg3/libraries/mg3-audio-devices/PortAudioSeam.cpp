#include "PortAudioSeam.h"

#include <pa_linux_alsa.h>

PortAudioApi::~PortAudioApi() = default;

namespace {

class SystemPortAudio final : public PortAudioApi
{
public:
    PaError Initialize() override { return Pa_Initialize(); }
    PaError Terminate() override { return Pa_Terminate(); }
    const char* GetErrorText(PaError error) override { return Pa_GetErrorText(error); }

    PaHostApiIndex GetHostApiCount() override { return Pa_GetHostApiCount(); }
    const PaHostApiInfo* GetHostApiInfo(PaHostApiIndex hostApi) override { return Pa_GetHostApiInfo(hostApi); }
    PaDeviceIndex GetDeviceCount() override { return Pa_GetDeviceCount(); }
    PaDeviceIndex GetDefaultInputDevice() override { return Pa_GetDefaultInputDevice(); }
    PaDeviceIndex GetDefaultOutputDevice() override { return Pa_GetDefaultOutputDevice(); }
    const PaDeviceInfo* GetDeviceInfo(PaDeviceIndex device) override { return Pa_GetDeviceInfo(device); }

    PaError IsFormatSupported(const PaStreamParameters* inputParameters, const PaStreamParameters* outputParameters,
        double sampleRate) override
    {
        return Pa_IsFormatSupported(inputParameters, outputParameters, sampleRate);
    }
    PaError OpenStream(PaStream** stream, const PaStreamParameters* inputParameters,
        const PaStreamParameters* outputParameters, double sampleRate, unsigned long framesPerBuffer,
        PaStreamFlags streamFlags, PaStreamCallback* streamCallback, void* userData) override
    {
        return Pa_OpenStream(stream, inputParameters, outputParameters, sampleRate, framesPerBuffer, streamFlags,
            streamCallback, userData);
    }
    PaError CloseStream(PaStream* stream) override { return Pa_CloseStream(stream); }
    PaError StartStream(PaStream* stream) override { return Pa_StartStream(stream); }
    PaError StopStream(PaStream* stream) override { return Pa_StopStream(stream); }
    PaError AbortStream(PaStream* stream) override { return Pa_AbortStream(stream); }
    PaError IsStreamActive(PaStream* stream) override { return Pa_IsStreamActive(stream); }
    PaError IsStreamStopped(PaStream* stream) override { return Pa_IsStreamStopped(stream); }
    const PaStreamInfo* GetStreamInfo(PaStream* stream) override { return Pa_GetStreamInfo(stream); }
    PaTime GetStreamTime(PaStream* stream) override { return Pa_GetStreamTime(stream); }
    void Sleep(long milliseconds) override { Pa_Sleep(milliseconds); }

    PaError AlsaStreamInputCard(PaStream* stream, int* card) override
    {
        return PaAlsa_GetStreamInputCard(stream, card);
    }
    PaError AlsaStreamOutputCard(PaStream* stream, int* card) override
    {
        return PaAlsa_GetStreamOutputCard(stream, card);
    }
};

std::unique_ptr<PortAudioApi>& Installed()
{
    static std::unique_ptr<PortAudioApi> api = std::make_unique<SystemPortAudio>();
    return api;
}

} // namespace

PortAudioApi& PortAudio()
{
    return *Installed();
}

std::unique_ptr<PortAudioApi> ReplacePortAudio(std::unique_ptr<PortAudioApi> api)
{
    if (!api)
        api = std::make_unique<SystemPortAudio>();
    auto previous = std::move(Installed());
    Installed() = std::move(api);
    return previous;
}
