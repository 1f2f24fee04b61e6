#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

class MarigoldProject;
struct TransportSequences;

namespace mg::audio {
enum class AudioStreamKind : int {
    Playback = 0,
    Monitoring = 1,
    Recording = 2,
};

struct AudioStreamDescriptor
{
    AudioStreamKind kind = AudioStreamKind::Playback;
    MarigoldProject* project = nullptr; // null when the stream has none or it is gone
    double sampleRate = 0;
};

// Starts, stops, pauses and seeks the streams of the engine's audio I/O. Main thread; used between the
// module's initialisation and its end.
class IAudioEngine : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IAudioEngine)

public:
    using TrackId = long long;
    using ClipId = int64_t;

    struct StartStreamOptions
    {
        bool defaultPlayback = true; // ordinary playback: the play region's start and policy
        double rate = 44100;
        double preRoll = 0;
        std::vector<std::vector<float>>* crossfadeData = nullptr; // moved out at start
        std::optional<double> startTime;
    };

    struct BufferTiming
    {
        int64_t timeNs = 0; // steady clock
        uint32_t frames = 0;
    };

    ~IAudioEngine() override = default;

    virtual bool isBusy() const = 0;
    virtual bool isRecording() const = 0;
    virtual bool isMonitoring() const = 0;
    virtual std::optional<AudioStreamDescriptor> activeStream() const = 0;

    // The stream token, 0 on failure (then lastErrorString says why).
    virtual int startStream(const TransportSequences& sequences, double t0, double t1, double mixerLimit,
        const std::shared_ptr<MarigoldProject>& project, const StartStreamOptions& options)
        = 0;
    // Returns once the audio thread has released the stream.
    virtual void stopStream() = 0;
    virtual void pauseStream(bool paused) = 0;
    virtual void seekStream(double secs) = 0;
    virtual void startMonitoring(const std::shared_ptr<MarigoldProject>& project) = 0;
    virtual void stopMonitoring() = 0;

    virtual void setInputVolume(float volume) = 0;
    virtual float inputVolume() const = 0;
    virtual void setOutputVolume(float volume) = 0;
    virtual float outputVolume() const = 0;

    virtual bool canStopStream(const MarigoldProject* project) const = 0;
    virtual void handleDeviceChange() = 0;
    virtual std::string lastErrorString() const = 0;
    virtual double sampleRate() const = 0;

    virtual void advancePlayPosition(size_t frames) = 0;
    virtual std::optional<BufferTiming> takeBufferTiming() = 0;

    virtual brio::async::Notification recordingUpdateTick() const = 0;
    virtual brio::async::Notification recordingBlocksAdded() const = 0;
    virtual brio::async::Notification recordingFinished() const = 0;
    virtual brio::async::Notification recordingStopped() const = 0;
    virtual brio::async::Notification streamEnded() const = 0;
    virtual brio::async::Channel<TrackId, ClipId> recordingClipChanged() const = 0;
};
} // namespace mg::audio
