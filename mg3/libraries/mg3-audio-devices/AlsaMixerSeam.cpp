#include "AlsaMixerSeam.h"

#include <alsa/asoundlib.h>

AlsaMixerApi::~AlsaMixerApi() = default;

namespace {

snd_mixer_t* Handle(AlsaMixerApi::Mixer* mixer)
{
    return reinterpret_cast<snd_mixer_t*>(mixer);
}

snd_mixer_elem_t* Elem(AlsaMixerApi::Element* element)
{
    return reinterpret_cast<snd_mixer_elem_t*>(element);
}

snd_mixer_selem_channel_id_t Channel(int channel)
{
    return static_cast<snd_mixer_selem_channel_id_t>(channel);
}

class LibAsoundMixer final : public AlsaMixerApi
{
public:
    Mixer* Open(const std::string& device) override
    {
        snd_mixer_t* handle = nullptr;
        if (snd_mixer_open(&handle, 0) < 0)
            return nullptr;
        if (snd_mixer_attach(handle, device.c_str()) < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
            || snd_mixer_load(handle) < 0) {
            snd_mixer_close(handle);
            return nullptr;
        }
        return reinterpret_cast<Mixer*>(handle);
    }
    void Close(Mixer* mixer) override { snd_mixer_close(Handle(mixer)); }
    void HandleEvents(Mixer* mixer) override { snd_mixer_handle_events(Handle(mixer)); }
    std::vector<Element*> Elements(Mixer* mixer) override
    {
        std::vector<Element*> elements;
        for (auto element = snd_mixer_first_elem(Handle(mixer)); element; element = snd_mixer_elem_next(element))
            elements.push_back(reinterpret_cast<Element*>(element));
        return elements;
    }
    Element* Find(Mixer* mixer, const char* name, unsigned index) override
    {
        snd_mixer_selem_id_t* id;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_selem_id_set_index(id, index);
        return reinterpret_cast<Element*>(snd_mixer_find_selem(Handle(mixer), id));
    }

    std::string Name(Element* element) override
    {
        const char* name = snd_mixer_selem_get_name(Elem(element));
        return name ? name : "";
    }
    unsigned Index(Element* element) override { return snd_mixer_selem_get_index(Elem(element)); }
    bool HasCommonVolume(Element* element) override { return snd_mixer_selem_has_common_volume(Elem(element)); }
    bool HasPlaybackVolume(Element* element) override { return snd_mixer_selem_has_playback_volume(Elem(element)); }
    bool HasCaptureVolume(Element* element) override { return snd_mixer_selem_has_capture_volume(Elem(element)); }
    bool HasCaptureSwitch(Element* element) override { return snd_mixer_selem_has_capture_switch(Elem(element)); }
    bool HasCaptureSwitchExclusive(Element* element) override
    {
        return snd_mixer_selem_has_capture_switch_exclusive(Elem(element));
    }
    bool IsEnumCapture(Element* element) override { return snd_mixer_selem_is_enum_capture(Elem(element)) == 1; }

    int EnumItems(Element* element) override { return snd_mixer_selem_get_enum_items(Elem(element)); }
    std::string EnumItemName(Element* element, unsigned item) override
    {
        char name[256] {};
        if (snd_mixer_selem_get_enum_item_name(Elem(element), item, sizeof name - 1, name) < 0)
            return {};
        return name;
    }
    bool GetEnumItem(Element* element, int channel, unsigned* item) override
    {
        return snd_mixer_selem_get_enum_item(Elem(element), Channel(channel), item) >= 0;
    }
    void SetEnumItem(Element* element, int channel, unsigned item) override
    {
        snd_mixer_selem_set_enum_item(Elem(element), Channel(channel), item);
    }

    void VolumeRange(Element* element, bool playback, long* min, long* max) override
    {
        if (playback)
            snd_mixer_selem_get_playback_volume_range(Elem(element), min, max);
        else
            snd_mixer_selem_get_capture_volume_range(Elem(element), min, max);
    }
    bool HasChannel(Element* element, bool playback, int channel) override
    {
        return playback ? snd_mixer_selem_has_playback_channel(Elem(element), Channel(channel))
                        : snd_mixer_selem_has_capture_channel(Elem(element), Channel(channel));
    }
    bool GetVolume(Element* element, bool playback, int channel, long* value) override
    {
        return (playback ? snd_mixer_selem_get_playback_volume(Elem(element), Channel(channel), value)
                         : snd_mixer_selem_get_capture_volume(Elem(element), Channel(channel), value))
            >= 0;
    }
    void SetVolume(Element* element, bool playback, int channel, long value) override
    {
        if (playback)
            snd_mixer_selem_set_playback_volume(Elem(element), Channel(channel), value);
        else
            snd_mixer_selem_set_capture_volume(Elem(element), Channel(channel), value);
    }
    void SetCaptureVolumeAll(Element* element, long value) override
    {
        snd_mixer_selem_set_capture_volume_all(Elem(element), value);
    }
    bool GetCaptureSwitch(Element* element, int channel, int* on) override
    {
        return snd_mixer_selem_get_capture_switch(Elem(element), Channel(channel), on) >= 0;
    }
    void SetCaptureSwitchAll(Element* element, int on) override
    {
        snd_mixer_selem_set_capture_switch_all(Elem(element), on);
    }
};

std::unique_ptr<AlsaMixerApi>& Installed()
{
    static std::unique_ptr<AlsaMixerApi> api = std::make_unique<LibAsoundMixer>();
    return api;
}

} // namespace

AlsaMixerApi& AlsaMixerCalls()
{
    return *Installed();
}

std::unique_ptr<AlsaMixerApi> ReplaceAlsaMixerCalls(std::unique_ptr<AlsaMixerApi> api)
{
    if (!api)
        api = std::make_unique<LibAsoundMixer>();
    auto previous = std::move(Installed());
    Installed() = std::move(api);
    return previous;
}
