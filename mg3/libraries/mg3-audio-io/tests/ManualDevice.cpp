#include "ManualDevice.h"

namespace testsupport {

namespace {
ManualDevice* installed = nullptr;
}

ManualDevice& ManualDevice::Install()
{
    auto device = std::make_unique<ManualDevice>();
    installed = device.get();
    ReplacePortAudio(std::move(device));
    return *installed;
}

void ManualDevice::Uninstall()
{
    ReplacePortAudio(nullptr);
    installed = nullptr;
}

const char* ManualDevice::GetErrorText(PaError error)
{
    return error == paNoError ? "Success" : "Manual device error";
}

const PaHostApiInfo* ManualDevice::GetHostApiInfo(PaHostApiIndex hostApi)
{
    if (hostApi != 0)
        return nullptr;
    mHost.structVersion = 1;
    mHost.type = paInDevelopment;
    mHost.name = "Manual";
    mHost.deviceCount = 1;
    mHost.defaultInputDevice = 0;
    mHost.defaultOutputDevice = 0;
    return &mHost;
}

const PaDeviceInfo* ManualDevice::GetDeviceInfo(PaDeviceIndex device)
{
    if (device != 0)
        return nullptr;
    mDevice.structVersion = 2;
    mDevice.name = "manual";
    mDevice.hostApi = 0;
    mDevice.maxInputChannels = 2;
    mDevice.maxOutputChannels = 2;
    mDevice.defaultLowInputLatency = mDevice.defaultHighInputLatency = inputLatency;
    mDevice.defaultLowOutputLatency = mDevice.defaultHighOutputLatency = outputLatency;
    mDevice.defaultSampleRate = 48000;
    return &mDevice;
}

PaError ManualDevice::OpenStream(PaStream** stream, const PaStreamParameters* inputParameters,
    const PaStreamParameters* outputParameters, double sampleRate, unsigned long, PaStreamFlags, PaStreamCallback*,
    void*)
{
    // As PortAudio does, a device refuses more channels than it has.
    if ((inputParameters && inputParameters->channelCount > 2)
        || (outputParameters && outputParameters->channelCount > 2))
        return paInvalidChannelCount;
    *stream = &mStreamToken;
    mStreamInfo.structVersion = 1;
    mStreamInfo.inputLatency = inputLatency;
    mStreamInfo.outputLatency = outputLatency;
    mStreamInfo.sampleRate = sampleRate;
    ++opened;
    return paNoError;
}

PaError ManualDevice::CloseStream(PaStream*)
{
    std::lock_guard lock { mCallbackMutex };
    active.store(false);
    return paNoError;
}

PaError ManualDevice::StartStream(PaStream*)
{
    const PaError error = startError.load();
    if (error == paNoError)
        active.store(true);
    return error;
}

PaError ManualDevice::StopStream(PaStream*)
{
    std::lock_guard lock { mCallbackMutex };
    active.store(false);
    return paNoError;
}

PaError ManualDevice::AbortStream(PaStream*)
{
    std::lock_guard lock { mCallbackMutex };
    active.store(false);
    return paNoError;
}

} // namespace testsupport
