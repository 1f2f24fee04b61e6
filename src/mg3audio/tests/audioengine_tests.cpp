// The audio engine bridge on a JACK dummy server.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AlsaTestDevices.h"
#include "AudioIO.h"
#include "AudioIOSettings.h"
#include "DeviceManager.h"
#include "IniSettings.h"
#include "JackServer.h"
#include "MarigoldProject.h"
#include "MemorySampleBlockFactory.h"
#include "ProjectAudioIO.h"
#include "RecordingBasicUI.h"
#include "ViewInfo.h"
#include "WaveTrack.h"

#include "brio/async/asyncable.h"

#include "mg3audio/internal/mg3audioengine.h"
#include "mg3audio/internal/mg3audioiolistener.h"

using namespace testsupport;
using namespace mg::mg3audio;
using mg::audio::AudioStreamKind;
using mg::audio::IAudioEngine;

namespace {
constexpr double rate = JackServer::defaultRate;

std::shared_ptr<WaveTrack> sineTrack(const std::shared_ptr<MemorySampleBlockFactory>& factory, double seconds)
{
    auto track = WaveTrack::Create(factory, floatSample, rate);
    std::vector<float> sine(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < sine.size(); ++i) {
        sine[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate));
    }
    track->Append(0, reinterpret_cast<constSamplePtr>(sine.data()), floatSample, sine.size());
    track->Flush();
    return track;
}

struct Events : brio::async::Asyncable
{
    int ended = 0;
    std::vector<char> recording; // 'f' finished, 's' stopped

    explicit Events(IAudioEngine& engine)
    {
        engine.streamEnded().onReceive(this, [this]() { ++ended; });
        engine.recordingFinished().onReceive(this, [this]() { recording.push_back('f'); });
        engine.recordingStopped().onReceive(this, [this]() { recording.push_back('s'); });
    }
};

IAudioEngine::StartStreamOptions playback()
{
    IAudioEngine::StartStreamOptions options;
    options.rate = rate;
    return options;
}

class AudioEngineOnJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << "jackd did not come up as " << server.Name();
        AudioIOHost.Write(JackHostName());
        AudioIOLatencyDuration.Write(20.0);
        engine.init();
        DeviceManager::Instance()->Rescan();
        AudioIOBase::ForgetDeviceIndexCaches();
    }
    void TearDown() override
    {
        engine.stopStream();
        ui.RunPending();
        engine.deinit();
        AudioIOBase::ForgetDeviceIndexCaches();
    }

    JackServer server;
    InstalledIniSettings settings;
    RecordingBasicUI ui;
    Mg3AudioEngine engine;
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    std::shared_ptr<MarigoldProject> other = MarigoldProject::Make();
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};
} // namespace

TEST_F(AudioEngineOnJack, PlaybackRunsForItsProjectFromThePlayRegionAndStopReturnsWhenReleased)
{
    Events events(engine);
    EXPECT_FALSE(engine.activeStream());
    engine.stopStream(); // nothing open: returns at once

    ViewInfo::Get(*project).playRegion.SetStart(-1.0); // a start before zero plays from zero
    const int token = engine.startStream({ { sineTrack(factory, 5) }, {}, {}, {} }, 0, 5, 5, project, playback());
    ASSERT_GT(token, 0) << engine.lastErrorString();
    EXPECT_TRUE(engine.isBusy());
    EXPECT_FALSE(engine.isRecording());
    const auto stream = engine.activeStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->kind, AudioStreamKind::Playback);
    EXPECT_EQ(stream->project, project.get());
    EXPECT_EQ(stream->sampleRate, rate);
    EXPECT_TRUE(engine.canStopStream(project.get()));
    EXPECT_FALSE(engine.canStopStream(other.get()));

    engine.stopMonitoring(); // not monitoring: playback goes on
    EXPECT_TRUE(engine.isBusy());

    engine.stopStream();
    EXPECT_FALSE(engine.isBusy());
    EXPECT_FALSE(engine.activeStream());
    EXPECT_EQ(events.ended, 1);
    EXPECT_TRUE(events.recording.empty());
}

