#include "MixerOptions.h"

#include "Envelope.h"

#include <algorithm>
#include <utility>

namespace MixerOptions {
namespace {
TimeWarp::DefaultWarp::Function& Installed()
{
    static TimeWarp::DefaultWarp::Function function;
    return function;
}
} // namespace

TimeWarp::DefaultWarp::Scope::Scope(Function function)
    : mPrevious(std::exchange(Installed(), std::move(function)))
{ }

TimeWarp::DefaultWarp::Scope::~Scope()
{
    Installed() = std::move(mPrevious);
}

const BoundedEnvelope* TimeWarp::DefaultWarp::Call(const MarigoldProject* project)
{
    const auto& function = Installed();
    return function ? dynamic_cast<const BoundedEnvelope*>(function(project)) : nullptr;
}

TimeWarp::TimeWarp(const MarigoldProject* project)
    : envelope(DefaultWarp::Call(project))
{ }

TimeWarp::TimeWarp(double a, double b, double initial)
    : minSpeed(std::max(0.0, std::min(a, b)))
    , maxSpeed(std::max(0.0, std::max(a, b)))
    , initialSpeed(initial)
{ }

ResampleParameters::ResampleParameters(bool highQuality, double inRate, double outRate, const TimeWarp& warp)
    : highQuality(highQuality)
{
    const double factor = outRate / inRate;
    if (warp.envelope) {
        variableRates = true;
        minFactor = factor / warp.envelope->GetRangeUpper();
        maxFactor = factor / warp.envelope->GetRangeLower();
    } else if (warp.minSpeed > 0.0 && warp.maxSpeed > 0.0) {
        variableRates = true;
        minFactor = factor / warp.maxSpeed;
        maxFactor = factor / warp.minSpeed;
    } else
        minFactor = maxFactor = factor;
}

} // namespace MixerOptions
