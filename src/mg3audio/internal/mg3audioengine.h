#pragma once

#include <memory>

#include "Observer.h"

#include "brio/async/asyncable.h"

#include "audio/iaudioengine.h"

namespace mg::mg3audio {
class Mg3AudioIOListener;

// The audio engine over the engine's process-wide audio I/O. Holds little of its own: the event
// subscription, the stream-ended notification and what it knows of the stream it started.
class Mg3AudioEngine : public mg::audio::IAudioEngine
{
public:
    Mg3AudioEngine();
    ~Mg3AudioEngine() override;

    // Makes the listener and the audio I/O with its audio thread; deinit destroys the audio I/O.
    void init();
    void deinit();

    bool isBusy() const override;
    bool isRecording() const override;
    bool isMonitoring() const override;
    std::optional<mg::audio::AudioStreamDescriptor> activeStream() const override;

    int startStream(const TransportSequences& sequences, double t0, double t1, double mixerLimit,
        const std::shared_ptr<MarigoldProject>& project, const StartStreamOptions& options) override;
    void stopStream() override;
    void pauseStream(bool paused) override;
    void seekStream(double secs) override;
    void startMonitoring(const std::shared_ptr<MarigoldProject>& project) override;
    void stopMonitoring() override;

    void setInputVolume(float volume) override;
    float inputVolume() const override;
    void setOutputVolume(float volume) override;
    float outputVolume() const override;

    bool canStopStream(const MarigoldProject* project) const override;
    void handleDeviceChange() override;
    std::string lastErrorString() const override;
    double sampleRate() const override;

    void advancePlayPosition(size_t frames) override;
    std::optional<BufferTiming> takeBufferTiming() override;

    brio::async::Notification recordingUpdateTick() const override;
    brio::async::Notification recordingBlocksAdded() const override;
    brio::async::Notification recordingFinished() const override;
    brio::async::Notification recordingStopped() const override;
    brio::async::Notification streamEnded() const override;
    brio::async::Channel<TrackId, ClipId> recordingClipChanged() const override;

    // The listener every stream of a project gets; empty before init.
    static std::shared_ptr<Mg3AudioIOListener> listener();

private:
    void waitWhileBusy() const;
    MarigoldProject* owningProject() const;

    Observer::Subscription m_audioEvents;
    brio::async::Notification m_streamEnded;
    // The bridge starts every stream, so it knows its project and whether it captures.
    std::weak_ptr<MarigoldProject> m_streamProject;
    bool m_streamCaptures = false;
};
} // namespace mg::mg3audio
