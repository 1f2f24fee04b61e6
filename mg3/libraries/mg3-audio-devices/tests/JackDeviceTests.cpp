#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "AudioIOBase.h"
#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "HwMixer.h"
#include "IniSettings.h"
#include "JackServer.h"
#include "JackTestClient.h"
#include "MarigoldProject.h"
#include "PortAudioSeam.h"

using namespace testsupport;

// Installs an object as the one audio I/O instance, as the engine's set-up does.
struct AudioIOTestAccess : AudioIOBase
{
    static void Install(std::unique_ptr<AudioIOBase> instance) { SetInstance(std::move(instance)); }
};

namespace {

class JackDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << "jackd did not come up as " << server.Name();
        session = std::make_unique<PortAudioSession>();
        ASSERT_TRUE(session->Ok());
        host = JackHostIndex();
        ASSERT_GE(host, 0) << "PortAudio lists no JACK host";
        AudioIOHost.Write(JackHostName());
    }
    void TearDown() override
    {
        AudioIOBase::ForgetDeviceIndexCaches();
        session.reset();
    }

    JackServer server;
    InstalledIniSettings settings;
    std::unique_ptr<PortAudioSession> session;
    int host { -1 };
};

std::vector<const DeviceSourceMap*> OnHost(const std::vector<DeviceSourceMap>& maps, int host)
{
    std::vector<const DeviceSourceMap*> result;
    for (const auto& map : maps)
        if (map.hostIndex == host)
            result.push_back(&map);
    return result;
}

} // namespace

TEST_F(JackDevices, TheServersPortsAreListedAsOneDeviceEachWay)
{
    auto manager = DeviceManager::Instance();
    manager->Rescan();
    const auto inputs = OnHost(manager->GetInputDeviceMaps(), host);
    const auto outputs = OnHost(manager->GetOutputDeviceMaps(), host);
    ASSERT_EQ(inputs.size(), 1u);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(inputs[0]->numChannels, JackServer::captureChannels);
    EXPECT_EQ(outputs[0]->numChannels, JackServer::playbackChannels);
    EXPECT_EQ(inputs[0]->hostString, JackHostName());
    // JACK has no hardware mixer: the input entry carries no source.
    EXPECT_EQ(inputs[0]->sourceIndex, -1);
    EXPECT_EQ(inputs[0]->totalSources, 0);

    const std::string name = MakeDeviceSourceString(inputs[0]);
    EXPECT_EQ(manager->FindInputDeviceIndex(JackHostName(), name), inputs[0]->deviceIndex);
    EXPECT_EQ(manager->FindInputDeviceIndex("No Such Host", name), -1);
    EXPECT_EQ(manager->FindInputDeviceIndex(JackHostName(), name + "#2"), -1);
    ASSERT_NE(manager->GetDefaultInputDevice(host), nullptr);
    EXPECT_EQ(manager->GetDefaultInputDevice(host)->deviceIndex, inputs[0]->deviceIndex);
    EXPECT_EQ(manager->GetDefaultOutputDevice(-1), nullptr);
    EXPECT_EQ(DeviceManager::GetHostIndex(JackHostName()), host);
}

TEST_F(JackDevices, ConfiguredNamesResolveAndFallBackToTheHostDefault)
{
    auto manager = DeviceManager::Instance();
    const auto outputs = OnHost(manager->GetOutputDeviceMaps(), host);
    ASSERT_EQ(outputs.size(), 1u);
    const int jackOutput = outputs[0]->deviceIndex;

    AudioIOPlaybackDevice.Write(wxString::FromUTF8(MakeDeviceSourceString(outputs[0])));
    EXPECT_EQ(AudioIOBase::getPlayDevIndex(), jackOutput);
    // A device that is gone falls back to the host's default, which is the server's one device.
    AudioIOPlaybackDevice.Write(wxT("Unplugged USB Audio"));
    EXPECT_EQ(AudioIOBase::getPlayDevIndex(), jackOutput);
    EXPECT_EQ(AudioIOBase::getPlayDevIndex(wxT("Another Gone Device")), jackOutput);
    EXPECT_TRUE(AudioIOBase::DevicesShareHost({}, {}));
}

