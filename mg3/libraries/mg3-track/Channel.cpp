#include "Channel.h"

#include <limits>

ChannelGroupInterval::~ChannelGroupInterval() = default;
ChannelInterval::~ChannelInterval() = default;
WideChannelGroupInterval::~WideChannelGroupInterval() = default;
Channel::~Channel() = default;
ChannelGroup::~ChannelGroup() = default;

ChannelGroup& Channel::GetChannelGroup()
{
    return OwningGroup();
}

const ChannelGroup& Channel::GetChannelGroup() const
{
    return OwningGroup();
}

int Channel::GetChannelIndex() const
{
    const auto& group = OwningGroup();
    const size_t count = group.ChannelCount();
    for (size_t index = 0; index < count; ++index) {
        if (group.ChannelAt(index).get() == this)
            return static_cast<int>(index);
    }
    return -1;
}

std::shared_ptr<WideChannelGroupInterval> ChannelGroup::GetInterval(size_t index) const
{
    if (index < IntervalCount())
        return IntervalAt(index);
    return {};
}

double ChannelGroup::GetStartTime() const
{
    const size_t count = IntervalCount();
    if (count == 0)
        return 0.0;
    // A time that is not a number never compares smaller, so it cannot become the result
    double result = std::numeric_limits<double>::max();
    for (size_t index = 0; index < count; ++index) {
        if (const auto interval = GetInterval(index); interval && interval->Start() < result)
            result = interval->Start();
    }
    return result;
}

double ChannelGroup::GetEndTime() const
{
    const size_t count = IntervalCount();
    if (count == 0)
        return 0.0;
    double result = -std::numeric_limits<double>::max();
    for (size_t index = 0; index < count; ++index) {
        if (const auto interval = GetInterval(index); interval && interval->End() > result)
            result = interval->End();
    }
    return result;
}
