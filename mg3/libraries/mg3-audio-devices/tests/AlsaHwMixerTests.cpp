#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "AlsaMixerSeam.h"
#include "AlsaTestDevices.h"
#include "AudioIOBase.h"
#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "HwMixer.h"
#include "IniSettings.h"
#include "JackServer.h"
#include "PortAudioSeam.h"

// The ALSA side of the hardware mixer, opened on a real stream of the ALSA test devices, with the
// card's controls modelled in memory: no sound card is in the machine to hold them. Each body runs
// in a child process, as the test devices need, and answers an empty text on success.

using namespace testsupport;

namespace {

struct FakeElement
{
    std::string name;
    unsigned index {};
    bool playbackVolume {};
    bool captureVolume {};
    bool captureSwitch {};
    bool exclusive {};
    std::vector<std::string> enumItems;
    long min { 0 }, max { 100 };
    int firstChannel { 0 }, channels { 2 };
    long volume[31] {};
    int switches[31] {};
    unsigned items[31] {};
};

// A card's simple-mixer elements in memory, with a count of what was opened and closed.
class FakeCards final : public AlsaMixerApi
{
public:
    std::map<std::string, std::vector<FakeElement>> cards;
    int opened {}, closed {}, events {};

    Mixer* Open(const std::string& device) override
    {
        auto found = cards.find(device);
        if (found == cards.end())
            return nullptr;
        ++opened;
        return reinterpret_cast<Mixer*>(&found->second);
    }
    void Close(Mixer*) override { ++closed; }
    void HandleEvents(Mixer*) override { ++events; }
    std::vector<Element*> Elements(Mixer* mixer) override
    {
        std::vector<Element*> elements;
        for (auto& element : Card(mixer))
            elements.push_back(reinterpret_cast<Element*>(&element));
        return elements;
    }
    Element* Find(Mixer* mixer, const char* name, unsigned index) override
    {
        for (auto& element : Card(mixer))
            if (element.name == name && element.index == index)
                return reinterpret_cast<Element*>(&element);
        return nullptr;
    }
    std::string Name(Element* e) override { return Of(e).name; }
    unsigned Index(Element* e) override { return Of(e).index; }
    bool HasCommonVolume(Element*) override { return false; }
    bool HasPlaybackVolume(Element* e) override { return Of(e).playbackVolume; }
    bool HasCaptureVolume(Element* e) override { return Of(e).captureVolume; }
    bool HasCaptureSwitch(Element* e) override { return Of(e).captureSwitch; }
    bool HasCaptureSwitchExclusive(Element* e) override { return Of(e).exclusive; }
    bool IsEnumCapture(Element* e) override { return !Of(e).enumItems.empty(); }
    int EnumItems(Element* e) override { return static_cast<int>(Of(e).enumItems.size()); }
    std::string EnumItemName(Element* e, unsigned item) override { return Of(e).enumItems.at(item); }
    bool GetEnumItem(Element* e, int channel, unsigned* item) override
    {
        *item = Of(e).items[channel];
        return true;
    }
    void SetEnumItem(Element* e, int channel, unsigned item) override { Of(e).items[channel] = item; }
    void VolumeRange(Element* e, bool, long* min, long* max) override
    {
        *min = Of(e).min;
        *max = Of(e).max;
    }
    bool HasChannel(Element* e, bool, int channel) override
    {
        return channel >= Of(e).firstChannel && channel < Of(e).firstChannel + Of(e).channels;
    }
    bool GetVolume(Element* e, bool, int channel, long* value) override
    {
        *value = Of(e).volume[channel];
        return true;
    }
    void SetVolume(Element* e, bool, int channel, long value) override { Of(e).volume[channel] = value; }
    void SetCaptureVolumeAll(Element* e, long value) override
    {
        for (int c = 0; c < 31; ++c)
            if (HasChannel(e, false, c))
                Of(e).volume[c] = value;
    }
    bool GetCaptureSwitch(Element* e, int channel, int* on) override
    {
        *on = Of(e).switches[channel];
        return true;
    }
    void SetCaptureSwitchAll(Element* e, int on) override
    {
        auto& element = Of(e);
        // Exclusive switches form one group: turning one on turns the others off.
        if (on && element.exclusive)
            for (auto& other : *group)
                if (&other != &element && other.exclusive)
                    std::fill(std::begin(other.switches), std::end(other.switches), 0);
        std::fill(std::begin(element.switches), std::end(element.switches), on);
    }

