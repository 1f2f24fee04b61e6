#include "MixerOptions.h"

#include <utility>

namespace MixerOptions {
namespace {
TimeWarp::DefaultWarp::Function& Installed()
{
    static TimeWarp::DefaultWarp::Function function;
    return function;
}
}

TimeWarp::DefaultWarp::Scope::Scope(Function function)
    : mPrevious(std::exchange(Installed(), std::move(function)))
{ }

TimeWarp::DefaultWarp::Scope::~Scope()
{
    Installed() = std::move(mPrevious);
}

const Envelope* TimeWarp::DefaultWarp::Call(const MarigoldProject* project)
{
    const auto& function = Installed();
    return function ? function(project) : nullptr;
}

TimeWarp::TimeWarp(const MarigoldProject* project)
    : envelope(DefaultWarp::Call(project))
{ }

} // namespace MixerOptions
