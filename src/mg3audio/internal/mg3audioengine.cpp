#include "mg3audio/internal/mg3audioengine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "AudioIO.h"
#include "MarigoldProject.h"
#include "ProjectAudioIO.h"
#include "ViewInfo.h"

#include "Track.h"
#include "brio/logger/log.h"

#include "mg3audio/internal/defaultplaybackpolicy.h"
#include "mg3audio/internal/mg3audioiolistener.h"

using namespace mg::mg3audio;
using mg::audio::AudioStreamDescriptor;
using mg::audio::AudioStreamKind;

namespace {
std::shared_ptr<Mg3AudioIOListener>& listenerSlot()
{
    static std::shared_ptr<Mg3AudioIOListener> listener;
    return listener;
}

// Every stream of a project takes its options from here: the listener is attached, and ordinary
// playback starts where the play region starts and walks through time by the default policy.
AudioIOStartStreamOptions defaultOptions(MarigoldProject& project, bool defaultPlayback)
{
    AudioIOStartStreamOptions options = ProjectAudioIO::DefaultOptionsFor(project, defaultPlayback);
    options.listener = listenerSlot();
    if (defaultPlayback) {
        const PlayRegion& region = ViewInfo::Get(project).playRegion;
        const double start = region.GetStart();
        const double end = region.GetEnd();
        const bool looping = region.IsActive();
        const double trackEnd = TrackList::Get(project).GetEndTime();
        const double regionEnd = start >= 0 ? std::max(start, end) : end;
        // The engine's options carry no variable-speed flag yet, so speed stays at 1.
        options.policyFactory = [&project, trackEnd, regionEnd, looping](const AudioIOStartStreamOptions& streamOptions) {
            return std::unique_ptr<PlaybackPolicy>(std::make_unique<DefaultPlaybackPolicy>(
                project, trackEnd, regionEnd, streamOptions.startTime, looping, false));
        };
        const double regionStart = end >= 0 ? std::min(start, end) : start;
        options.startTime = regionStart > 0 ? regionStart : 0.0;
    }
    return options;
}

// Installed before main runs and removed at exit, so that every stream of the process goes through it.
struct DefaultOptionsScope
{
    DefaultOptionsScope()
        : previous(ProjectAudioIO::DefaultOptionsHook())
    {
        ProjectAudioIO::DefaultOptionsHook() = defaultOptions;
    }
    ~DefaultOptionsScope() { ProjectAudioIO::DefaultOptionsHook() = previous; }

    ProjectAudioIO::OptionsFactory previous;
};
const DefaultOptionsScope defaultOptionsScope;

constexpr auto BusyPoll = std::chrono::milliseconds(100);
} // namespace

Mg3AudioEngine::Mg3AudioEngine() = default;

Mg3AudioEngine::~Mg3AudioEngine() = default;

std::shared_ptr<Mg3AudioIOListener> Mg3AudioEngine::listener()
{
    return listenerSlot();
}

void Mg3AudioEngine::init()
{
    listenerSlot() = std::make_shared<Mg3AudioIOListener>();
    AudioIO::Init();
    m_audioEvents = AudioIO::Get()->Subscribe([this](const AudioIOEvent& event) {
        if (event.type != AudioIOEvent::Pause && !event.on) {
            m_streamEnded.send();
        }
    });
}

void Mg3AudioEngine::deinit()
{
    m_audioEvents.Release();
    AudioIO::Deinit();
}

bool Mg3AudioEngine::isBusy() const
{
    return AudioIO::Get()->IsBusy();
}

bool Mg3AudioEngine::isRecording() const
{
    return AudioIO::Get()->IsCapturing();
}

bool Mg3AudioEngine::isMonitoring() const
{
    return AudioIO::Get()->IsMonitoring();
}

MarigoldProject* Mg3AudioEngine::owningProject() const
{
    const std::shared_ptr<MarigoldProject> project = m_streamProject.lock();
    return project && AudioIO::Get()->IsOwnedBy(project.get()) ? project.get() : nullptr;
}

std::optional<AudioStreamDescriptor> Mg3AudioEngine::activeStream() const
{
    AudioIO* audio = AudioIO::Get();
    if (!audio->IsBusy() && !audio->IsStreamActive() && !audio->IsMonitoring()) {
        return std::nullopt;
    }
    AudioStreamDescriptor stream;
    if (audio->IsMonitoring()) {
        stream.kind = AudioStreamKind::Monitoring;
    } else {
        stream.kind = m_streamCaptures ? AudioStreamKind::Recording : AudioStreamKind::Playback;
    }
    stream.project = owningProject();
    stream.sampleRate = audio->GetStreamRate();
    return stream;
}