TEST_F(AudioEngineOnJack, MonitoringIsKindOneAndAnyWindowMayStopIt)
{
    engine.startMonitoring(project);
    ASSERT_TRUE(engine.isMonitoring()) << engine.lastErrorString();
    EXPECT_FALSE(engine.isBusy());
    const auto stream = engine.activeStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->kind, AudioStreamKind::Monitoring);
    EXPECT_TRUE(engine.canStopStream(other.get()));

    engine.stopMonitoring();
    EXPECT_FALSE(engine.isMonitoring());
    EXPECT_FALSE(engine.activeStream());
}

TEST_F(AudioEngineOnJack, RecordingIsKindTwoAndReportsFlushedBeforeStopped)
{
    Events events(engine);
    auto recorded = WaveTrack::Create(factory, floatSample, rate);
    TransportSequences sequences;
    sequences.captureSequences.push_back(recorded);
    IAudioEngine::StartStreamOptions options;
    options.defaultPlayback = false;
    options.rate = rate;
    ASSERT_GT(engine.startStream(sequences, 0, 100, 100, project, options), 0) << engine.lastErrorString();
    const auto stream = engine.activeStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->kind, AudioStreamKind::Recording);
    for (int i = 0; i < 200 && !engine.isRecording(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (auto timing = engine.takeBufferTiming()) {
            engine.advancePlayPosition(timing->frames);
        }
    }
    EXPECT_TRUE(engine.isRecording());

    engine.stopStream();
    EXPECT_EQ(events.recording, (std::vector<char> { 'f', 's' }));
    EXPECT_EQ(events.ended, 1);
}

TEST_F(AudioEngineOnJack, EveryStreamGetsTheListenerAndPlaybackStartsAtThePlayRegion)
{
    struct Case
    {
        double start;
        double end;
        double startTime;
    };
    const std::vector<Case> cases = { { -1, -1, 0 }, { 2, 5, 2 }, { 5, 2, 2 }, { -3, 4, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ViewInfo::Get(*project).playRegion.SetTimes(c.start, c.end);
        const AudioIOStartStreamOptions options = ProjectAudioIO::GetDefaultOptions(*project, true);
        EXPECT_EQ(options.startTime, c.startTime);
        EXPECT_EQ(options.listener, std::static_pointer_cast<AudioIOListener>(Mg3AudioEngine::listener()));
        // Recording takes neither start time nor policy from the play region, but the listener.
        const AudioIOStartStreamOptions recording = ProjectAudioIO::GetDefaultOptions(*project, false);
        EXPECT_FALSE(recording.startTime);
        EXPECT_FALSE(recording.policyFactory);
        EXPECT_TRUE(recording.listener);
    }
}

namespace {
// PortAudio's JACK host cannot be ended once its server died, so this runs in a child process.
std::string serverLossBody()
{
    JackServer server;
    CHILD_CHECK(server.Ready(), "no server");
    InstalledIniSettings settings;
    RecordingBasicUI ui;
    AudioIOHost.Write(JackHostName());
    Mg3AudioEngine engine;
    engine.init();
    auto project = MarigoldProject::Make();
    auto factory = MemorySampleBlockFactory::Make();
    Events events(engine);
    CHILD_CHECK(
        engine.startStream({ { sineTrack(factory, 5) }, {}, {}, {} }, 0, 5, 5, project, playback()) > 0, "no stream");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Shutdown();
    engine.stopStream();
    CHILD_CHECK(!engine.isBusy(), "still busy");
    CHILD_CHECK(events.ended == 1, "stream ended " << events.ended << " times");
    return {};
}
} // namespace

TEST(AudioEngineServerLoss, KillingTheServerEndsTheStreamAndStopReturns)
{
    EXPECT_EXIT(RunInChild(serverLossBody), testing::ExitedWithCode(0), "");
}
