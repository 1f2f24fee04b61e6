// The engine on a JACK dummy server, with a libjack client hearing and feeding it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "AlsaTestDevices.h"
#include "AllocationCounter.h"
#include "AudioIO.h"
#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "IMeterSender.h"
#include "IniSettings.h"
#include "JackServer.h"
#include "JackTestClient.h"
#include "LockCounter.h"
#include "MarigoldProject.h"
#include "MemorySampleBlockFactory.h"
#include "RecordingBasicUI.h"
#include "WaveTrack.h"

using namespace testsupport;

namespace {

constexpr double rate = JackServer::defaultRate;

// Records, on the device callback's thread, the thread's allocations and mutex locks at each push
// of channel 0; the counting itself neither allocates nor locks.
class CountingMeter final : public IMeterSender
{
public:
    static constexpr size_t capacity = 8192;

    void Push(uint8_t channel, const SampleBlock&, std::optional<uint64_t> trackId) override
    {
        if (channel != 0 || trackId)
            return;
        const size_t index = pushes.load(std::memory_order_relaxed);
        if (index >= capacity)
            return;
        allocations[index] = ThreadAllocations();
        locks[index] = ThreadLocks();
        pushes.store(index + 1, std::memory_order_release);
    }
    void Start(double) override { }
    void Stop() override { }

    std::array<long, capacity> allocations {};
    std::array<long, capacity> locks {};
    std::atomic<size_t> pushes { 0 };
};

std::vector<float> Sine(size_t n, double frequency, float amplitude)
{
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate));
    return samples;
}

size_t FirstNonZero(const std::vector<float>& samples)
{
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0.0f)
        ++i;
    return i;
}

template<typename Condition>
bool WaitUntil(Condition condition, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 5) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

std::vector<float> Samples(const WaveTrack& track, size_t channel)
{
    const auto length = static_cast<size_t>(std::llround((track.GetEndTime() - track.GetStartTime()) * rate));
    std::vector<float> samples(length);
    float* buffers[] = { samples.data() };
    track.GetChannel(channel)->GetFloats(
        0, 1, buffers, track.GetChannel(channel)->TimeToLongSamples(track.GetStartTime()), length);
    return samples;
}

// The lag at which the signal best matches the recording, and the normalised match there.
std::pair<size_t, double> BestMatch(const std::vector<float>& recording, const std::vector<float>& signal)
{
    double signalEnergy = 0;
    for (float s : signal)
        signalEnergy += s * s;
    std::pair<size_t, double> best { 0, 0.0 };
    for (size_t lag = 0; lag + signal.size() <= recording.size(); ++lag) {
        double sum = 0, energy = 0;
        for (size_t i = 0; i < signal.size(); ++i) {
            sum += recording[lag + i] * signal[i];
            energy += recording[lag + i] * recording[lag + i];
        }
        const double match = energy > 0 ? sum / std::sqrt(energy * signalEnergy) : 0;
        if (match > best.second)
            best = { lag, match };
    }
    return best;
}

class JackEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << "jackd did not come up as " << server.Name();
        AudioIOHost.Write(JackHostName());
        AudioIOLatencyDuration.Write(20.0);
        AudioIO::Init();
        DeviceManager::Instance()->Rescan();
        AudioIOBase::ForgetDeviceIndexCaches();
        audio = AudioIO::Get();
        subscription = audio->Subscribe([this](const AudioIOEvent& event) { events.push_back(event); });
    }
    void TearDown() override
    {
        subscription.Release();
        if (audio) {
            audio->StopStream();
            ui.RunPending();
        }
        AudioIO::Deinit();
        AudioIOBase::ForgetDeviceIndexCaches();
    }

    std::shared_ptr<WaveTrack> MakeTrack(const std::vector<float>& left, const std::vector<float>* right = nullptr)
    {
        auto track = WaveTrack::Create(factory, floatSample, rate);
        if (right)
            track->CreateRight();
        if (!left.empty())
            track->Append(0, reinterpret_cast<constSamplePtr>(left.data()), floatSample, left.size());
        if (right)
            track->Append(1, reinterpret_cast<constSamplePtr>(right->data()), floatSample, right->size());
        track->Flush();
        return track;
    }

    AudioIOStartStreamOptions Options()
    {
        AudioIOStartStreamOptions options;
        options.project = project;
        options.rate = rate;
        return options;
    }

    //! The bridge's part: follows the play position from the frame events for a while
    void Follow(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            while (auto event = audio->PopFramesEvent())
                audio->ConsumeTimeQueue(event->frames);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    JackServer server;
    InstalledIniSettings settings;
    RecordingBasicUI ui;
    AudioIO* audio {};
    Observer::Subscription subscription;
    std::vector<AudioIOEvent> events;
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

TEST_F(JackEngine, PlaysSampleExactRecordsTheFedSignalAndTheCallbackNeitherAllocatesNorLocks)
{
    // Noise, so that a stretch of it matches the track at one place only
    const size_t length = static_cast<size_t>(3 * rate);
    std::mt19937 random(15);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(length), right(length);
    for (size_t i = 0; i < length; ++i) {
        left[i] = noise(random);
        right[i] = noise(random);
    }
    auto played = MakeTrack(left, &right);
    auto recorded = WaveTrack::Create(factory, floatSample, rate);
    recorded->CreateRight();

    std::vector<float> burst(1024);
    for (auto& sample : burst)
        sample = noise(random);

    auto inputMeter = std::make_shared<CountingMeter>();
    auto outputMeter = std::make_shared<CountingMeter>();
    auto options = Options();
    options.captureMeter = inputMeter;
    options.playbackMeter = outputMeter;
    TransportSequences sequences;
    sequences.playbackSequences.push_back(played);
    sequences.captureSequences.push_back(recorded);

    JackTestClient client(server, 2, static_cast<size_t>(4 * rate));
    ASSERT_TRUE(client.Ok());
    client.SetSignal(burst);
    ASSERT_GT(audio->StartStream(sequences, 0, 2, 2, options), 0);
    ASSERT_TRUE(client.HearFrom("PortAudio"));
    Follow(300);
    ASSERT_TRUE(client.FeedTo("PortAudio"));
    Follow(700);
    audio->StopStream();

    // The client connects once the stream runs, so it hears the track from some frame on: from
    // there, every sample of both channels.
    const auto heardLeft = client.Heard(0);
    const auto heardRight = client.Heard(1);
    const size_t start = FirstNonZero(heardLeft);
    ASSERT_LT(start + 4096, heardLeft.size());
    const auto found = std::find(left.begin(), left.end(), heardLeft[start]);
    ASSERT_NE(found, left.end());
    const auto offset = static_cast<size_t>(found - left.begin());
    ASSERT_LT(offset + 4096, length);
    for (size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(heardLeft[start + i], left[offset + i]) << "frame " << i;
        ASSERT_EQ(heardRight[start + i], right[offset + i]) << "frame " << i;
    }

    const auto [lag, match] = BestMatch(Samples(*recorded, 0), burst);
    EXPECT_GT(match, 0.999) << "at lag " << lag;

    // Inside every callback after the first, nothing was allocated and no mutex was locked.
    const size_t callbacks = std::min(inputMeter->pushes.load(), outputMeter->pushes.load());
    ASSERT_GT(callbacks, 50u);
    for (size_t k = 1; k < callbacks; ++k) {
        ASSERT_EQ(outputMeter->allocations[k] - inputMeter->allocations[k], 0) << "callback " << k;
        ASSERT_EQ(outputMeter->locks[k] - inputMeter->locks[k], 0) << "callback " << k;
    }
}

TEST_F(JackEngine, PauseHoldsThePositionSeekMovesItAndStopEndsTheSound)
{
    auto track = MakeTrack(Sine(static_cast<size_t>(10 * rate), 440, 0.5f));
    JackTestClient client(server, 2, static_cast<size_t>(8 * rate));
    ASSERT_TRUE(client.Ok());
    ASSERT_GT(audio->StartStream({ { track }, {}, {}, {} }, 0, 10, 10, Options()), 0);
    ASSERT_TRUE(client.HearFrom("PortAudio"));
    Follow(300);
    const double playing = audio->GetScheduleTime();
    EXPECT_GT(playing, 0.1);

    audio->SetPaused(true);
    Follow(100);
    const double paused = audio->GetScheduleTime();
    Follow(300);
    EXPECT_EQ(audio->GetScheduleTime(), paused);
    ASSERT_EQ(events.back().type, AudioIOEvent::Pause);
    audio->SetPaused(false);
    Follow(200);
    EXPECT_GT(audio->GetScheduleTime(), paused);

    audio->SetSeekOffset(7.0 - audio->GetScheduleTime());
    Follow(300);
    EXPECT_GT(audio->GetScheduleTime(), 7.0);
    EXPECT_LT(audio->GetScheduleTime(), 7.5);

    audio->StopStream();
    EXPECT_FALSE(audio->IsBusy());
    const size_t heardAtStop = client.HeardFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto heard = client.Heard(0);
    for (size_t i = heardAtStop + 2 * JackServer::period; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], 0.0f) << "frame " << i << " after the stop";
}

