#include "HwMixer.h"

#include <cstdint>
#include <new>

#include "PortAudioSeam.h"
#include "internal/HwMixerBackend.h"

struct HwMixer
{
    // The bytes R, M, T, P in memory order: calls check it so that a stray pointer is refused.
    static constexpr uint32_t openTag = 0x50544D52;

    uint32_t tag { openTag };
    PaStream* stream {};
    std::unique_ptr<HwMixerBackend> backend;
    int recordDevice { -1 };
    int playbackDevice { -1 };
};

namespace {

HwMixerBackend* Backend(HwMixer* mixer)
{
    if (!mixer || mixer->tag != HwMixer::openTag)
        return nullptr;
    return mixer->backend.get();
}

} // namespace

HwMixer* OpenMixer(PaStream* stream, int recordDevice, int playbackDevice, int /*mixerIndex*/)
{
    if (!stream || (recordDevice < 0 && playbackDevice < 0))
        return nullptr;
    auto& pa = PortAudio();
    const PaDeviceInfo* info = pa.GetDeviceInfo(recordDevice >= 0 ? recordDevice : playbackDevice);
    const PaHostApiInfo* host = info ? pa.GetHostApiInfo(info->hostApi) : nullptr;
    if (!host)
        return nullptr;

    std::unique_ptr<HwMixerBackend> backend;
    try {
        if (host->type == paALSA) {
            backend = OpenAlsaMixer(stream);
        } else if (host->type == paOSS) {
            const PaDeviceInfo* recordInfo = recordDevice >= 0 ? pa.GetDeviceInfo(recordDevice) : nullptr;
            const PaDeviceInfo* playbackInfo = playbackDevice >= 0 ? pa.GetDeviceInfo(playbackDevice) : nullptr;
            backend
                = OpenOssMixer(recordInfo ? recordInfo->name : nullptr, playbackInfo ? playbackInfo->name : nullptr);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!backend)
        return nullptr;

    auto* mixer = new (std::nothrow) HwMixer;
    if (!mixer)
        return nullptr;
    mixer->stream = stream;
    mixer->backend = std::move(backend);
    mixer->recordDevice = recordDevice;
    mixer->playbackDevice = playbackDevice;
    return mixer;
}

void CloseMixer(HwMixer* mixer)
{
    if (!Backend(mixer))
        return;
    mixer->backend.reset();
    mixer->tag = 0;
    delete mixer;
}

int GetNumMixers(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetNumMixers() : 0;
}

const char* GetMixerName(HwMixer* mixer, int i)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetMixerName(i) : nullptr;
}

float GetMasterVolume(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetMasterVolume() : 0.0f;
}

void SetMasterVolume(HwMixer* mixer, float volume)
{
    if (auto backend = Backend(mixer))
        backend->SetMasterVolume(volume);
}

int SupportsPCMOutputVolume(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->SupportsPCMOutputVolume() : 0;
}

float GetPCMOutputVolume(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetPCMOutputVolume() : 0.0f;
}

void SetPCMOutputVolume(HwMixer* mixer, float volume)
{
    if (auto backend = Backend(mixer))
        backend->SetPCMOutputVolume(volume);
}

int GetNumOutputVolumes(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetNumOutputVolumes() : 0;
}

const char* GetOutputVolumeName(HwMixer* mixer, int i)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetOutputVolumeName(i) : nullptr;
}

float GetOutputVolume(HwMixer* mixer, int i)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetOutputVolume(i) : 0.0f;
}

void SetOutputVolume(HwMixer* mixer, int i, float volume)
{
    if (auto backend = Backend(mixer))
        backend->SetOutputVolume(i, volume);
}

int GetNumInputSources(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetNumInputSources() : 0;
}

const char* GetInputSourceName(HwMixer* mixer, int i)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetInputSourceName(i) : nullptr;
}

int GetCurrentInputSource(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetCurrentInputSource() : -1;
}

void SetCurrentInputSource(HwMixer* mixer, int i)
{
    if (auto backend = Backend(mixer))
        backend->SetCurrentInputSource(i);
}

float GetInputVolume(HwMixer* mixer)
{
    auto backend = Backend(mixer);
    return backend ? backend->GetInputVolume() : 0.0f;
}

void SetInputVolume(HwMixer* mixer, float volume)
{
    if (auto backend = Backend(mixer))
        backend->SetInputVolume(volume);
}