TEST_F(JackDevices, OnlyTheServersRateIsSupported)
{
    const int output = AudioIOBase::getPlayDevIndex();
    const int input = AudioIOBase::getRecordDevIndex();
    EXPECT_EQ(AudioIOBase::GetSupportedPlaybackRates(output), std::vector<long> { JackServer::defaultRate });
    EXPECT_EQ(AudioIOBase::GetSupportedCaptureRates(input), std::vector<long> { JackServer::defaultRate });
    EXPECT_EQ(AudioIOBase::GetSupportedSampleRates(), std::vector<long> { JackServer::defaultRate });

    // Searches from below, from above and from the top all land on the one rate.
    for (long request : { 44100L, 50000L, 2147483647L, 48000L }) {
        SCOPED_TRACE(request);
        EXPECT_EQ(AudioIOBase::GetClosestSupportedSampleRate(output, input, request), JackServer::defaultRate);
        EXPECT_EQ(AudioIOBase::GetClosestSupportedPlaybackRate(output, request), JackServer::defaultRate);
        EXPECT_EQ(AudioIOBase::GetClosestSupportedCaptureRate(input, request), JackServer::defaultRate);
    }
    EXPECT_EQ(AudioIOBase::GetClosestSupportedPlaybackRate(output, 0), 0);
    EXPECT_EQ(AudioIOBase::GetOptimalSupportedSampleRate(), JackServer::defaultRate);
}

TEST_F(JackDevices, UnreadableLatencyAndChannelSettingsNeverReachTheDevice)
{
    const int input = AudioIOBase::getRecordDevIndex();
    // Values a hand-edited settings file can hold: the test still answers, from safe values.
    for (double latency : { -5.0, 1e300, std::nan("") }) {
        SCOPED_TRACE(latency);
        AudioIOLatencyDuration.Write(latency);
        EXPECT_TRUE(AudioIOBase::IsCaptureRateSupported(input, JackServer::defaultRate));
        AudioIOBase::ForgetDeviceIndexCaches();
    }
    AudioIOLatencyDuration.Write(100.0);
    for (int channels : { -3, 0, 1000000 }) {
        SCOPED_TRACE(channels);
        AudioIORecordChannels.Write(channels);
        EXPECT_EQ(AudioIOBase::IsCaptureRateSupported(input, JackServer::defaultRate), channels != 1000000);
        AudioIOBase::ForgetDeviceIndexCaches();
    }
}

TEST_F(JackDevices, TheReportListsTheServerAndEndsWithoutAMixer)
{
    const wxString report = AudioIOBase::GetDeviceInfo();
    EXPECT_TRUE(report.StartsWith(wxT("==============================\nDefault recording device number: ")));
    EXPECT_NE(report.Find(wxT("Host name: JACK Audio Connection Kit\n")), wxNOT_FOUND);
    EXPECT_NE(report.Find(wxT("Recording channels: 8\n")), wxNOT_FOUND);
    EXPECT_NE(report.Find(wxT("Supported Playback Rates:\n    48000\n")), wxNOT_FOUND);
    // The default pair of this machine may be another host's; on the JACK pair there is no mixer.
    EXPECT_TRUE(report.EndsWith(wxT("Unable to open the hardware mixer\n"))
        || report.Find(wxT("Supported Rates:\n")) != wxNOT_FOUND)
        << report;
    const auto all = AudioIOBase::GetAllDeviceInfo();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].filename, wxT("audiodev.txt"));
    EXPECT_EQ(all[0].description, wxT("Audio Device Info"));
}

TEST_F(JackDevices, ARescanForgetsWhatWasLearntUnderTheOldDeviceNumbers)
{
    auto manager = DeviceManager::Instance();
    const int output = AudioIOBase::getPlayDevIndex();
    ASSERT_TRUE(AudioIOBase::IsPlaybackRateSupported(output, JackServer::defaultRate));
    ASSERT_EQ(AudioIOBase::GetClosestSupportedSampleRate(-1, -1, JackServer::defaultRate), JackServer::defaultRate);

    int messages = 0;
    auto subscription = manager->Subscribe([&](DeviceChangeMessage) { ++messages; });
    // The same device number now names another server's device, which runs at another rate.
    JackServer other(44100);
    ASSERT_TRUE(other.Ready());
    manager->Rescan();
    EXPECT_EQ(messages, 1);
    ASSERT_EQ(AudioIOBase::getPlayDevIndex(), output);
    EXPECT_FALSE(AudioIOBase::IsPlaybackRateSupported(output, JackServer::defaultRate));
    EXPECT_EQ(AudioIOBase::GetClosestSupportedSampleRate(-1, -1, JackServer::defaultRate), 44100);
    EXPECT_EQ(AudioIOBase::GetSupportedPlaybackRates(output), std::vector<long> { 44100 });
    // Restart PortAudio on the first server before it goes, so that neither is left behind.
    server.MakeDefault();
    manager->Rescan();
}

