#pragma once

#include "Observer.h"
#include "SampleFormat.h"
#include "SampleView.h"

#include <functional>

enum class PlaybackDirection {
    forward = 0,
    backward = 1,
};

//! How the stretcher treats a clip; OptimizeForVoice turns on formant preservation
enum class PitchAndSpeedPreset : int {
    Default = 0,
    OptimizeForVoice = 1,
};

//! A clip's time geometry, as the stretching sequence sees it
class ClipTimes
{
public:
    virtual ~ClipTimes();

    //! Stored samples between the left and right trims
    virtual sampleCount GetVisibleSampleCount() const = 0;
    virtual int GetRate() const = 0;
    virtual double GetPlayStartTime() const = 0;
    //! After stretching
    virtual double GetPlayEndTime() const = 0;
    //! Stored samples for a played duration
    virtual sampleCount TimeToSamples(double duration) const = 0;
    //! Played duration divided by stored duration
    virtual double GetStretchRatio() const = 0;
};

//! A clip as the stretching sequence and its time-and-pitch source read it
class ClipInterface : public ClipTimes
{
public:
    ~ClipInterface() override;

    //! start counts from the first visible sample
    virtual SampleView GetSampleView(size_t channel, sampleCount start, size_t length, bool mayThrow = true) const = 0;
    virtual size_t ChannelCount() const = 0;
    virtual int GetCentShift() const = 0;
    [[nodiscard]] virtual Observer::Subscription SubscribeToCentShiftChange(std::function<void(int)> cb) const = 0;
    virtual PitchAndSpeedPreset GetPitchAndSpeedPreset() const = 0;
    [[nodiscard]] virtual Observer::Subscription SubscribeToPitchAndSpeedPresetChange(
        std::function<void(PitchAndSpeedPreset)> cb) const = 0;
};
