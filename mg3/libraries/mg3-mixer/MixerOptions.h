#pragma once

#include "EffectSettings.h"

#include <functional>
#include <memory>

class BoundedEnvelope;
class Envelope;
class EffectInstance;
class MarigoldProject;

namespace MixerOptions {

//! How time is warped while mixing: by a speed envelope, or within a range of speeds.
struct TimeWarp
{
    //! Answers the envelope that warps a project's playback; the time track installs it.
    struct DefaultWarp
    {
        //! A speed envelope is bounded; one that is not warps nothing
        using Function = std::function<const Envelope*(const MarigoldProject*)>;

        //! Installs a function; the one installed before comes back when the scope ends.
        class Scope
        {
        public:
            explicit Scope(Function function);
            ~Scope();
            Scope(const Scope&) = delete;
            Scope& operator=(const Scope&) = delete;

        private:
            Function mPrevious;
        };

        //! None when nothing is installed.
        static const BoundedEnvelope* Call(const MarigoldProject* project);
    };

    //! Asks the installed default for the project's envelope.
    explicit TimeWarp(const MarigoldProject* project);
    explicit TimeWarp(const BoundedEnvelope* e)
        : envelope(e)
    { }
    //! A variable speed between a and b (in either order, negatives as 0), starting at initial.
    TimeWarp(double a, double b, double initial = 1.0);

    const BoundedEnvelope* const envelope = nullptr;
    const double minSpeed = 0.0;
    const double maxSpeed = 0.0;
    const double initialSpeed = 1.0;
};

//! The resampling one mixer source needs, fixed when the source is made.
struct ResampleParameters
{
    //! Factors are output rate / sequence rate, divided by the speed range of the warp
    ResampleParameters(bool highQuality, double inRate, double outRate, const TimeWarp& warp);

    bool highQuality = false;
    bool variableRates = false;
    double minFactor = 1.0;
    double maxFactor = 1.0;
};

//! One real-time effect run as a stage of a mix.
struct StageSpecification
{
    using Factory = std::function<std::shared_ptr<EffectInstance>()>;

    //! May answer none
    Factory factory;
    EffectSettings settings;
    //! Made while the mixer negotiates block sizes; handed to the first stage that asks
    mutable std::shared_ptr<EffectInstance> mpFirstInstance;
};

//! Bounds, speed and current time of a mix: written by the mixer, read by its sources, on one thread.
struct TimesAndSpeed
{
    //! Start time; after mT1 for a backward mix
    double mT0;
    //! Stop time; the largest finite double for none
    double mT1;
    //! Never negative
    double mSpeed;
    double mTime;
};

} // namespace MixerOptions
