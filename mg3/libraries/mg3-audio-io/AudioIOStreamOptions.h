#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioIOListener;
class BoundedEnvelope;
class IMeterSender;
class MarigoldProject;
class OtherPlayableSequence;
class PlayableSequence;
class PlaybackPolicy;
class RecordableSequence;

//! The sequences a stream plays and records
struct TransportSequences
{
    std::vector<std::shared_ptr<const PlayableSequence>> playbackSequences;
    std::vector<std::shared_ptr<RecordableSequence>> captureSequences;
    //! Only their presence matters: they make the stream a playback stream
    std::vector<std::shared_ptr<const OtherPlayableSequence>> otherPlayableSequences;
    //! Played only during the recording's pre-roll
    std::vector<std::shared_ptr<const PlayableSequence>> prerollSequences;
};

//! How a stream starts
struct AudioIOStartStreamOptions
{
    std::shared_ptr<MarigoldProject> project;
    std::weak_ptr<IMeterSender> captureMeter;
    std::weak_ptr<IMeterSender> playbackMeter;
    //! Playback speed over time; not owned; ignored while recording
    const BoundedEnvelope* envelope {};
    std::shared_ptr<AudioIOListener> listener;
    double rate { 44100.0 };
    std::optional<double> startTime;
    double preRoll {};
    bool softwarePlaythrough {};
    //! Existing audio to crossfade a punch-in with, one vector per channel; moved out at start
    std::vector<std::vector<float>>* crossfadeData {};
    //! Milliseconds to sleep between checks while the audio thread primes the buffers
    std::function<int()> primeWaitMillis;
    std::function<std::unique_ptr<PlaybackPolicy>(const AudioIOStartStreamOptions&)> policyFactory;
};

//! Announces a stream direction starting or stopping, or a pause
struct AudioIOEvent
{
    enum Type {
        Playback,
        Capture,
        Monitor,
        Pause,
    };
    //! Null when the project is gone
    MarigoldProject* project;
    Type type;
    bool on;
};
