#include <alsa/asoundlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HwMixerLevels.h"
#include "PortAudioSeam.h"
#include "internal/HwMixerBackend.h"

namespace {

constexpr int lastChannel = 30;

struct AlsaControl
{
    snd_mixer_elem_t* element {};
    // Where the level of this control is read and set; null for an enumerated source on a card
    // without a "Capture" element.
    snd_mixer_elem_t* volumeElement {};
    unsigned int index {};
    int item { -1 };
    std::string name;
};

class AlsaSide
{
public:
    explicit AlsaSide(bool playback)
        : mPlayback(playback)
    { }
    ~AlsaSide() { Close(); }

    bool Open(int card);
    void Close()
    {
        mControls.clear();
        if (mHandle)
            snd_mixer_close(mHandle);
        mHandle = nullptr;
    }

    bool IsOpen() const { return mHandle != nullptr; }
    int Count() const { return static_cast<int>(mControls.size()); }
    const AlsaControl* Control(int i) const
    {
        return i >= 0 && i < Count() ? &mControls[static_cast<size_t>(i)] : nullptr;
    }
    void HandleEvents()
    {
        if (mHandle)
            snd_mixer_handle_events(mHandle);
    }
    snd_mixer_t* Handle() const { return mHandle; }

    float GetVolume(snd_mixer_elem_t* element) const;
    void SetVolume(snd_mixer_elem_t* element, float volume) const;

    int current { -1 };

private:
    int CountControls() const;
    snd_mixer_elem_t* FindCaptureElement(unsigned int index) const;

    const bool mPlayback;
    snd_mixer_t* mHandle {};
    std::vector<AlsaControl> mControls;
};

bool IsCaptureControl(snd_mixer_elem_t* element)
{
    return snd_mixer_selem_has_capture_volume(element) || snd_mixer_selem_has_capture_switch(element);
}

bool IsPlaybackControl(snd_mixer_elem_t* element)
{
    return snd_mixer_selem_has_common_volume(element) || snd_mixer_selem_has_playback_volume(element);
}

std::string ControlName(const char* name, unsigned int index)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s:%u", name ? name : "", index);
    return buffer;
}

int AlsaSide::CountControls() const
{
    int count = 0;
    for (auto element = snd_mixer_first_elem(mHandle); element; element = snd_mixer_elem_next(element)) {
        if (mPlayback) {
            count += IsPlaybackControl(element) ? 1 : 0;
        } else if (IsCaptureControl(element)) {
            ++count;
        } else if (snd_mixer_selem_is_enum_capture(element)) {
            const int items = snd_mixer_selem_get_enum_items(element);
            count += items > 0 ? items : 0;
        }
    }
    return count;
}

snd_mixer_elem_t* AlsaSide::FindCaptureElement(unsigned int index) const
{
    snd_mixer_selem_id_t* id;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, "Capture");
    snd_mixer_selem_id_set_index(id, index);
    return snd_mixer_find_selem(mHandle, id);
}