TEST_F(JackEngine, MonitoringPlaysTheInputThroughUntilItEnds)
{
    auto options = Options();
    options.softwarePlaythrough = true;
    JackTestClient client(server, 2, static_cast<size_t>(4 * rate));
    ASSERT_TRUE(client.Ok());
    const auto signal = Sine(static_cast<size_t>(0.5 * rate), 300, 0.4f);
    client.SetSignal(signal);
    audio->StartMonitoring(options);
    ASSERT_TRUE(audio->IsMonitoring());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, AudioIOEvent::Monitor);
    ASSERT_TRUE(client.HearFrom("PortAudio"));
    ASSERT_TRUE(client.FeedTo("PortAudio"));
    ASSERT_TRUE(WaitUntil([&] {
        const auto heard = client.Heard(0);
        return FirstNonZero(heard) + signal.size() < heard.size();
    }));
    const auto heard = client.Heard(0);
    const size_t start = FirstNonZero(heard) - 1;
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ(heard[start + i], signal[i]) << "frame " << i;

    audio->EndMonitoring();
    EXPECT_FALSE(audio->IsMonitoring());
    EXPECT_EQ(events.back().type, AudioIOEvent::Monitor);
    EXPECT_FALSE(events.back().on);
}

TEST_F(JackEngine, ForcedDropoutsBecomeSilenceOfTheirLength)
{
    settings.Store().Write(wxT("AudioIO/RecordChannels"), 1);
    auto recorded = MakeTrack({});
    // A steady signal that is never zero: every zero in the recording is inserted silence.
    std::vector<float> signal(static_cast<size_t>(3 * rate), 0.25f);
    JackTestClient client(server, 1, static_cast<size_t>(rate));
    ASSERT_TRUE(client.Ok());
    client.SetSignal(signal);
    TransportSequences sequences;
    sequences.captureSequences.push_back(recorded);
    audio->SimulateRecordingErrors(true);
    testing::internal::CaptureStdout();
    ASSERT_GT(audio->StartStream(sequences, 0, 100, 100, Options()), 0);
    ASSERT_TRUE(client.FeedTo("PortAudio"));
    Follow(2500);
    const auto intervals = audio->LostCaptureIntervals();
    audio->StopStream();
    audio->SimulateRecordingErrors(false);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(intervals.empty()) << "no buffer was dropped";
    EXPECT_NE(printed.find("lost 256 samples\n"), std::string::npos);

    double lost = 0;
    for (auto& interval : intervals)
        lost += interval.duration;
    EXPECT_EQ(static_cast<uint64_t>(std::llround(lost * rate)), audio->LostSamples());

    // Inside the signal (the stream ran a moment before the client fed it), silence stands
    // exactly where buffers were lost: runs of whole device buffers.
    const auto samples = Samples(*recorded, 0);
    const size_t first = FirstNonZero(samples);
    size_t last = samples.size();
    while (last > first && samples[last - 1] == 0.0f)
        --last;
    size_t inserted = 0;
    for (size_t i = first; i < last;) {
        if (samples[i] != 0.0f) {
            ASSERT_EQ(samples[i], 0.25f) << i;
            ++i;
            continue;
        }
        size_t run = 0;
        while (i < last && samples[i] == 0.0f)
            ++run, ++i;
        EXPECT_EQ(run % JackServer::period, 0u) << "a gap of " << run << " frames";
        inserted += run;
    }
    EXPECT_LE(inserted, audio->LostSamples());
}