namespace {

class DeviceOnlyAudioIO final : public AudioIOBase
{
public:
    void StopStream() override { }
    void EndMonitoring() override { ++endMonitoringCalls; }
    void ForgetBestRate() override { ++forgottenRates; }
    int endMonitoringCalls {};
    int forgottenRates {};
    void OwnFor(const std::shared_ptr<MarigoldProject>& project) { mOwningProject = project; }
    void UseStream(PaStream* stream, int token)
    {
        mPortStreamV19 = stream;
        mStreamToken = token;
    }
};

struct CountingMeter final : IMeterSender
{
    void Push(uint8_t, const SampleBlock&, std::optional<uint64_t>) override { }
    void Start(double rate) override { started.push_back(rate); }
    void Stop() override { ++stopped; }
    std::vector<double> started;
    int stopped {};
};

} // namespace

TEST_F(JackDevices, ADeviceChangeWithoutAHardwareMixerLeavesTheInputMixerUnused)
{
    auto audioIO = std::make_unique<DeviceOnlyAudioIO>();
    auto* io = audioIO.get();
    AudioIOTestAccess::Install(std::move(audioIO));
    io->HandleDeviceChange();
    EXPECT_EQ(io->GetHwMixer(), nullptr);
    EXPECT_FALSE(io->InputMixerWorks());
    EXPECT_FALSE(io->IsBusy());
    EXPECT_FALSE(io->IsStreamActive());
    EXPECT_FALSE(io->IsMonitoring());

    EXPECT_EQ(io->forgottenRates, 1);
    // Unchanged devices: nothing to redo.
    io->HandleDeviceChange();
    EXPECT_EQ(io->forgottenRates, 1);

    // A rescan stops monitoring first, and the same device numbers afterwards may be other devices.
    DeviceManager::Instance()->Rescan();
    EXPECT_EQ(io->endMonitoringCalls, 1);
    io->HandleDeviceChange();
    EXPECT_EQ(io->forgottenRates, 2);
    AudioIOTestAccess::Install(nullptr);
}

TEST(AudioIOBaseMeters, OnlyTheOwningProjectSetsMetersWhileItLives)
{
    DeviceOnlyAudioIO io;
    auto owner = MarigoldProject::Make();
    auto other = MarigoldProject::Make();
    auto first = std::make_shared<CountingMeter>();
    auto second = std::make_shared<CountingMeter>();

    io.OwnFor(owner);
    io.SetCaptureMeter(other, first);
    io.SetPlaybackMeter(owner, second);
    io.StartMeters();
    EXPECT_TRUE(first->started.empty());
    EXPECT_EQ(second->started.size(), 1u);

    owner.reset();
    io.SetCaptureMeter(other, first);
    io.StopMeters();
    EXPECT_EQ(first->stopped, 1);
    EXPECT_EQ(second->stopped, 1);

    // A meter that is gone is skipped, and setting a dead one clears the reference.
    second.reset();
    io.StopMeters();
    EXPECT_EQ(first->stopped, 2);
    io.SetCaptureMeter(other, std::weak_ptr<IMeterSender> {});
    io.StopMeters();
    EXPECT_EQ(first->stopped, 2);
}

namespace {

float Played(size_t i)
{
    // Never zero, so that the first sound heard marks the first sample played.
    return 0.25f + static_cast<float>(i % 1000) * 1e-4f;
}

// A bare PortAudio duplex stream: plays Played() on both outputs and keeps what its first input hears.
struct BareStream
{
    std::vector<float> recorded = std::vector<float>(JackServer::defaultRate * 2, 0.0f);
    std::atomic<size_t> played { 0 };
    std::atomic<size_t> kept { 0 };
    PaStream* stream {};

