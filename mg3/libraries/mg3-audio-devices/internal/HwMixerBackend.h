#pragma once

#include <memory>

#include <portaudio.h>

// The operations one back-end of the hardware mixer provides; see HwMixer.h for their meaning.
class HwMixerBackend
{
public:
    virtual ~HwMixerBackend() = default;

    virtual int GetNumMixers() = 0;
    virtual const char* GetMixerName(int i) = 0;
    virtual float GetMasterVolume() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual int SupportsPCMOutputVolume() = 0;
    virtual float GetPCMOutputVolume() = 0;
    virtual void SetPCMOutputVolume(float volume) = 0;
    virtual int GetNumOutputVolumes() = 0;
    virtual const char* GetOutputVolumeName(int i) = 0;
    virtual float GetOutputVolume(int i) = 0;
    virtual void SetOutputVolume(int i, float volume) = 0;
    virtual int GetNumInputSources() = 0;
    virtual const char* GetInputSourceName(int i) = 0;
    virtual int GetCurrentInputSource() = 0;
    virtual void SetCurrentInputSource(int i) = 0;
    virtual float GetInputVolume() = 0;
    virtual void SetInputVolume(float volume) = 0;
};

//! Null when a side that the stream has cannot be opened
std::unique_ptr<HwMixerBackend> OpenAlsaMixer(PaStream* stream);
//! Null when a named device's mixer cannot be opened or queried
std::unique_ptr<HwMixerBackend> OpenOssMixer(const char* recordDeviceName, const char* playbackDeviceName);
