#pragma once

/*! How long the stages of waveform drawing take: per section the last, smallest, largest and a
 moving average over the last 16 measurements, each measurement announced to subscribers.
 The sections are not locked: the thread that paints the track view times them. */

#include "Observer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

class FrameStatistics final
{
public:
    using Clock = std::chrono::high_resolution_clock;
    using Duration = Clock::duration::rep;
    using Timestamp = Clock::time_point;

    enum class SectionID : int {
        TrackPanel = 0, //!< a whole frame: starting it clears the other sections
        WaveformView = 1,
        WaveDataCache = 2,
        WaveBitmapCachePreprocess = 3,
        WaveBitmapCache = 4,
        Count
    };

    class Section final
    {
    public:
        Duration GetLastDuration() const noexcept { return mLastDuration; }
        Duration GetMinDuration() const noexcept { return mMinDuration; }
        Duration GetMaxDuration() const noexcept { return mMaxDuration; }
        Duration GetAverageDuration() const noexcept { return Duration(mAvgDuration); }
        size_t GetEventsCount() const noexcept { return mEventsCount; }

    private:
        friend class FrameStatistics;
        void AddEvent(Duration duration) noexcept;

        static constexpr size_t KERNEL_SIZE = 16;
        Duration mLastDuration { 0 };
        Duration mMinDuration { std::numeric_limits<Duration>::max() };
        Duration mMaxDuration { std::numeric_limits<Duration>::min() };
        uint64_t mAvgAccum { 0 };
        uint64_t mAvgDuration { 0 };
        std::array<Duration, KERNEL_SIZE> mPreviousEvents {};
        size_t mNextIndex { 0 };
        size_t mPreviousFilledItems { 0 };
        size_t mEventsCount { 0 };
    };

    class Stopwatch final
    {
    public:
        Stopwatch(Stopwatch&&) noexcept;
        Stopwatch(const Stopwatch&) = delete;
        Stopwatch& operator=(const Stopwatch&) = delete;
        ~Stopwatch() noexcept;

    private:
        explicit Stopwatch(SectionID section) noexcept;
        friend class FrameStatistics;
        SectionID mSection;
        Timestamp mStart;
        bool mActive { true };
    };

    static Stopwatch CreateStopwatch(SectionID section) noexcept;
    static const Section& GetSectionDetails(SectionID section) noexcept;
    [[nodiscard]] static Observer::Subscription Subscribe(std::function<void(SectionID)> callback);
    static void AddEvent(SectionID section, Duration duration);

private:
    static FrameStatistics& GetInstance() noexcept;
    void ResetSection(SectionID section) noexcept;
    void UpdateSection(SectionID section, Duration duration) noexcept;

    std::array<Section, size_t(SectionID::Count)> mSections;
    Observer::Publisher<SectionID> mPublisher;
};
