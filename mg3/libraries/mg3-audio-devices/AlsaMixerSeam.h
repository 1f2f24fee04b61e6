#pragma once

#include <memory>
#include <string>
#include <vector>

//! The ALSA simple-mixer calls of the hardware mixer, behind one interface
/*!
 The hardware mixer reaches a card's controls only through AlsaMixerCalls(), so that its logic
 (which controls are sources, which source is current, how levels scale) can be followed on a
 card that is not in the machine. The installed implementation is libasound's simple-mixer
 interface. Main thread only.
 */
class AlsaMixerApi
{
public:
    struct Mixer;
    struct Element;

    virtual ~AlsaMixerApi();

    //! Opens the mixer of a card ("hw:N") with its simple elements loaded; null on failure
    virtual Mixer* Open(const std::string& device) = 0;
    virtual void Close(Mixer* mixer) = 0;
    virtual void HandleEvents(Mixer* mixer) = 0;
    //! The elements in the card's order
    virtual std::vector<Element*> Elements(Mixer* mixer) = 0;
    virtual Element* Find(Mixer* mixer, const char* name, unsigned index) = 0;

    virtual std::string Name(Element* element) = 0;
    virtual unsigned Index(Element* element) = 0;
    virtual bool HasCommonVolume(Element* element) = 0;
    virtual bool HasPlaybackVolume(Element* element) = 0;
    virtual bool HasCaptureVolume(Element* element) = 0;
    virtual bool HasCaptureSwitch(Element* element) = 0;
    virtual bool HasCaptureSwitchExclusive(Element* element) = 0;
    virtual bool IsEnumCapture(Element* element) = 0;

    virtual int EnumItems(Element* element) = 0;
    virtual std::string EnumItemName(Element* element, unsigned item) = 0;
    virtual bool GetEnumItem(Element* element, int channel, unsigned* item) = 0;
    virtual void SetEnumItem(Element* element, int channel, unsigned item) = 0;

    //! playback chooses the playback or the capture side of the element
    virtual void VolumeRange(Element* element, bool playback, long* min, long* max) = 0;
    virtual bool HasChannel(Element* element, bool playback, int channel) = 0;
    virtual bool GetVolume(Element* element, bool playback, int channel, long* value) = 0;
    virtual void SetVolume(Element* element, bool playback, int channel, long value) = 0;
    virtual void SetCaptureVolumeAll(Element* element, long value) = 0;
    virtual bool GetCaptureSwitch(Element* element, int channel, int* on) = 0;
    virtual void SetCaptureSwitchAll(Element* element, int on) = 0;
};

//! The installed implementation: libasound unless replaced
AlsaMixerApi& AlsaMixerCalls();

//! Installs another implementation (null restores libasound's) and returns the previous one
std::unique_ptr<AlsaMixerApi> ReplaceAlsaMixerCalls(std::unique_ptr<AlsaMixerApi> api);
