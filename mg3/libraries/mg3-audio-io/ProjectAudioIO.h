#pragma once

#include <functional>
#include <memory>

#include "AudioIOStreamOptions.h"
#include "ClientData.h"
#include "Observer.h"

class BoundedEnvelope;
class IMeterSender;
class MarigoldProject;

//! Published when a project's play speed changes
struct SpeedChangeMessage
{
};

//! A project's audio state: the token of its last stream, its meters and its play speed
/*!
 Main thread only. The audio I/O object holds the meters weakly, so dropping one here silences it.
 */
class ProjectAudioIO final : public ClientData::Base, public Observer::Publisher<SpeedChangeMessage>
{
public:
    using OptionsFactory = std::function<AudioIOStartStreamOptions(MarigoldProject&, bool newDefaults)>;
    using EnvelopeFactory = std::function<const BoundedEnvelope*(const MarigoldProject&)>;

    static ProjectAudioIO& Get(MarigoldProject& project);
    static const ProjectAudioIO& Get(const MarigoldProject& project);

    //! The options to play the project with, from the replaceable hook
    static AudioIOStartStreamOptions GetDefaultOptions(MarigoldProject& project, bool newDefaults = false);
    //! The hook's own default: the project, its rate, its meters and its speed envelope
    static AudioIOStartStreamOptions DefaultOptionsFor(MarigoldProject& project, bool newDefaults);
    static OptionsFactory& DefaultOptionsHook();
    static EnvelopeFactory& EnvelopeHook();

    explicit ProjectAudioIO(MarigoldProject& project);
    ~ProjectAudioIO() override;
    ProjectAudioIO(const ProjectAudioIO&) = delete;
    ProjectAudioIO& operator=(const ProjectAudioIO&) = delete;

    int GetAudioIOToken() const { return mAudioIOToken; }
    void SetAudioIOToken(int token) { mAudioIOToken = token; }
    //! The project's last stream is still running
    bool IsAudioActive() const;

    const std::shared_ptr<IMeterSender>& GetPlaybackMeter() const { return mPlaybackMeter; }
    const std::shared_ptr<IMeterSender>& GetCaptureMeter() const { return mCaptureMeter; }
    void SetPlaybackMeter(const std::shared_ptr<IMeterSender>& meter);
    void SetCaptureMeter(const std::shared_ptr<IMeterSender>& meter);

    double GetPlaySpeed() const { return mPlaySpeed; }
    void SetPlaySpeed(double speed);

private:
    MarigoldProject& mProject;
    std::shared_ptr<IMeterSender> mPlaybackMeter;
    std::shared_ptr<IMeterSender> mCaptureMeter;
    double mPlaySpeed { 0.0 };
    int mAudioIOToken { -1 };
};
