#include "AudioIOBase.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "HwMixer.h"
#include "PortAudioSeam.h"
#include "internal/DeviceIndexCaches.h"

AudioIOExtBase::~AudioIOExtBase() = default;

namespace {

std::unique_ptr<AudioIOBase>& Instance()
{
    static std::unique_ptr<AudioIOBase> instance;
    return instance;
}

// The device pair HandleDeviceChange last set the mixer up for.
struct DevicePair
{
    int playback { -1 };
    int capture { -1 };
};
DevicePair lastSeenDevices;

std::string Utf8(const wxString& text)
{
    const auto buffer = text.utf8_str();
    return buffer.data() ? std::string(buffer.data(), buffer.length()) : std::string {};
}

int DeviceIndex(const wxString& devName, bool isInput)
{
    wxString name = devName;
    if (name.empty())
        name = isInput ? AudioIORecordingDevice.Read() : AudioIOPlaybackDevice.Read();
    const wxString hostName = AudioIOHost.Read();
    auto manager = DeviceManager::Instance();

    if (!name.empty()) {
        const int index = isInput ? manager->FindInputDeviceIndex(Utf8(hostName), Utf8(name))
                                  : manager->FindOutputDeviceIndex(Utf8(hostName), Utf8(name));
        if (index >= 0)
            return index;
    }

    const int hostIndex = DeviceManager::GetHostIndex(Utf8(hostName));
    if (auto map = isInput ? manager->GetDefaultInputDevice(hostIndex) : manager->GetDefaultOutputDevice(hostIndex))
        return map->deviceIndex;

    auto& pa = PortAudio();
    if (!isInput) {
        const int device = pa.GetDefaultOutputDevice();
        return device < 0 ? 0 : device;
    }
    const int device = pa.GetDefaultInputDevice();
    if (device >= 0)
        return device;
    wxLogDebug(
        wxT("PortAudio returns -1, cannot find a suitable default device, so we just use the first one available"));
    return 0;
}

} // namespace

void ForgetLastSeenDevices()
{
    lastSeenDevices = {};
}

void AudioIOBase::ForgetDeviceIndexCaches()
{
    ForgetRateCaches();
    ForgetLastSeenDevices();
}

AudioIOBase* AudioIOBase::Get()
{
    return Instance().get();
}

void AudioIOBase::SetInstance(std::unique_ptr<AudioIOBase> instance)
{
    Instance() = std::move(instance);
}

AudioIOBase::AudioIOBase() = default;

AudioIOBase::~AudioIOBase()
{
    // Extensions may reach back into the object, so they go first.
    mAudioIOExt.clear();
}

bool AudioIOBase::IsBusy() const
{
    return mStreamToken.load() != 0;
}

bool AudioIOBase::IsStreamActive() const
{
    if (mPortStreamV19 && PortAudio().IsStreamActive(mPortStreamV19) > 0)
        return true;
    for (const auto& extension : mAudioIOExt)
        if (extension && extension->IsOtherStreamActive())
            return true;
    return false;
}

bool AudioIOBase::IsStreamActive(int token) const
{
    return IsStreamActive() && token > 0 && token == mStreamToken.load();
}

bool AudioIOBase::IsMonitoring() const
{
    return mPortStreamV19 && mStreamToken.load() == 0;
}

bool AudioIOBase::IsPaused() const
{
    return mPaused.load();
}

void AudioIOBase::SetCaptureMeter(
    const std::shared_ptr<MarigoldProject>& project, const std::weak_ptr<IMeterSender>& meter)
{
    if (auto owner = mOwningProject.lock(); owner && owner != project)
        return;
    if (auto live = meter.lock())
        mInputMeter = live;
    else
        mInputMeter.reset();
}

void AudioIOBase::SetPlaybackMeter(
    const std::shared_ptr<MarigoldProject>& project, const std::weak_ptr<IMeterSender>& meter)
{
    if (auto owner = mOwningProject.lock(); owner && owner != project)
        return;
    if (auto live = meter.lock())
        mOutputMeter = live;
    else
        mOutputMeter.reset();
}

void AudioIOBase::ClearMeters()
{
    mInputMeter.reset();
    mOutputMeter.reset();
}

void AudioIOBase::StartMeters()
{
    if (auto meter = mInputMeter.lock())
        meter->Start(mRate);
    if (auto meter = mOutputMeter.lock())
        meter->Start(mRate);
}

void AudioIOBase::StopMeters()
{
    if (auto meter = mInputMeter.lock())
        meter->Stop();
    if (auto meter = mOutputMeter.lock())
        meter->Stop();
}

