#include <cstdio>
#include <string>
#include <vector>

#include "AlsaMixerSeam.h"
#include "HwMixerLevels.h"
#include "PortAudioSeam.h"
#include "internal/HwMixerBackend.h"

namespace {

using Element = AlsaMixerApi::Element;

constexpr int lastChannel = 30;

struct AlsaControl
{
    Element* element {};
    // Where the level of this control is read and set; null for an enumerated source on a card
    // without a "Capture" element.
    Element* volumeElement {};
    unsigned index {};
    int item { -1 };
    std::string name;
};

std::string ControlName(const std::string& name, unsigned index)
{
    return name + ":" + std::to_string(index);
}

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
        if (mMixer)
            AlsaMixerCalls().Close(mMixer);
        mMixer = nullptr;
    }

    bool IsOpen() const { return mMixer != nullptr; }
    int Count() const { return static_cast<int>(mControls.size()); }
    const AlsaControl* Control(int i) const
    {
        return i >= 0 && i < Count() ? &mControls[static_cast<size_t>(i)] : nullptr;
    }
    void HandleEvents() const
    {
        if (mMixer)
            AlsaMixerCalls().HandleEvents(mMixer);
    }

    float GetVolume(Element* element) const;
    void SetVolume(Element* element, float volume) const;

    int current { -1 };

private:
    bool IsControl(Element* element) const
    {
        auto& alsa = AlsaMixerCalls();
        if (mPlayback)
            return alsa.HasCommonVolume(element) || alsa.HasPlaybackVolume(element);
        return alsa.HasCaptureVolume(element) || alsa.HasCaptureSwitch(element);
    }
    int CountControls(const std::vector<Element*>& elements) const;

    const bool mPlayback;
    AlsaMixerApi::Mixer* mMixer {};
    std::vector<AlsaControl> mControls;
};

int AlsaSide::CountControls(const std::vector<Element*>& elements) const
{
    auto& alsa = AlsaMixerCalls();
    int count = 0;
    for (auto element : elements) {
        if (IsControl(element)) {
            ++count;
        } else if (!mPlayback && alsa.IsEnumCapture(element)) {
            const int items = alsa.EnumItems(element);
            count += items > 0 ? items : 0;
        }
    }
    return count;
}

bool AlsaSide::Open(int card)
{
    auto& alsa = AlsaMixerCalls();
    mMixer = alsa.Open("hw:" + std::to_string(card));
    if (!mMixer)
        return false;

    const auto elements = alsa.Elements(mMixer);
    const int expected = CountControls(elements);
    mControls.reserve(static_cast<size_t>(expected));
    for (auto element : elements) {
        const unsigned index = alsa.Index(element);
        if (IsControl(element)) {
            Element* volume = element;
            if (!mPlayback)
                if (auto capture = alsa.Find(mMixer, "Capture", index))
                    volume = capture;
            mControls.push_back({ element, volume, index, -1, ControlName(alsa.Name(element), index) });
        } else if (!mPlayback && alsa.IsEnumCapture(element)) {
            const int items = alsa.EnumItems(element);
            for (int item = 0; item < items; ++item)
                mControls.push_back({ element, alsa.Find(mMixer, "Capture", index), index, item,
                    ControlName(alsa.EnumItemName(element, static_cast<unsigned>(item)), index) });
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
            bool selected = false;
            if (control.item < 0) {
                int on = 0;
                selected
                    = !alsa.HasCaptureSwitch(control.element) || (alsa.GetCaptureSwitch(control.element, 0, &on) && on);
            } else {
                unsigned item = 0;
                selected = alsa.GetEnumItem(control.element, 0, &item) && static_cast<int>(item) == control.item;
            }
            if (selected) {
                current = i;
                break;
            }
        }
    }
    return true;
}

float AlsaSide::GetVolume(Element* element) const
{
    auto& alsa = AlsaMixerCalls();
    long min = 0, max = 0, raw = 0;
    alsa.VolumeRange(element, mPlayback, &min, &max);
    if (!alsa.HasChannel(element, mPlayback, 0) || !alsa.GetVolume(element, mPlayback, 0, &raw))
        return 0.0f;
    return AlsaVolumeFromRaw(raw, min, max);
}

void AlsaSide::SetVolume(Element* element, float volume) const
{
    auto& alsa = AlsaMixerCalls();
    long min = 0, max = 0;
    alsa.VolumeRange(element, mPlayback, &min, &max);
    const long raw = AlsaRawFromVolume(volume, min, max);
    for (int channel = 0; channel <= lastChannel; ++channel)
        if (alsa.HasChannel(element, mPlayback, channel))
            alsa.SetVolume(element, mPlayback, channel, raw);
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
        auto& alsa = AlsaMixerCalls();
        if (alsa.HasCaptureSwitchExclusive(control->element)) {
            alsa.SetCaptureSwitchAll(control->element, 1);
        } else if (alsa.IsEnumCapture(control->element)) {
            for (int channel = 0; channel <= lastChannel; ++channel)
                alsa.SetEnumItem(control->element, channel, static_cast<unsigned>(control->item));
        }
        mCapture.current = i;
        mCapture.HandleEvents();
        // The new source takes the level just read.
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
        auto& alsa = AlsaMixerCalls();
        long min = 0, max = 0;
        alsa.VolumeRange(control->volumeElement, false, &min, &max);
        const long raw = AlsaRawFromVolume(volume, min, max);
        alsa.SetCaptureVolumeAll(control->volumeElement, raw);
        // Silence at the bottom of the range is also switched off.
        if (alsa.HasCaptureSwitch(control->volumeElement))
            alsa.SetCaptureSwitchAll(control->volumeElement, raw > min ? 1 : 0);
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

    // Capture first: it is opened first, and closing in reverse keeps the order of a failed opening.
    AlsaSide mCapture { false };
    AlsaSide mPlayback { true };
};

} // namespace

std::unique_ptr<HwMixerBackend> OpenAlsaMixer(PaStream* stream)
{
    auto mixer = std::make_unique<AlsaMixer>();
    if (!mixer->Open(stream))
        return nullptr;
    return mixer;
}