    std::vector<FakeElement>* group {};

private:
    std::vector<FakeElement>& Card(Mixer* mixer)
    {
        return *(group = reinterpret_cast<std::vector<FakeElement>*>(mixer));
    }
    static FakeElement& Of(Element* e) { return *reinterpret_cast<FakeElement*>(e); }
};

// The real PortAudio, except that the stream's ALSA cards are the ones a test names (-1: none).
class PinnedCards final : public PortAudioApi
{
public:
    PinnedCards(std::unique_ptr<PortAudioApi> real, int inputCard, int outputCard)
        : mReal(std::move(real))
        , mInputCard(inputCard)
        , mOutputCard(outputCard)
    { }
    PaError Initialize() override { return mReal->Initialize(); }
    PaError Terminate() override { return mReal->Terminate(); }
    const char* GetErrorText(PaError e) override { return mReal->GetErrorText(e); }
    PaHostApiIndex GetHostApiCount() override { return mReal->GetHostApiCount(); }
    const PaHostApiInfo* GetHostApiInfo(PaHostApiIndex h) override { return mReal->GetHostApiInfo(h); }
    PaDeviceIndex GetDeviceCount() override { return mReal->GetDeviceCount(); }
    PaDeviceIndex GetDefaultInputDevice() override { return mReal->GetDefaultInputDevice(); }
    PaDeviceIndex GetDefaultOutputDevice() override { return mReal->GetDefaultOutputDevice(); }
    const PaDeviceInfo* GetDeviceInfo(PaDeviceIndex d) override { return mReal->GetDeviceInfo(d); }
    PaError IsFormatSupported(const PaStreamParameters* i, const PaStreamParameters* o, double r) override
    {
        return mReal->IsFormatSupported(i, o, r);
    }
    PaError OpenStream(PaStream** s, const PaStreamParameters* i, const PaStreamParameters* o, double r,
        unsigned long f, PaStreamFlags fl, PaStreamCallback* cb, void* u) override
    {
        return mReal->OpenStream(s, i, o, r, f, fl, cb, u);
    }
    PaError CloseStream(PaStream* s) override { return mReal->CloseStream(s); }
    PaError StartStream(PaStream* s) override { return mReal->StartStream(s); }
    PaError StopStream(PaStream* s) override { return mReal->StopStream(s); }
    PaError AbortStream(PaStream* s) override { return mReal->AbortStream(s); }
    PaError IsStreamActive(PaStream* s) override { return mReal->IsStreamActive(s); }
    PaError IsStreamStopped(PaStream* s) override { return mReal->IsStreamStopped(s); }
    const PaStreamInfo* GetStreamInfo(PaStream* s) override { return mReal->GetStreamInfo(s); }
    PaTime GetStreamTime(PaStream* s) override { return mReal->GetStreamTime(s); }
    void Sleep(long ms) override { mReal->Sleep(ms); }
    PaError AlsaStreamInputCard(PaStream*, int* card) override { return Pin(mInputCard, card); }
    PaError AlsaStreamOutputCard(PaStream*, int* card) override { return Pin(mOutputCard, card); }

private:
    static PaError Pin(int wanted, int* card)
    {
        if (wanted < 0)
            return paDeviceUnavailable;
        *card = wanted;
        return paNoError;
    }
    std::unique_ptr<PortAudioApi> mReal;
    int mInputCard, mOutputCard;
};

// A duplex stream on the null test device, its mixer opened with the cards pinned.
struct MixerOnNullDevice
{
    MixerOnNullDevice(std::vector<FakeElement> captureCard, std::vector<FakeElement> playbackCard, int inputCard = 1,
        int outputCard = 2)
        : devices(AlsaTestDevices::Devices::nullOnly)
    {
        auto fake = std::make_unique<FakeCards>();
        fake->cards["hw:1"] = std::move(captureCard);
        fake->cards["hw:2"] = std::move(playbackCard);
        cards = fake.get();
        ReplaceAlsaMixerCalls(std::move(fake));
        session = std::make_unique<PortAudioSession>();
        ReplacePortAudio(std::make_unique<PinnedCards>(ReplacePortAudio(nullptr), inputCard, outputCard));
        for (const auto& map : DeviceManager::Instance()->GetInputDeviceMaps())
            if (map.deviceString == AlsaTestDevices::nullDevice)
                device = map.deviceIndex;
        PaStreamParameters in {}, out {};
        in.device = out.device = device;
        in.channelCount = out.channelCount = 1;
        in.sampleFormat = out.sampleFormat = paFloat32;
        in.suggestedLatency = out.suggestedLatency = 0.1;
        if (device >= 0
            && PortAudio().OpenStream(
                   &stream, &in, &out, 48000, paFramesPerBufferUnspecified, paClipOff, nullptr, nullptr)
                == paNoError) {
            // Count only what this mixer opens, not the device scan's probes.
            cards->opened = cards->closed = 0;
            mixer = OpenMixer(stream, device, device, 0);
        }
    }
    ~MixerOnNullDevice()
    {
        CloseMixer(mixer);
        if (stream)
            PortAudio().CloseStream(stream);
    }