bool AlsaSide::Open(int card)
{
    const std::string device = "hw:" + std::to_string(card);
    if (snd_mixer_open(&mHandle, 0) < 0) {
        mHandle = nullptr;
        return false;
    }
    if (snd_mixer_attach(mHandle, device.c_str()) < 0 || snd_mixer_selem_register(mHandle, nullptr, nullptr) < 0
        || snd_mixer_load(mHandle) < 0) {
        Close();
        return false;
    }

    const int expected = CountControls();
    mControls.reserve(static_cast<size_t>(expected));
    for (auto element = snd_mixer_first_elem(mHandle); element; element = snd_mixer_elem_next(element)) {
        const unsigned int index = snd_mixer_selem_get_index(element);
        const char* name = snd_mixer_selem_get_name(element);
        if (mPlayback) {
            if (IsPlaybackControl(element))
                mControls.push_back({ element, element, index, -1, ControlName(name, index) });
        } else if (IsCaptureControl(element)) {
            auto capture = FindCaptureElement(index);
            mControls.push_back({ element, capture ? capture : element, index, -1, ControlName(name, index) });
        } else if (snd_mixer_selem_is_enum_capture(element)) {
            const int items = snd_mixer_selem_get_enum_items(element);
            for (int item = 0; item < items; ++item) {
                char itemName[256] {};
                snd_mixer_selem_get_enum_item_name(element, static_cast<unsigned>(item), sizeof itemName - 1, itemName);
                mControls.push_back({ element, FindCaptureElement(index), index, item, ControlName(itemName, index) });
            }
        }
    }
    if (static_cast<int>(mControls.size()) != expected) {
        Close();
        return false;
    }

    if (!mPlayback) {
        current = 0;
        for (int i = 0; i < Count(); ++i) {
            const auto& control = mControls[static_cast<size_t>(i)];
            if (control.item < 0) {
                int on = 0;
                if (!snd_mixer_selem_has_capture_switch(control.element)
                    || (snd_mixer_selem_get_capture_switch(control.element, SND_MIXER_SCHN_FRONT_LEFT, &on) >= 0 && on)) {
                    current = i;
                    break;
                }
            } else {
                unsigned int item = 0;
                if (snd_mixer_selem_get_enum_item(control.element, SND_MIXER_SCHN_FRONT_LEFT, &item) >= 0
                    && static_cast<int>(item) == control.item) {
                    current = i;
                    break;
                }
            }
        }
    }
    return true;
}

float AlsaSide::GetVolume(snd_mixer_elem_t* element) const
{
    long min = 0, max = 0, raw = 0;
    if (mPlayback) {
        snd_mixer_selem_get_playback_volume_range(element, &min, &max);
        if (!snd_mixer_selem_has_playback_channel(element, SND_MIXER_SCHN_FRONT_LEFT)
            || snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0)
            return 0.0f;
    } else {
        snd_mixer_selem_get_capture_volume_range(element, &min, &max);
        if (!snd_mixer_selem_has_capture_channel(element, SND_MIXER_SCHN_FRONT_LEFT)
            || snd_mixer_selem_get_capture_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0)
            return 0.0f;
    }
    return AlsaVolumeFromRaw(raw, min, max);
}

void AlsaSide::SetVolume(snd_mixer_elem_t* element, float volume) const
{
    long min = 0, max = 0;
    if (mPlayback)
        snd_mixer_selem_get_playback_volume_range(element, &min, &max);
    else
        snd_mixer_selem_get_capture_volume_range(element, &min, &max);
    const long raw = AlsaRawFromVolume(volume, min, max);
    for (int channel = 0; channel <= lastChannel; ++channel) {
        const auto id = static_cast<snd_mixer_selem_channel_id_t>(channel);
        if (mPlayback) {
            if (snd_mixer_selem_has_playback_channel(element, id))
                snd_mixer_selem_set_playback_volume(element, id, raw);
        } else if (snd_mixer_selem_has_capture_channel(element, id)) {
            snd_mixer_selem_set_capture_volume(element, id, raw);
        }
    }
}

class AlsaMixer final : public HwMixerBackend
{
public:
    bool Open(PaStream* stream)
    {
        int card = -1;
        if (PortAudio().AlsaStreamInputCard(stream, &card) == paNoError && !mCapture.Open(card))
            return false;
        if (PortAudio().AlsaStreamOutputCard(stream, &card) == paNoError && !mPlayback.Open(card))
            return false;
        return true;
    }

    int GetNumMixers() override { return 1; }
    const char* GetMixerName(int) override { return "ALSA"; }

