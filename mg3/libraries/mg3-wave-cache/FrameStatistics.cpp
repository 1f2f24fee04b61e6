#include "FrameStatistics.h"

void FrameStatistics::Section::AddEvent(Duration duration) noexcept
{
    ++mEventsCount;
    mLastDuration = duration;
    mMinDuration = std::min(mMinDuration, duration);
    mMaxDuration = std::max(mMaxDuration, duration);
    mAvgAccum += uint64_t(duration) - uint64_t(mPreviousEvents[mNextIndex]);
    mPreviousEvents[mNextIndex] = duration;
    mNextIndex = (mNextIndex + 1) % KERNEL_SIZE;
    if (mPreviousFilledItems < KERNEL_SIZE)
        ++mPreviousFilledItems;
    mAvgDuration = mAvgAccum / mPreviousFilledItems;
}

FrameStatistics::Stopwatch::Stopwatch(SectionID section) noexcept
    : mSection(section)
    , mStart(Clock::now())
{ }

FrameStatistics::Stopwatch::Stopwatch(Stopwatch&& other) noexcept
    : mSection(other.mSection)
    , mStart(other.mStart)
    , mActive(std::exchange(other.mActive, false))
{ }

FrameStatistics::Stopwatch::~Stopwatch() noexcept
{
    if (!mActive)
        return;
    try {
        FrameStatistics::AddEvent(mSection, (Clock::now() - mStart).count());
    } catch (...) {
        // A failing subscriber must not escape a destructor
    }
}

FrameStatistics::Stopwatch FrameStatistics::CreateStopwatch(SectionID section) noexcept
{
    if (section == SectionID::TrackPanel)
        for (int i = 1; i < int(SectionID::Count); ++i)
            GetInstance().ResetSection(SectionID(i));
    return Stopwatch(section);
}

const FrameStatistics::Section& FrameStatistics::GetSectionDetails(SectionID section) noexcept
{
    static const Section initial;
    if (int(section) < 0 || section >= SectionID::Count)
        return initial;
    return GetInstance().mSections[size_t(section)];
}

Observer::Subscription FrameStatistics::Subscribe(std::function<void(SectionID)> callback)
{
    return GetInstance().mPublisher.Subscribe([callback = std::move(callback)](const SectionID& id) { callback(id); });
}

void FrameStatistics::AddEvent(SectionID section, Duration duration)
{
    if (int(section) < 0 || section >= SectionID::Count)
        return;
    GetInstance().UpdateSection(section, duration);
}

FrameStatistics& FrameStatistics::GetInstance() noexcept
{
    // A function-local static: created once, thread-safely, destroyed at exit
    static FrameStatistics instance;
    return instance;
}

void FrameStatistics::ResetSection(SectionID section) noexcept
{
    mSections[size_t(section)] = Section {};
}

void FrameStatistics::UpdateSection(SectionID section, Duration duration) noexcept
{
    mSections[size_t(section)].AddEvent(duration);
    mPublisher.Publish(section);
}
