#pragma once

#include <memory>

#include <portaudio.h>

//! Every PortAudio call the audio engine makes, behind one interface
/*!
 The engine reaches PortAudio only through PortAudio(), so that the stream machinery can also run
 against a stand-in that has no device. The installed implementation answers exactly as the
 PortAudio functions of the same names do.

 Thread: the device calls are made on the main thread; IsStreamActive is also read by the audio
 threads, and the installed object must not be replaced while a stream runs.
 */
class PortAudioApi
{
public:
    virtual ~PortAudioApi();

    virtual PaError Initialize() = 0;
    virtual PaError Terminate() = 0;
    virtual const char* GetErrorText(PaError error) = 0;

    virtual PaHostApiIndex GetHostApiCount() = 0;
    virtual const PaHostApiInfo* GetHostApiInfo(PaHostApiIndex hostApi) = 0;
    virtual PaDeviceIndex GetDeviceCount() = 0;
    virtual PaDeviceIndex GetDefaultInputDevice() = 0;
    virtual PaDeviceIndex GetDefaultOutputDevice() = 0;
    virtual const PaDeviceInfo* GetDeviceInfo(PaDeviceIndex device) = 0;

    virtual PaError IsFormatSupported(
        const PaStreamParameters* inputParameters, const PaStreamParameters* outputParameters, double sampleRate)
        = 0;
    virtual PaError OpenStream(PaStream** stream, const PaStreamParameters* inputParameters,
        const PaStreamParameters* outputParameters, double sampleRate, unsigned long framesPerBuffer,
        PaStreamFlags streamFlags, PaStreamCallback* streamCallback, void* userData)
        = 0;
    virtual PaError CloseStream(PaStream* stream) = 0;
    virtual PaError StartStream(PaStream* stream) = 0;
    virtual PaError StopStream(PaStream* stream) = 0;
    virtual PaError AbortStream(PaStream* stream) = 0;
    virtual PaError IsStreamActive(PaStream* stream) = 0;
    virtual PaError IsStreamStopped(PaStream* stream) = 0;
    virtual const PaStreamInfo* GetStreamInfo(PaStream* stream) = 0;
    virtual PaTime GetStreamTime(PaStream* stream) = 0;
    virtual void Sleep(long milliseconds) = 0;

    //! The ALSA card of a stream's input or output; an error when the stream has none
    virtual PaError AlsaStreamInputCard(PaStream* stream, int* card) = 0;
    virtual PaError AlsaStreamOutputCard(PaStream* stream, int* card) = 0;
};

//! The installed implementation: the system's PortAudio unless replaced
PortAudioApi& PortAudio();

//! Installs another implementation (null restores the system's) and returns the previous one
std::unique_ptr<PortAudioApi> ReplacePortAudio(std::unique_ptr<PortAudioApi> api);
