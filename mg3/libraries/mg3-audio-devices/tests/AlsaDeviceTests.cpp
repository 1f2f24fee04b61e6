#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "AlsaTestDevices.h"
#include "AudioIOBase.h"
#include "DeviceManager.h"
#include "HwMixer.h"
#include "IniSettings.h"
#include "JackServer.h"
#include "PortAudioSeam.h"

using namespace testsupport;

// Each body runs in a child process: HOME and ALSA's configuration must not leak into other tests.

namespace {

int AlsaHostIndex()
{
    auto& pa = PortAudio();
    for (int i = 0, n = pa.GetHostApiCount(); i < n; ++i)
        if (auto host = pa.GetHostApiInfo(i); host && host->type == paALSA)
            return i;
    return -1;
}

const DeviceSourceMap* Named(const std::vector<DeviceSourceMap>& maps, const char* name)
{
    for (const auto& map : maps)
        if (map.deviceString == name)
            return &map;
    return nullptr;
}

std::string ListsAndRates()
{
    AlsaTestDevices devices;
    InstalledIniSettings settings;
    PortAudioSession session;
    CHILD_CHECK(session.Ok(), "PortAudio did not start");
    const int host = AlsaHostIndex();
    CHILD_CHECK(host >= 0, "no ALSA host");

    auto manager = DeviceManager::Instance();
    const auto* file = Named(manager->GetOutputDeviceMaps(), AlsaTestDevices::fileDevice);
    const auto* null = Named(manager->GetInputDeviceMaps(), AlsaTestDevices::nullDevice);
    CHILD_CHECK(file && null, "test devices not listed");
    CHILD_CHECK(file->hostIndex == host && null->hostIndex == host, "test devices on another host");
    // A PCM that is no card has no card mixer: the entry carries no source.
    CHILD_CHECK(null->sourceIndex == -1 && null->totalSources == 0,
        "null device source " << null->sourceIndex << " of " << null->totalSources);

    CHILD_CHECK(AudioIOBase::GetClosestSupportedSampleRate(file->deviceIndex, null->deviceIndex, 44100) == 44100,
        "44100 not chosen");
    // From the top, the search comes down to the highest standard rate.
    CHILD_CHECK(AudioIOBase::GetClosestSupportedCaptureRate(null->deviceIndex, 2147483647) == 384000,
        "highest rate " << AudioIOBase::GetClosestSupportedCaptureRate(null->deviceIndex, 2147483647));
    return {};
}

// Frames the callback has produced; the stream runs unpaced, so it is only counted, not timed.
struct SineState
{
    double phase {};
    std::atomic<long> frames { 0 };
    long wanted {};
};

int SineCallback(
    const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user)
{
    auto& state = *static_cast<SineState*>(user);
    auto* out = static_cast<float*>(output);
    for (unsigned long i = 0; i < frames; ++i) {
        const float value = 0.5f * static_cast<float>(std::sin(state.phase));
        state.phase += 2 * M_PI * 1000.0 / AlsaTestDevices::rate;
        out[2 * i] = out[2 * i + 1] = value;
    }
    const long done = state.frames += static_cast<long>(frames);
    return done >= state.wanted ? paComplete : paContinue;
}

std::string SineIntoFile()
{
    AlsaTestDevices devices;
    InstalledIniSettings settings;
    PortAudioSession session;
    CHILD_CHECK(session.Ok(), "PortAudio did not start");
    auto& pa = PortAudio();
    const auto* file = Named(DeviceManager::Instance()->GetOutputDeviceMaps(), AlsaTestDevices::fileDevice);
    CHILD_CHECK(file, "file device not listed");

    PaStreamParameters output {};
    output.device = file->deviceIndex;
    output.channelCount = 2;
    output.sampleFormat = paFloat32;
    output.suggestedLatency = 0.05;
    SineState state;
    state.wanted = AlsaTestDevices::rate / 2;
    PaStream* stream = nullptr;
    CHILD_CHECK(pa.OpenStream(&stream, nullptr, &output, AlsaTestDevices::rate, 256, paClipOff, SineCallback, &state)
            == paNoError,
        "open failed");
    CHILD_CHECK(pa.StartStream(stream) == paNoError, "start failed");
    for (int i = 0; i < 1000 && pa.IsStreamActive(stream) == 1; ++i)
        pa.Sleep(10);
    pa.StopStream(stream);
    pa.CloseStream(stream);

    std::ifstream in(devices.OutputFile(), std::ios::binary);
    const std::vector<char> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    const size_t frames = bytes.size() / 4;
    CHILD_CHECK(frames >= static_cast<size_t>(state.wanted), "only " << frames << " frames written");
    // The device starts with the silence PortAudio primes it with; the sine follows, whole.
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    size_t start = 0;
    while (start < frames && samples[2 * start] == 0)
        ++start;
    CHILD_CHECK(start > 0 && start + state.wanted <= frames + 1, "sine starts at frame " << start);
    --start;
    double phase = 0;
    for (long i = 0; i < state.wanted; ++i) {
        const double expected = 0.5 * std::sin(phase) * 32768;
        phase += 2 * M_PI * 1000.0 / AlsaTestDevices::rate;
        const auto frame = start + static_cast<size_t>(i);
        CHILD_CHECK(std::abs(samples[2 * frame] - expected) <= 2 && samples[2 * frame] == samples[2 * frame + 1],
            "frame " << i << " is " << samples[2 * frame] << ", expected " << expected);
    }
    return {};
}

} // namespace

TEST(AlsaDevices, TestDevicesAreListedWithTheirRates)
{
    EXPECT_EXIT(RunInChild(ListsAndRates), testing::ExitedWithCode(0), "");
}

TEST(AlsaDevices, ASinePlaysIntoTheFileDevice)
{
    EXPECT_EXIT(RunInChild(SineIntoFile), testing::ExitedWithCode(0), "");
}