std::string KilledServerBody()
{
    JackServer server;
    CHILD_CHECK(server.Ready(), "no server");
    InstalledIniSettings settings;
    RecordingBasicUI ui;
    AudioIOHost.Write(JackHostName());
    AudioIO::Init();
    auto audio = AudioIO::Get();
    auto project = MarigoldProject::Make();
    auto factory = MemorySampleBlockFactory::Make();
    auto track = WaveTrack::Create(factory, floatSample, rate);
    const auto sine = Sine(static_cast<size_t>(5 * rate), 440, 0.5f);
    track->Append(0, reinterpret_cast<constSamplePtr>(sine.data()), floatSample, sine.size());
    track->Flush();
    AudioIOStartStreamOptions options;
    options.project = project;
    options.rate = rate;
    CHILD_CHECK(audio->StartStream({ { track }, {}, {}, {} }, 0, 5, 5, options) > 0, "no stream");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A crash (SIGKILL) would leave its slot taken in JACK's shared registry for good.
    server.Shutdown();
    audio->StopStream();
    CHILD_CHECK(!audio->IsBusy(), "still busy");
    // PortAudio's JACK host cannot be ended once its server died: the process ends instead.
    return {};
}

TEST(JackEngineServerLoss, StopStreamReturnsAfterTheServerWentAway)
{
    EXPECT_EXIT(RunInChild(KilledServerBody), testing::ExitedWithCode(0), "");
}

std::string AlsaSineBody()
{
    AlsaTestDevices devices;
    InstalledIniSettings settings;
    RecordingBasicUI ui;
    AudioIOHost.Write(wxT("ALSA"));
    AudioIOPlaybackDevice.Write(wxString(AlsaTestDevices::fileDevice));
    AudioIO::Init();
    auto audio = AudioIO::Get();
    auto project = MarigoldProject::Make();
    auto factory = MemorySampleBlockFactory::Make();
    const double alsaRate = AlsaTestDevices::rate;
    auto track = WaveTrack::Create(factory, floatSample, alsaRate);
    // Never silent, so that the underruns of an unpaced device can be told from the signal
    auto sine = Sine(static_cast<size_t>(alsaRate), 1000, 0.2f);
    for (auto& sample : sine)
        sample += 0.3f;
    track->Append(0, reinterpret_cast<constSamplePtr>(sine.data()), floatSample, sine.size());
    track->Flush();
    AudioIOStartStreamOptions options;
    options.project = project;
    options.rate = alsaRate;
    CHILD_CHECK(audio->StartStream({ { track }, {}, {}, {} }, 0, 1, 1, options) > 0,
        "no stream: " << audio->LastPaErrorString().utf8_string());
    // The device runs unpaced: the region is over as soon as the main thread follows it.
    for (int i = 0; i < 2000 && audio->IsStreamActive(); ++i) {
        while (auto event = audio->PopFramesEvent())
            audio->ConsumeTimeQueue(event->frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio->StopStream();
    AudioIO::Deinit();

    std::ifstream in(devices.OutputFile(), std::ios::binary);
    const std::vector<char> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t frames = bytes.size() / 4;
    // The device ran ahead of the audio thread at times and heard silence then; in between, the
    // whole signal arrives in order.
    size_t next = 0;
    for (size_t frame = 0; frame < frames && next < sine.size(); ++frame) {
        if (samples[2 * frame] == 0)
            continue;
        const double expected = sine[next] * 32768.0;
        CHILD_CHECK(std::abs(samples[2 * frame] - expected) <= 2 && samples[2 * frame] == samples[2 * frame + 1],
            "sample " << next << " is " << samples[2 * frame] << ", expected " << expected);
        ++next;
    }
    CHILD_CHECK(next == sine.size(), "only " << next << " of " << sine.size() << " samples arrived");
    return {};
}

TEST(AlsaEngine, ASinePlaysIntoTheFileDevice)
{
    EXPECT_EXIT(RunInChild(AlsaSineBody), testing::ExitedWithCode(0), "");
}

} // namespace