    float GetMasterVolume() override { return NamedVolume("Master"); }
    void SetMasterVolume(float volume) override { SetNamedVolume("Master", volume); }
    int SupportsPCMOutputVolume() override { return FindPlayback("PCM") ? 1 : 0; }
    float GetPCMOutputVolume() override { return NamedVolume("PCM"); }
    void SetPCMOutputVolume(float volume) override { SetNamedVolume("PCM", volume); }

    int GetNumOutputVolumes() override { return mPlayback.Count(); }
    const char* GetOutputVolumeName(int i) override
    {
        auto control = mPlayback.Control(i);
        return control ? control->name.c_str() : nullptr;
    }
    float GetOutputVolume(int i) override
    {
        auto control = mPlayback.Control(i);
        return control ? mPlayback.GetVolume(control->volumeElement) : 0.0f;
    }
    void SetOutputVolume(int i, float volume) override
    {
        if (auto control = mPlayback.Control(i))
            mPlayback.SetVolume(control->volumeElement, volume);
    }

    int GetNumInputSources() override { return mCapture.Count(); }
    const char* GetInputSourceName(int i) override
    {
        auto control = mCapture.Control(i);
        return control ? control->name.c_str() : nullptr;
    }
    int GetCurrentInputSource() override { return mCapture.IsOpen() ? mCapture.current : -1; }

    void SetCurrentInputSource(int i) override
    {
        auto control = mCapture.Control(i);
        if (!mCapture.IsOpen() || !control)
            return;
        if (snd_mixer_selem_has_capture_switch_exclusive(control->element)) {
            snd_mixer_selem_set_capture_switch_all(control->element, 1);
        } else if (snd_mixer_selem_is_enum_capture(control->element)) {
            for (int channel = 0; channel <= lastChannel; ++channel)
                snd_mixer_selem_set_enum_item(control->element, static_cast<snd_mixer_selem_channel_id_t>(channel),
                    static_cast<unsigned>(control->item));
        }
        mCapture.current = i;
        mCapture.HandleEvents();
        // The new source takes the level the previous one had.
        SetInputVolume(GetInputVolume());
    }

    float GetInputVolume() override
    {
        auto control = mCapture.Control(mCapture.current);
        if (!control || !control->volumeElement)
            return 0.0f;
        return mCapture.GetVolume(control->volumeElement);
    }

    void SetInputVolume(float volume) override
    {
        auto control = mCapture.Control(mCapture.current);
        if (!control || !control->volumeElement)
            return;
        long min = 0, max = 0;
        snd_mixer_selem_get_capture_volume_range(control->volumeElement, &min, &max);
        const long raw = AlsaRawFromVolume(volume, min, max);
        snd_mixer_selem_set_capture_volume_all(control->volumeElement, raw);
        if (snd_mixer_selem_has_capture_switch(control->volumeElement))
            snd_mixer_selem_set_capture_switch_all(control->volumeElement, raw > min ? 1 : 0);
        mCapture.HandleEvents();
    }

private:
    const AlsaControl* FindPlayback(const char* prefix) const
    {
        const std::string wanted = prefix;
        for (int i = 0; i < mPlayback.Count(); ++i)
            if (mPlayback.Control(i)->name.compare(0, wanted.size(), wanted) == 0)
                return mPlayback.Control(i);
        return nullptr;
    }
    float NamedVolume(const char* prefix) const
    {
        auto control = FindPlayback(prefix);
        return control ? mPlayback.GetVolume(control->volumeElement) : 0.0f;
    }
    void SetNamedVolume(const char* prefix, float volume)
    {
        if (auto control = FindPlayback(prefix)) {
            mPlayback.SetVolume(control->volumeElement, volume);
            mPlayback.HandleEvents();
        }
    }

    AlsaSide mPlayback { true };
    AlsaSide mCapture { false };
};

} // namespace

std::unique_ptr<HwMixerBackend> OpenAlsaMixer(PaStream* stream)
{
    auto mixer = std::make_unique<AlsaMixer>();
    if (!mixer->Open(stream))
        return nullptr;
    return mixer;
}