    AlsaTestDevices devices;
    InstalledIniSettings settings;
    std::unique_ptr<PortAudioSession> session;
    FakeCards* cards {};
    int device { -1 };
    PaStream* stream {};
    HwMixer* mixer {};
};

FakeElement Playback(const char* name, long min, long max)
{
    FakeElement element;
    element.name = name;
    element.playbackVolume = true;
    element.min = min;
    element.max = max;
    return element;
}

std::string OutputCardOnly()
{
    MixerOnNullDevice m({}, { Playback("Master", -60, 0), Playback("PCM", 0, 31) }, -1, 2);
    CHILD_CHECK(m.mixer, "mixer did not open");
    CHILD_CHECK(GetNumInputSources(m.mixer) == 0, "sources " << GetNumInputSources(m.mixer));
    CHILD_CHECK(GetCurrentInputSource(m.mixer) == -1, "current source");
    CHILD_CHECK(GetInputVolume(m.mixer) == 0.0f, "input volume");
    CHILD_CHECK(GetNumMixers(m.mixer) == 1 && std::string(GetMixerName(m.mixer, 7)) == "ALSA", "mixer name");
    CHILD_CHECK(
        GetNumOutputVolumes(m.mixer) == 2 && std::string(GetOutputVolumeName(m.mixer, 1)) == "PCM:0", "outputs");
    CHILD_CHECK(SupportsPCMOutputVolume(m.mixer) == 1, "PCM control");

    // Levels scale over each control's own range: -60..0 dB-like steps and 0..31.
    SetMasterVolume(m.mixer, 0.25f);
    const auto& master = m.cards->cards["hw:2"][0];
    CHILD_CHECK(master.volume[0] == -45 && master.volume[1] == -45, "master raw " << master.volume[0]);
    CHILD_CHECK(std::fabs(GetMasterVolume(m.mixer) - 0.25f) < 1e-6, "master reads " << GetMasterVolume(m.mixer));
    SetPCMOutputVolume(m.mixer, 0.5f);
    CHILD_CHECK(m.cards->cards["hw:2"][1].volume[0] == 16, "PCM raw " << m.cards->cards["hw:2"][1].volume[0]);
    CHILD_CHECK(m.cards->events == 2, "pending events processed " << m.cards->events);
    return {};
}

std::string EnumeratedSources()
{
    FakeElement select;
    select.name = "Input Source";
    select.enumItems = { "Mic", "Line", "CD" };
    std::fill(std::begin(select.items), std::end(select.items), 1u);
    FakeElement capture;
    capture.name = "Capture";
    capture.captureVolume = true;
    capture.min = 10;
    capture.max = 20;
    capture.volume[0] = capture.volume[1] = 15;
    // Elements are listed in the card's order; "Capture" itself is a control too.
    MixerOnNullDevice m({ select, capture }, {});
    CHILD_CHECK(m.mixer, "mixer did not open");
    CHILD_CHECK(GetNumInputSources(m.mixer) == 4, "sources " << GetNumInputSources(m.mixer));
    CHILD_CHECK(
        std::string(GetInputSourceName(m.mixer, 0)) == "Mic:0" && std::string(GetInputSourceName(m.mixer, 2)) == "CD:0",
        "names");
    CHILD_CHECK(GetInputSourceName(m.mixer, 4) == nullptr, "name past the end");
    CHILD_CHECK(GetCurrentInputSource(m.mixer) == 1, "current " << GetCurrentInputSource(m.mixer));
    CHILD_CHECK(std::fabs(GetInputVolume(m.mixer) - 0.5f) < 1e-6, "input volume " << GetInputVolume(m.mixer));

    auto& card = m.cards->cards["hw:1"];
    card[1].volume[0] = card[1].volume[1] = 12;
    SetCurrentInputSource(m.mixer, 2);
    CHILD_CHECK(GetCurrentInputSource(m.mixer) == 2, "selection");
    for (int channel = 0; channel <= 30; ++channel)
        CHILD_CHECK(card[0].items[channel] == 2u, "item on channel " << channel);
    // The level read before is written back to every channel of the volume element.
    CHILD_CHECK(card[1].volume[0] == 12 && card[1].volume[1] == 12, "level re-applied " << card[1].volume[1]);
    return {};
}

std::string SwitchedSources()
{
    FakeElement mic;
    mic.name = "Mic";
    mic.captureVolume = mic.captureSwitch = mic.exclusive = true;
    mic.volume[0] = mic.volume[1] = 50;
    FakeElement line = mic;
    line.name = "Line";
    std::fill(std::begin(line.switches), std::end(line.switches), 1);
    line.max = 31;
    FakeElement noLeft;
    noLeft.name = "Aux";
    noLeft.captureVolume = true;
    noLeft.firstChannel = 1;
    MixerOnNullDevice m({ mic, line, noLeft }, {});
    CHILD_CHECK(m.mixer, "mixer did not open");
    CHILD_CHECK(GetCurrentInputSource(m.mixer) == 1, "current " << GetCurrentInputSource(m.mixer));
    auto& card = m.cards->cards["hw:1"];

    SetInputVolume(m.mixer, 0.5f);
    CHILD_CHECK(card[1].volume[0] == 16 && card[1].switches[0] == 1, "line at half");
    SetInputVolume(m.mixer, 0.0f);
    CHILD_CHECK(card[1].volume[0] == 0 && card[1].switches[0] == 0, "silence switches the source off");

    SetCurrentInputSource(m.mixer, 0);
    CHILD_CHECK(card[0].switches[0] == 1 && card[1].switches[0] == 0, "exclusive switch moved");
    CHILD_CHECK(card[0].volume[0] == 50, "the new source keeps its level");
    // A control without channel 0 reads as silent.
    SetCurrentInputSource(m.mixer, 2);
    CHILD_CHECK(GetInputVolume(m.mixer) == 0.0f, "no channel 0");
    return {};
}

std::string FailedSideClosesEverything()
{
    MixerOnNullDevice m({ Playback("Unused", 0, 1) }, {}, 1, 9);
    CHILD_CHECK(m.stream, "stream did not open");
    CHILD_CHECK(!m.mixer, "mixer opened without its playback card");
    CHILD_CHECK(
        m.cards->opened == 1 && m.cards->closed == 1, "opened " << m.cards->opened << " closed " << m.cards->closed);
    return {};
}

class DeviceOnlyAudioIO final : public AudioIOBase
{
public:
    void StopStream() override { }
    void EndMonitoring() override { }
};

// Sources "Mic:0" and "Line:0" whose levels have max + 1 steps, so that a level read back differs
// from the one set as a coarse card's would.
std::vector<FakeElement> CoarseCard(long max)
{
    FakeElement mic;
    mic.name = "Mic";
    mic.captureVolume = mic.captureSwitch = mic.exclusive = true;
    mic.max = max;
    mic.volume[0] = mic.volume[1] = max;
    FakeElement line = mic;
    line.name = "Line";
    std::fill(std::begin(mic.switches), std::end(mic.switches), 1);
    return { mic, line };
}

std::string DeviceChange(long max, bool works)
{
    AlsaTestDevices devices(AlsaTestDevices::Devices::nullOnly);
    InstalledIniSettings settings;
    auto fake = std::make_unique<FakeCards>();
    fake->cards["hw:1"] = CoarseCard(max);
    fake->cards["hw:2"] = {};
    auto* cards = fake.get();
    ReplaceAlsaMixerCalls(std::move(fake));
    PortAudioSession session;
    ReplacePortAudio(std::make_unique<PinnedCards>(ReplacePortAudio(nullptr), 1, 2));
    AudioIOHost.Write(wxT("ALSA"));
    AudioIOPlaybackDevice.Write(AlsaTestDevices::nullDevice);
    AudioIORecordingDevice.Write(AlsaTestDevices::nullDevice);
    AudioIORecordingSource.Write(wxT("Line:0"));
    AudioIORecordingSourceIndex.Write(1);

    DeviceOnlyAudioIO io;
    io.HandleDeviceChange();
    CHILD_CHECK(io.GetHwMixer(), "no mixer");
    CHILD_CHECK(io.InputMixerWorks() == works, "input mixer works: " << io.InputMixerWorks());
    // The configured source is selected and its level is what it was before the test.
    CHILD_CHECK(GetCurrentInputSource(io.GetHwMixer()) == 1, "source " << GetCurrentInputSource(io.GetHwMixer()));
    CHILD_CHECK(cards->cards["hw:1"][1].volume[0] == max, "level " << cards->cards["hw:1"][1].volume[0]);

    // Unchanged devices: nothing is reopened.
    HwMixer* mixer = io.GetHwMixer();
    const int opened = cards->opened;
    io.HandleDeviceChange();
    CHILD_CHECK(io.GetHwMixer() == mixer && cards->opened == opened, "mixer reopened");
    CloseMixer(io.GetHwMixer());
    return {};
}

// 0.2 on a 0..4 control reads back 0.25: a working level control.
std::string CoarseLevelsStillWork()
{
    return DeviceChange(4, true);
}

// 0.2 on a 0..3 control reads back 0.33: too far off to count as a level control.
std::string TooCoarseLevelsAreEmulated()
{
    return DeviceChange(3, false);
}

std::string ReportOfTheSelectedPair()
{
    AlsaTestDevices devices(AlsaTestDevices::Devices::nullOnly);
    InstalledIniSettings settings;
    auto fake = std::make_unique<FakeCards>();
    fake->cards["hw:1"] = CoarseCard(3);
    fake->cards["hw:2"] = { Playback("Master", 0, 31) };
    ReplaceAlsaMixerCalls(std::move(fake));
    PortAudioSession session;
    ReplacePortAudio(std::make_unique<PinnedCards>(ReplacePortAudio(nullptr), 1, 2));
    AudioIOPlaybackDevice.Write(AlsaTestDevices::nullDevice);
    AudioIORecordingDevice.Write(AlsaTestDevices::nullDevice);

    const wxString report = AudioIOBase::GetDeviceInfo();
    const int device = DeviceManager::Instance()->FindOutputDeviceIndex("ALSA", AlsaTestDevices::nullDevice);
    const wxString selected = wxString::Format(wxT("Selected recording device: %d - mg_null\n"), device);
    CHILD_CHECK(report.Find(selected) != wxNOT_FOUND, report);
    const wxString tail = wxT("==============================\nAvailable mixers:\n0 - ALSA\n"
                              "==============================\nAvailable recording sources:\n0 - Mic:0\n1 - Line:0\n"
                              "==============================\nAvailable playback volumes:\n0 - Master:0\n"
                              "==============================\nRecording volume is emulated\n");
    CHILD_CHECK(report.EndsWith(tail), report);
    return {};
}

} // namespace