void AudioIOBase::SetInputSource(int sourceIndex)
{
    if (GetCurrentInputSource(mHwMixer) != sourceIndex)
        SetCurrentInputSource(mHwMixer, sourceIndex);
}

int AudioIOBase::getPlayDevIndex(const wxString& devName)
{
    return DeviceIndex(devName, false);
}

int AudioIOBase::getRecordDevIndex(const wxString& devName)
{
    return DeviceIndex(devName, true);
}

bool AudioIOBase::DevicesShareHost(const wxString& playbackName, const wxString& recordingName)
{
    auto& pa = PortAudio();
    const PaDeviceInfo* playback = pa.GetDeviceInfo(getPlayDevIndex(playbackName));
    const PaDeviceInfo* recording = pa.GetDeviceInfo(getRecordDevIndex(recordingName));
    return playback && recording && playback->hostApi == recording->hostApi;
}

int AudioIOBase::getRecordSourceIndex(HwMixer* mixer)
{
    const wxString wanted = AudioIORecordingSource.Read();
    const int count = GetNumInputSources(mixer);
    for (int i = 0; i < count; ++i) {
        const char* name = GetInputSourceName(mixer, i);
        if (name && wxString(name, wxConvWhateverWorks) == wanted)
            return i;
    }
    return -1;
}

void AudioIOBase::HandleDeviceChange()
{
    if (IsStreamActive()) {
        wxFAIL_MSG("!IsStreamActive()");
        return;
    }

    const int playDevice = getPlayDevIndex();
    const int recDevice = getRecordDevIndex();
    if (playDevice == lastSeenDevices.playback && recDevice == lastSeenDevices.capture)
        return;
    lastSeenDevices = { playDevice, recDevice };
    ForgetBestRate();
    if (mHwMixer) {
        CloseMixer(mHwMixer);
        mHwMixer = nullptr;
    }

    if (DeviceManager::IsAsioDevice(playDevice) || DeviceManager::IsAsioDevice(recDevice)) {
        mInputMixerWorks = false;
        return;
    }

    long highestRate = GetClosestSupportedSampleRate(playDevice, recDevice, 2147483647);
    if (highestRate == 0)
        highestRate = 44100;

    mInputMixerWorks = false;
    auto& pa = PortAudio();
    const PaDeviceInfo* playInfo = pa.GetDeviceInfo(playDevice);
    const PaDeviceInfo* recInfo = pa.GetDeviceInfo(recDevice);
    PaStreamParameters playback {};
    playback.device = playDevice;
    playback.channelCount = 1;
    playback.sampleFormat = paFloat32;
    playback.suggestedLatency = playInfo ? playInfo->defaultLowOutputLatency : AudioIOFallbackLatencySeconds();
    PaStreamParameters capture {};
    capture.device = recDevice;
    capture.channelCount = 1;
    capture.sampleFormat = paFloat32;
    capture.suggestedLatency = recInfo ? recInfo->defaultLowInputLatency : AudioIOFallbackLatencySeconds();

    const std::pair<const PaStreamParameters*, const PaStreamParameters*> forms[] = {
        { &capture, &playback },
        { &capture, nullptr },
        { nullptr, &playback },
    };
    PaStream* stream = nullptr;
    for (const auto& [input, output] : forms) {
        stream = nullptr;
        if (pa.OpenStream(&stream, input, output, static_cast<double>(highestRate), paFramesPerBufferUnspecified,
                paClipOff | paDitherOff, nullptr, nullptr)
            != paNoError) {
            stream = nullptr;
            continue;
        }
        mHwMixer = OpenMixer(stream, recDevice, playDevice, 0);
        if (mHwMixer)
            break;
        pa.CloseStream(stream);
        stream = nullptr;
    }
    if (!mHwMixer)
        return;

    if (AudioIORecordingSourceIndex.Read() >= 0) {
        const int source = getRecordSourceIndex(mHwMixer);
        if (source >= 0)
            SetInputSource(source);
    }

    const float remembered = GetInputVolume(mHwMixer);
    mInputMixerWorks = true;
    SetInputVolume(mHwMixer, 0.0f);
    if (GetInputVolume(mHwMixer) > 0.1f)
        mInputMixerWorks = false;
    SetInputVolume(mHwMixer, 0.2f);
    if (GetInputVolume(mHwMixer) < 0.1f || GetInputVolume(mHwMixer) > 0.3f)
        mInputMixerWorks = false;
    SetInputVolume(mHwMixer, remembered);

    pa.CloseStream(stream);
}
