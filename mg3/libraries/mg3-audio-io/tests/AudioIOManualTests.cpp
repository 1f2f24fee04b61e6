// The stream machinery with the device's part played by the test: it calls ProcessCallback itself
// while the real audio thread mixes and drains.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "AudioIO.h"
#include "AudioIOListener.h"
#include "AudioIOSettings.h"
#include "IMeterSender.h"
#include "IniSettings.h"
#include "ManualDevice.h"
#include "MarigoldProject.h"
#include "MemorySampleBlockFactory.h"
#include "RecordingBasicUI.h"
#include "WaveTrack.h"

using namespace testsupport;

namespace {

TransportSequences Playing(std::shared_ptr<const PlayableSequence> sequence)
{
    TransportSequences sequences;
    sequences.playbackSequences.push_back(std::move(sequence));
    return sequences;
}

std::vector<float> Ramp(size_t n, float scale)
{
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = scale * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    return samples;
}

class ManualStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = &ManualDevice::Install();
        AudioIO::Init();
        audio = AudioIO::Get();
        subscription = audio->Subscribe([this](const AudioIOEvent& event) { events.push_back(event); });
    }
    void TearDown() override
    {
        subscription.Release();
        audio->StopStream();
        ui.RunPending();
        AudioIO::Deinit();
        ManualDevice::Uninstall();
    }

    std::shared_ptr<WaveTrack> MakeTrack(
        const std::vector<std::vector<float>>& channels, double rate, const SampleBlockFactoryPtr& blocks = nullptr)
    {
        auto track = WaveTrack::Create(blocks ? blocks : factory, floatSample, rate);
        if (channels.size() > 1)
            track->CreateRight();
        for (size_t c = 0; c < channels.size(); ++c)
            track->Append(c, reinterpret_cast<constSamplePtr>(channels[c].data()), floatSample, channels[c].size());
        track->Flush();
        return track;
    }

    AudioIOStartStreamOptions Options(double rate)
    {
        AudioIOStartStreamOptions options;
        options.project = project;
        options.rate = rate;
        options.primeWaitMillis = [] { return 1; };
        return options;
    }

    //! Plays the device's part until `frames` frames were heard; answers them interleaved.
    //! Where the rings ran short the device hears silence: such frames count as not heard, so the
    //! signal must not be silent itself.
    std::vector<float> Hear(size_t frames, size_t perCallback, int* lastReturn = nullptr, bool keepSilence = false)
    {
        std::vector<float> heard;
        std::vector<float> output(perCallback * 2);
        size_t played = 0;
        for (int idle = 0; played < frames && idle < 2000;) {
            const int result = audio->ProcessCallback(nullptr, output.data(), perCallback, nullptr, 0);
            if (lastReturn)
                *lastReturn = result;
            size_t events = 0;
            while (auto event = audio->PopFramesEvent()) {
                events += event->frames;
                audio->ConsumeTimeQueue(event->frames);
            }
            played += events;
            for (size_t f = 0; f < perCallback; ++f)
                if (keepSilence ? f < events : (output[2 * f] != 0.0f || output[2 * f + 1] != 0.0f))
                    heard.insert(heard.end(), { output[2 * f], output[2 * f + 1] });
            if (result != 0)
                break;
            if (events == 0) {
                ++idle;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return heard;
    }

    InstalledIniSettings settings;
    RecordingBasicUI ui;
    ManualDevice* device {};
    AudioIO* audio {};
    Observer::Subscription subscription;
    std::vector<AudioIOEvent> events;
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

struct PlayCase
{
    double rate;
    size_t channels;
    size_t perCallback;
};

class PlayedSamples : public ManualStream, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(PlayedSamples, ArriveInOrderFromTheRegionStart)
{
    const auto [rate, channels, perCallback] = GetParam();
    const size_t length = static_cast<size_t>(2 * rate);
    std::vector<std::vector<float>> samples { Ramp(length, 0.5f) };
    if (channels == 2)
        samples.push_back(Ramp(length, -0.25f));
    auto track = MakeTrack(samples, rate);

    const double t0 = 0.5;
    const size_t region = static_cast<size_t>(rate / 2);
    const int token = audio->StartStream(Playing(track), t0, t0 + region / rate, t0 + region / rate, Options(rate));
    ASSERT_GT(token, 0);
    EXPECT_EQ(audio->GetStreamRate(), rate);

    int lastReturn = 0;
    // Up to 481 frames of silence may follow the region before the end is known.
    const auto heard = Hear(region + 481 + 4 * perCallback, perCallback, &lastReturn);
    ASSERT_EQ(heard.size(), 2 * region);
    const size_t first = static_cast<size_t>(t0 * rate);
    for (size_t i = 0; i < region; ++i) {
        ASSERT_NEAR(heard[2 * i], samples[0][first + i], 1e-6) << "frame " << i;
        ASSERT_NEAR(heard[2 * i + 1], samples[channels - 1][first + i], 1e-6) << "frame " << i;
    }
    // After the region's end the stream reports itself complete.
    EXPECT_EQ(lastReturn, paComplete);
    EXPECT_NEAR(audio->GetScheduleTime(), t0 + region / rate, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(RatesChannelsAndBuffers, PlayedSamples,
    ::testing::Values(PlayCase { 44100, 2, 256 }, PlayCase { 48000, 1, 64 }, PlayCase { 48000, 2, 1000 },
        // Larger than the callback's scratch: handled in parts without allocating
        PlayCase { 96000, 2, 20000 }));

TEST_F(ManualStream, StartAndStopAreAnnouncedOncePerDirection)
{
    auto track = MakeTrack({ Ramp(48000, 0.5f) }, 48000);
    ASSERT_GT(audio->StartStream(Playing(track), 0, 1, 1, Options(48000)), 0);
    audio->StopStream();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, AudioIOEvent::Playback);
    EXPECT_TRUE(events[0].on);
    EXPECT_EQ(events[0].project, project.get());
    EXPECT_EQ(events[1].type, AudioIOEvent::Playback);
    EXPECT_FALSE(events[1].on);
    EXPECT_FALSE(audio->IsBusy());
}

TEST_F(ManualStream, VolumeAndMicroFadesShapeTheOutput)
{
    settings.Store().Write(wxT("AudioIO/Microfades"), true);
    const std::vector<float> ones(48000, 0.5f);
    auto track = MakeTrack({ ones }, 48000);
    ASSERT_GT(audio->StartStream(Playing(track), 0, 1, 1, Options(48000)), 0);
    // The first buffer fades in from silence; then the volume changes from 1.0 to 0.5 across one
    // buffer of four frames.
    Hear(64, 64);
    int source = 0;
    float record = 0, playback = 0;
    audio->GetMixerLevels(source, record, playback);
    audio->SetMixerLevels(source, record, 0.5f);
    EXPECT_EQ(AudioIOPlaybackVolume.Read(), 0.5);
    const auto ramp = Hear(4, 4, nullptr, true);
    ASSERT_EQ(ramp.size(), 8u);
    const float expected[] = { 1.0f, 0.875f, 0.75f, 0.625f };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(ramp[2 * i], 0.5f * expected[i]) << i;
    const auto steady = Hear(4, 4, nullptr, true);
    EXPECT_FLOAT_EQ(steady[0], 0.25f);
}

TEST_F(ManualStream, SeekIsDoneOnTheAudioThreadWhileTheDeviceHearsSilence)
{
    const double rate = 48000;
    const auto samples = Ramp(static_cast<size_t>(4 * rate), 0.5f);
    auto track = MakeTrack({ samples }, rate);
    ASSERT_GT(audio->StartStream(Playing(track), 0, 4, 4, Options(rate)), 0);
    Hear(1024, 256);
    audio->SetSeekOffset(2.0 - audio->GetScheduleTime());
    std::vector<float> output(512);
    EXPECT_EQ(audio->ProcessCallback(nullptr, output.data(), 256, nullptr, 0), paContinue);
    for (float sample : output)
        EXPECT_EQ(sample, 0.0f);
    EXPECT_FALSE(audio->PopFramesEvent());

    const auto heard = Hear(256, 256);
    ASSERT_GE(heard.size(), 512u);
    const auto first = static_cast<size_t>(2.0 * rate);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_NEAR(heard[2 * i], samples[first + i], 1e-6) << i;
}

TEST_F(ManualStream, StopWhileASeekIsPendingReturns)
{
    auto track = MakeTrack({ Ramp(96000, 0.5f) }, 48000);
    ASSERT_GT(audio->StartStream(Playing(track), 0, 2, 2, Options(48000)), 0);
    audio->SetSeekOffset(1.0);
    std::vector<float> output(512);
    audio->ProcessCallback(nullptr, output.data(), 256, nullptr, 0);
    // The callback keeps running while the stream stops, as a device does.
    std::atomic<bool> stopping { true };
    std::thread deviceThread([&] {
        while (stopping.load())
            device->Call([&] { audio->ProcessCallback(nullptr, output.data(), 256, nullptr, 0); });
    });
    audio->StopStream();
    stopping.store(false);
    deviceThread.join();
    EXPECT_FALSE(audio->IsBusy());
}

class CountingListener final : public AudioIOListener
{
public:
    void OnStreamRate(int rate) override { rates.push_back(rate); }
    void OnCaptureStarting() override { ++starting; }
    void OnCaptureStopped() override { ++stopped; }
    void OnNewRecordedBlocks() override { }
    void OnCaptureCommit() override { ++commits; }
    void OnSoundActivationLevel() override { }
    std::vector<int> rates;
    int starting = 0, stopped = 0, commits = 0;
};

TEST_F(ManualStream, RefusedSecondStartLeavesTheRecordingAlone)
{
    auto target = MakeTrack({ {} }, 48000);
    TransportSequences sequences;
    sequences.captureSequences.push_back(target);
    ASSERT_GT(audio->StartStream(sequences, 0, 10, 10, Options(48000)), 0);

    // An input overflow reported by the device is a dropout of the recording.
    std::vector<float> input(256 * 2, 0.25f), output(256 * 2);
    audio->ProcessCallback(input.data(), output.data(), 256, nullptr, paInputOverflow);
    ASSERT_EQ(audio->LostCaptureIntervals().size(), 1u);

    auto other = MakeTrack({ Ramp(48000, 0.5f) }, 48000);
    EXPECT_EQ(audio->StartStream(Playing(other), 0, 1, 1, Options(48000)), 0);
    EXPECT_EQ(audio->LostCaptureIntervals().size(), 1u);
    EXPECT_TRUE(audio->IsBusy());
}

TEST_F(ManualStream, MonitoringWhoseDeviceFailsIsNotAnnounced)
{
    device->startError = paUnanticipatedHostError;
    audio->StartMonitoring(Options(48000));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(audio->IsMonitoring());
    EXPECT_EQ(audio->LastPaError(), paUnanticipatedHostError);

    device->startError = paNoError;
    audio->StartMonitoring(Options(48000));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, AudioIOEvent::Monitor);
    EXPECT_TRUE(audio->IsMonitoring());
    audio->EndMonitoring();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, AudioIOEvent::Monitor);
    EXPECT_FALSE(events[1].on);
}

TEST_F(ManualStream, AFailureOnTheAudioThreadStopsTheStreamAndIsReported)
{
    auto failing = FailingSampleBlockFactory::Make();
    auto target = MakeTrack({ {} }, 48000, failing);
    failing->FailCreateAfter(1);
    TransportSequences sequences;
    sequences.captureSequences.push_back(target);
    settings.Store().Write(wxT("AudioIO/RecordChannels"), 1);
    ASSERT_GT(audio->StartStream(sequences, 0, 100, 100, Options(48000)), 0);

    // Enough input for the audio thread to append whole blocks, whose storage fails.
    std::vector<float> input(4096, 0.25f);
    for (int i = 0; i < 400 && ui.messageBoxes.empty(); ++i) {
        audio->ProcessCallback(input.data(), nullptr, 4096, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ui.RunPending();
    }
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_FALSE(audio->IsBusy());
}

TEST_F(ManualStream, RecordingCrossfadesFromTheAudioItReplaces)
{
    settings.Store().Write(wxT("AudioIO/RecordChannels"), 1);
    settings.Store().Write(wxT("AudioIO/AutomaticLatencyCompensation"), false);
    settings.Store().Write(wxT("AudioIO/LatencyCompensation"), 0.0);
    constexpr size_t fade = 4800;
    constexpr size_t recorded = 4 * fade;
    auto target = MakeTrack({ {} }, 48000);
    TransportSequences sequences;
    sequences.captureSequences.push_back(target);
    std::vector<std::vector<float>> crossfade { std::vector<float>(fade, 1.0f) };
    auto options = Options(48000);
    options.crossfadeData = &crossfade;
    ASSERT_GT(audio->StartStream(sequences, 0, 100, 100, options), 0);
    EXPECT_DOUBLE_EQ(audio->InputLatencyMs(), ManualDevice::inputLatency * 1000.0);

    // Fed in device-sized pieces so the fade spans several drains of the audio thread.
    std::vector<float> input(480, 0.5f);
    for (size_t fed = 0; fed < recorded; fed += input.size()) {
        audio->ProcessCallback(input.data(), nullptr, input.size(), nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    audio->StopStream();

    const RecordableSequence& sequence = *target;
    EXPECT_EQ(sequence.GetTrackId(), target->GetId());
    const auto length = static_cast<size_t>(target->GetVisibleSampleCount().as_long_long());
    ASSERT_GE(length, fade + 480);
    std::vector<float> samples(length);
    const samplePtr buffers[] { reinterpret_cast<samplePtr>(samples.data()) };
    ASSERT_TRUE(target->ReadSamples(0, 1, buffers, floatSample, 0, length, false));
    // The old audio fades out as the new fades in, then the new alone.
    for (size_t i = 0; i < length; ++i) {
        const float expected = i < fade ? 1.0f - 0.5f * static_cast<float>(i) / fade : 0.5f;
        ASSERT_NEAR(samples[i], expected, 1e-5) << "at " << i;
    }
}

// Keeps what was pushed: the channel, the track it was for and the first sample
class KeepingMeter final : public IMeterSender
{
public:
    struct Reading
    {
        uint8_t channel;
        std::optional<uint64_t> trackId;
        float first;
        bool operator==(const Reading&) const = default;
    };
    void Push(uint8_t channel, const SampleBlock& block, std::optional<uint64_t> trackId) override
    {
        readings.push_back({ channel, trackId, block.frames > 0 ? block.samples[0] : 0.0f });
    }
    void Start(double) override { }
    void Stop() override { }
    std::vector<Reading> readings;
};

TEST_F(ManualStream, InputMeterShowsEachRecordingTrackByItsIdentifier)
{
    settings.Store().Write(wxT("AudioIO/RecordChannels"), 2);
    auto stereo = MakeTrack({ {}, {} }, 48000);
    TransportSequences sequences;
    sequences.captureSequences.push_back(stereo);
    auto meter = std::make_shared<KeepingMeter>();
    auto options = Options(48000);
    options.captureMeter = meter;
    ASSERT_GT(audio->StartStream(sequences, 0, 100, 100, options), 0);

    std::vector<float> input { 0.25f, 0.75f, 0.25f, 0.75f };
    audio->ProcessCallback(input.data(), nullptr, 2, nullptr, 0);
    audio->StopStream();
    using Reading = KeepingMeter::Reading;
    const auto id = static_cast<uint64_t>(stereo->GetId());
    EXPECT_EQ(meter->readings,
        std::vector<Reading>(
            { { 0, id, 0.25f }, { 1, id, 0.75f }, { 0, std::nullopt, 0.25f }, { 1, std::nullopt, 0.75f } }));
}

TEST_F(ManualStream, ActionsAfterRecordingWaitForItsEndAndRunInOrder)
{
    std::vector<int> ran;
    // Without a recording an action runs at the next idle moment.
    audio->CallAfterRecording([&] { ran.push_back(0); });
    ui.RunPending();
    EXPECT_EQ(ran, std::vector<int>({ 0 }));

    settings.Store().Write(wxT("AudioIO/RecordChannels"), 1);
    auto target = MakeTrack({ {} }, 48000);
    TransportSequences sequences;
    sequences.captureSequences.push_back(target);
    ASSERT_GT(audio->StartStream(sequences, 0, 100, 100, Options(48000)), 0);
    audio->CallAfterRecording([&] { ran.push_back(1); });
    audio->CallAfterRecording([&] { ran.push_back(2); });
    audio->CallAfterRecording({});
    ui.RunPending();
    EXPECT_EQ(ran, std::vector<int>({ 0 }));

    audio->StopStream();
    ui.RunPending();
    EXPECT_EQ(ran, std::vector<int>({ 0, 1, 2 }));
}

} // namespace

namespace {

TEST_F(ManualStream, UnusableRequestsAreRefusedOrMadeSafe)
{
    auto track = MakeTrack({ Ramp(48000, 0.5f) }, 48000);
    // Times that are not numbers start nothing.
    EXPECT_EQ(audio->StartStream(Playing(track), std::nan(""), 1, 1, Options(48000)), 0);
    EXPECT_FALSE(audio->IsBusy());

    // A region given backwards plays backwards, to its end.
    ASSERT_GT(audio->StartStream(Playing(track), 0.5, 0.25, 0.25, Options(48000)), 0);
    int lastReturn = 0;
    const auto heard = Hear(12000 + 481 + 1024, 256, &lastReturn);
    EXPECT_EQ(lastReturn, paComplete);
    EXPECT_NEAR(audio->GetScheduleTime(), 0.25, 1e-9);
    EXPECT_GT(heard.size(), 0u);
    audio->StopStream();

    // Recording channel counts from a hand-edited file: more than any device has is refused by the
    // device; none or fewer records one.
    struct Case
    {
        int stored;
        bool starts;
    };
    for (auto [stored, starts] : { Case { 1000000, false }, Case { -5, true }, Case { 0, true } }) {
        SCOPED_TRACE(stored);
        settings.Store().Write(wxT("AudioIO/RecordChannels"), stored);
        auto target = MakeTrack({ {} }, 48000);
        TransportSequences sequences;
        sequences.captureSequences.push_back(target);
        EXPECT_EQ(audio->StartStream(sequences, 0, 10, 10, Options(48000)) > 0, starts);
        audio->StopStream();
        EXPECT_FALSE(audio->IsBusy());
    }
}

} // namespace