TEST(AlsaHwMixer, AStreamWithOnlyAnOutputCardHasNoSourcesAndScaledVolumes)
{
    EXPECT_EXIT(RunInChild(OutputCardOnly), testing::ExitedWithCode(0), "");
}

TEST(AlsaHwMixer, EnumeratedSourcesAreSelectedOnEveryChannelKeepingTheLevel)
{
    EXPECT_EXIT(RunInChild(EnumeratedSources), testing::ExitedWithCode(0), "");
}

TEST(AlsaHwMixer, SwitchedSourcesFollowTheirSwitchesAndLevels)
{
    EXPECT_EXIT(RunInChild(SwitchedSources), testing::ExitedWithCode(0), "");
}

TEST(AlsaHwMixer, ASideThatCannotOpenFailsTheMixerAndClosesTheOther)
{
    EXPECT_EXIT(RunInChild(FailedSideClosesEverything), testing::ExitedWithCode(0), "");
}

TEST(AlsaHwMixer, ADeviceChangeSelectsTheConfiguredSourceAndTestsItsLevel)
{
    EXPECT_EXIT(RunInChild(CoarseLevelsStillWork), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunInChild(TooCoarseLevelsAreEmulated), testing::ExitedWithCode(0), "");
}

TEST(AlsaHwMixer, TheReportDescribesTheSelectedPairsMixer)
{
    EXPECT_EXIT(RunInChild(ReportOfTheSelectedPair), testing::ExitedWithCode(0), "");
}