    static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
        PaStreamCallbackFlags, void* user)
    {
        auto& self = *static_cast<BareStream*>(user);
        auto* out = static_cast<float*>(output);
        const size_t first = self.played.load(std::memory_order_relaxed);
        for (unsigned long i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = Played(first + i);
        self.played.store(first + frames, std::memory_order_relaxed);
        const auto* in = static_cast<const float*>(input);
        const size_t kept = self.kept.load(std::memory_order_relaxed);
        const size_t keep = std::min<size_t>(frames, self.recorded.size() - kept);
        for (size_t i = 0; i < keep; ++i)
            self.recorded[kept + i] = in[i * JackServer::captureChannels];
        self.kept.store(kept + keep, std::memory_order_release);
        return paContinue;
    }

    PaError Open(int inputDevice, int outputDevice)
    {
        PaStreamParameters in {}, out {};
        in.device = inputDevice;
        in.channelCount = JackServer::captureChannels;
        in.sampleFormat = paFloat32;
        in.suggestedLatency = 0.01;
        out.device = outputDevice;
        out.channelCount = 2;
        out.sampleFormat = paFloat32;
        out.suggestedLatency = 0.01;
        return PortAudio().OpenStream(
            &stream, &in, &out, JackServer::defaultRate, JackServer::period, paClipOff, &Callback, this);
    }
    ~BareStream()
    {
        if (stream) {
            PortAudio().StopStream(stream);
            PortAudio().CloseStream(stream);
        }
    }
};

bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500; ++i) {
        if (done())
            return true;
        PortAudio().Sleep(10);
    }
    return done();
}

size_t FirstNonZero(const std::vector<float>& samples)
{
    return static_cast<size_t>(
        std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) - samples.begin());
}

} // namespace

TEST_F(JackDevices, AClientHearsWhatAStreamPlaysAndFeedsWhatItRecords)
{
    const size_t frames = 4 * JackServer::period;
    JackTestClient client(server, 2, JackServer::defaultRate * 2);
    ASSERT_TRUE(client.Ok());
    std::vector<float> fed(frames);
    for (size_t i = 0; i < frames; ++i)
        fed[i] = -Played(i);
    client.SetSignal(fed);

    BareStream bare;
    ASSERT_EQ(bare.Open(AudioIOBase::getRecordDevIndex(), AudioIOBase::getPlayDevIndex()), paNoError);
    ASSERT_TRUE(client.HearFrom("PortAudio"));
    ASSERT_EQ(PortAudio().StartStream(bare.stream), paNoError);
    ASSERT_TRUE(WaitUntil([&] {
        const auto heard = client.Heard(1);
        return client.FirstSoundFrameTime() >= 0 && FirstNonZero(heard) + frames < heard.size();
    }));

    for (int channel = 0; channel < 2; ++channel) {
        const auto heard = client.Heard(channel);
        const size_t start = FirstNonZero(heard);
        ASSERT_LT(start + frames, heard.size());
        for (size_t i = 0; i < frames; ++i)
            ASSERT_EQ(heard[start + i], Played(i)) << "channel " << channel << " frame " << i;
    }

    // Fed while the stream runs: what the stream records is the signal, sample for sample.
    ASSERT_TRUE(client.FeedTo("PortAudio"));
    ASSERT_TRUE(WaitUntil([&] {
        const size_t kept = bare.kept.load(std::memory_order_acquire);
        std::vector<float> recorded(bare.recorded.begin(), bare.recorded.begin() + static_cast<std::ptrdiff_t>(kept));
        return FirstNonZero(recorded) + frames < kept;
    }));
    const size_t kept = bare.kept.load(std::memory_order_acquire);
    const std::vector<float> recorded(bare.recorded.begin(), bare.recorded.begin() + static_cast<std::ptrdiff_t>(kept));
    const size_t start = FirstNonZero(recorded);
    for (size_t i = 0; i < frames; ++i)
        ASSERT_EQ(recorded[start + i], fed[i]) << "frame " << i;
}

TEST_F(JackDevices, ARunningStreamShowsInTheStatusAndStopsTheReport)
{
    BareStream bare;
    ASSERT_EQ(bare.Open(AudioIOBase::getRecordDevIndex(), AudioIOBase::getPlayDevIndex()), paNoError);
    auto audioIO = std::make_unique<DeviceOnlyAudioIO>();
    auto* io = audioIO.get();
    AudioIOTestAccess::Install(std::move(audioIO));

    io->UseStream(bare.stream, 0);
    EXPECT_TRUE(io->IsMonitoring());
    EXPECT_FALSE(io->IsStreamActive());
    ASSERT_EQ(PortAudio().StartStream(bare.stream), paNoError);
    EXPECT_TRUE(io->IsStreamActive());
    EXPECT_FALSE(io->IsStreamActive(0));
    EXPECT_EQ(AudioIOBase::GetDeviceInfo(), wxT("Stream is active … unable to gather information.\n"));

    io->UseStream(bare.stream, 7);
    EXPECT_TRUE(io->IsBusy());
    EXPECT_FALSE(io->IsMonitoring());
    EXPECT_TRUE(io->IsStreamActive(7));
    EXPECT_FALSE(io->IsStreamActive(6));

    io->UseStream(nullptr, 0);
    AudioIOTestAccess::Install(nullptr);
}