int Mg3AudioEngine::startStream(const TransportSequences& sequences, double t0, double t1, double mixerLimit,
    const std::shared_ptr<MarigoldProject>& project, const StartStreamOptions& start)
{
    AudioIOStartStreamOptions options = ProjectAudioIO::GetDefaultOptions(*project, start.defaultPlayback);
    options.rate = start.rate;
    options.preRoll = start.preRoll;
    if (start.crossfadeData) {
        options.crossfadeData = start.crossfadeData;
    }
    if (start.startTime) {
        options.startTime = start.startTime;
    }

    AudioIO* audio = AudioIO::Get();
    const int token = audio->StartStream(sequences, t0, t1, mixerLimit, options);
    if (token > 0) {
        m_streamProject = project;
        m_streamCaptures = !sequences.captureSequences.empty();
        LOGI() << "PortAudio latency report (ms): outputLatency=" << static_cast<int>(audio->OutputLatencyMs());
    }
    return token;
}

void Mg3AudioEngine::waitWhileBusy() const
{
    while (AudioIO::Get()->IsBusy()) {
        std::this_thread::sleep_for(BusyPoll);
    }
}

void Mg3AudioEngine::stopStream()
{
    AudioIO::Get()->StopStream();
    waitWhileBusy();
}

void Mg3AudioEngine::pauseStream(bool paused)
{
    AudioIO::Get()->SetPaused(paused, false);
}

void Mg3AudioEngine::seekStream(double secs)
{
    AudioIO* audio = AudioIO::Get();
    audio->SetSeekOffset(secs - audio->GetScheduleTime());
}

void Mg3AudioEngine::startMonitoring(const std::shared_ptr<MarigoldProject>& project)
{
    AudioIOStartStreamOptions options = ProjectAudioIO::GetDefaultOptions(*project, false);
    m_streamProject = project;
    m_streamCaptures = true;
    AudioIO::Get()->StartMonitoring(options);
}

void Mg3AudioEngine::stopMonitoring()
{
    AudioIO* audio = AudioIO::Get();
    if (!audio->IsMonitoring()) {
        return;
    }
    audio->StopStream();
    waitWhileBusy();
}

void Mg3AudioEngine::setInputVolume(float volume)
{
    int source = 0;
    float input = 0;
    float output = 0;
    AudioIO::Get()->GetMixerLevels(source, input, output);
    AudioIO::Get()->SetMixerLevels(source, volume, output);
}

float Mg3AudioEngine::inputVolume() const
{
    int source = 0;
    float input = 0;
    float output = 0;
    AudioIO::Get()->GetMixerLevels(source, input, output);
    return input;
}

void Mg3AudioEngine::setOutputVolume(float volume)
{
    int source = 0;
    float input = 0;
    float output = 0;
    AudioIO::Get()->GetMixerLevels(source, input, output);
    AudioIO::Get()->SetMixerLevels(source, input, volume);
}

float Mg3AudioEngine::outputVolume() const
{
    int source = 0;
    float input = 0;
    float output = 0;
    AudioIO::Get()->GetMixerLevels(source, input, output);
    return output;
}

bool Mg3AudioEngine::canStopStream(const MarigoldProject* project) const
{
    AudioIO* audio = AudioIO::Get();
    if (!audio->IsStreamActive() || audio->IsMonitoring()) {
        return true;
    }
    const MarigoldProject* owner = owningProject();
    return owner && owner == project;
}

void Mg3AudioEngine::handleDeviceChange()
{
    AudioIO::Get()->HandleDeviceChange();
}

std::string Mg3AudioEngine::lastErrorString() const
{
    // The bridge's text conversions live in a library that carries the project file's storage whole,
    // which this module cannot link twice; the error text is plain UTF-8.
    return AudioIO::Get()->LastPaErrorString().utf8_string();
}

double Mg3AudioEngine::sampleRate() const
{
    return AudioIO::Get()->GetStreamRate();
}

void Mg3AudioEngine::advancePlayPosition(size_t frames)
{
    AudioIO* audio = AudioIO::Get();
    if (audio->IsBusy()) {
        audio->ConsumeTimeQueue(frames);
    }
}

std::optional<Mg3AudioEngine::BufferTiming> Mg3AudioEngine::takeBufferTiming()
{
    const std::optional<FramesEvent> event = AudioIO::Get()->PopFramesEvent();
    if (!event) {
        return std::nullopt;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(event->time.time_since_epoch()).count();
    return BufferTiming { static_cast<int64_t>(ns), event->frames };
}

brio::async::Notification Mg3AudioEngine::recordingUpdateTick() const
{
    return listenerSlot()->recordingUpdateTick();
}

brio::async::Notification Mg3AudioEngine::recordingBlocksAdded() const
{
    return listenerSlot()->recordingBlocksAdded();
}

brio::async::Notification Mg3AudioEngine::recordingFinished() const
{
    return listenerSlot()->recordingFinished();
}

brio::async::Notification Mg3AudioEngine::recordingStopped() const
{
    return listenerSlot()->recordingStopped();
}

brio::async::Notification Mg3AudioEngine::streamEnded() const
{
    return m_streamEnded;
}

brio::async::Channel<Mg3AudioEngine::TrackId, Mg3AudioEngine::ClipId> Mg3AudioEngine::recordingClipChanged() const
{
    return listenerSlot()->recordingClipChanged();
}
