#include "mg3audio/internal/defaultplaybackpolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Mix.h"
#include "ProjectAudioIO.h"
#include "ViewInfo.h"

using namespace mg::mg3audio;

namespace {
constexpr double MinSpeed = 0.01;
constexpr double MaxSpeed = 32.0;
// A looping slice may run this far past the loop end before wrapping, so short loops still fill.
constexpr double LoopOvershootFrames = 481.0;

// The speed divides times and frame counts, so an unset (0), negative or non-number speed plays at
// normal speed and the rest stays within what the mixers accept.
double usableSpeed(double speed)
{
    if (std::isnan(speed) || speed <= 0.0) {
        return 1.0;
    }
    return std::clamp(speed, MinSpeed, MaxSpeed);
}

size_t truncated(double value)
{
    if (!(value > 0.0)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<size_t>::max())) {
        return std::numeric_limits<size_t>::max();
    }
    return static_cast<size_t>(value);
}
} // namespace

void LoopMessageBuffer::Write(const LoopMessage& message)
{
    unsigned char index = m_lastWritten.load(std::memory_order_acquire) ^ 1;
    while (m_slots[index].busy.exchange(true, std::memory_order_acquire)) {
        index ^= 1;
    }
    m_slots[index].message = message;
    m_lastWritten.store(index, std::memory_order_release);
    m_slots[index].busy.store(false, std::memory_order_release);
}

LoopMessage LoopMessageBuffer::Read()
{
    unsigned char index = m_lastWritten.load(std::memory_order_acquire);
    while (m_slots[index].busy.exchange(true, std::memory_order_acquire)) {
        index ^= 1;
    }
    const LoopMessage message = m_slots[index].message;
    m_slots[index].busy.store(false, std::memory_order_release);
    return message;
}

DefaultPlaybackPolicy::DefaultPlaybackPolicy(MarigoldProject& project, double trackEndTime, double loopEndTime,
    std::optional<double> startTime, bool loopEnabled, bool variableSpeed)
    : m_project(project)
    , m_trackEndTime(trackEndTime)
    , m_loopEndTime(loopEndTime)
    , m_startTime(startTime)
    , m_loopEnabled(loopEnabled)
    , m_variableSpeed(variableSpeed)
{ }

DefaultPlaybackPolicy::~DefaultPlaybackPolicy()
{
    m_regionSubscription.Release();
    m_speedSubscription.Release();
}

double DefaultPlaybackPolicy::currentPlaySpeed() const
{
    return m_variableSpeed ? usableSpeed(ProjectAudioIO::Get(m_project).GetPlaySpeed()) : 1.0;
}

void DefaultPlaybackPolicy::postFromPlayRegion()
{
    const PlayRegion& region = ViewInfo::Get(m_project).playRegion;
    const double start = region.GetStart();
    const double end = region.GetEnd();
    m_messages.Write({ currentPlaySpeed(), end >= 0 ? std::min(start, end) : start,
        start >= 0 ? std::max(start, end) : end, region.IsActive() });
}

bool DefaultPlaybackPolicy::plainMode(const PlaybackSchedule& schedule) const
{
    return !m_loopEnabled.load(std::memory_order_relaxed)
        || schedule.mTimeQueue.GetLastTime() > m_loopEndTime.load(std::memory_order_relaxed);
}

uint64_t DefaultPlaybackPolicy::framesFor(double realSeconds) const
{
    return truncated(std::max(0.0, realSeconds) * mRate / m_lastPlaySpeed);
}

void DefaultPlaybackPolicy::Initialize(PlaybackSchedule& schedule, double rate)
{
    PlaybackPolicy::Initialize(schedule, rate);
    m_lastPlaySpeed = currentPlaySpeed();
    m_messages.Write({ m_lastPlaySpeed, schedule.mT0, m_loopEndTime.load(std::memory_order_relaxed),
        m_loopEnabled.load(std::memory_order_relaxed) });
    m_regionSubscription = ViewInfo::Get(m_project).playRegion.Subscribe([this](const PlayRegionMessage&) {
        postFromPlayRegion();
    });
    if (m_variableSpeed) {
        m_speedSubscription = ProjectAudioIO::Get(m_project).Subscribe([this](const SpeedChangeMessage&) {
            postFromPlayRegion();
        });
    }
}

MixerOptions::TimeWarp DefaultPlaybackPolicy::WarpOptionsFor(PlaybackSchedule& schedule)
{
    if (m_variableSpeed) {
        return MixerOptions::TimeWarp { MinSpeed, MaxSpeed, m_lastPlaySpeed };
    }
    return PlaybackPolicy::WarpOptionsFor(schedule);
}

BufferDurations DefaultPlaybackPolicy::SuggestedDurations(PlaybackSchedule&)
{
    return { 0.05, 0.05, 0.25 };
}

bool DefaultPlaybackPolicy::IsDone(PlaybackSchedule& schedule, size_t)
{
    if (!plainMode(schedule)) {
        return false;
    }
    // Unlike the engine's own rule, frames still queued for output do not hold the end back.
    double remaining = schedule.GetTrackTime() - schedule.mT1;
    if (schedule.ReversedTime()) {
        remaining = -remaining;
    }
    return std::floor(remaining * mRate + 0.5) >= 0;
}

double DefaultPlaybackPolicy::ShiftTrackTime(PlaybackSchedule& schedule, double offset)
{
    const double time = schedule.GetTrackTime();
    double newTime = time;
    if (m_startTime) {
        const double shifted = time + offset;
        if (!m_loopEnabled.load(std::memory_order_relaxed)) {
            newTime = shifted;
        } else {
            // Once the play head is inside the loop a seek never leaves it backwards.
            const double low = time >= schedule.mT0 ? schedule.mT0 : *m_startTime;
            newTime = shifted < low ? low : std::min(schedule.mT1, shifted);
        }
    }
    schedule.SetTrackTime(newTime);
    schedule.SetRealTimeFor(newTime);
    return newTime;
}

PlaybackSlice DefaultPlaybackPolicy::NextSlice(PlaybackSchedule& schedule, size_t available)
{
    const double realRemaining = std::max(0.0, schedule.RealTimeLeft());
    m_remainingFrames = framesFor(realRemaining);
    const double extra = available / mRate * m_lastPlaySpeed;
    if (extra <= realRemaining) {
        schedule.AdvanceRealTime(extra);
        return { available, available };
    }
    size_t toProduce = truncated(realRemaining * mRate / m_lastPlaySpeed + 0.5);
    size_t frames = toProduce;
    if (plainMode(schedule)) {
        schedule.AdvanceRealTime(realRemaining);
    } else {
        const double realTime
            = realRemaining + std::min(extra - realRemaining, LoopOvershootFrames / mRate * m_lastPlaySpeed);
        frames = truncated(mRate * realTime / m_lastPlaySpeed);
        schedule.AdvanceRealTime(realTime);
    }
    if (frames == 0) {
        if (schedule.mWarpedTime == 0.0) {
            return { available, 0 };
        }
        return { 0, 0 };
    }
    frames = std::min(available, frames);
    return { frames, std::min(frames, toProduce) };
}

std::pair<double, double> DefaultPlaybackPolicy::AdvanceTrackTime(
    PlaybackSchedule& schedule, double trackTime, size_t frames)
{
    const bool plain = plainMode(schedule);
    if (plain && !m_variableSpeed) {
        return PlaybackPolicy::AdvanceTrackTime(schedule, trackTime, frames);
    }
    if (frames < m_remainingFrames) {
        m_remainingFrames -= frames;
    } else {
        m_remainingFrames = 0;
        if (!plain) {
            // The loop end is reached: continue from the loop start.
            return { schedule.mT1, schedule.mT0 };
        }
    }
    if (std::abs(schedule.mT0 - schedule.mT1) < 1e-9) {
        return { schedule.mT0, schedule.mT0 };
    }
    double d = frames / mRate * m_lastPlaySpeed;
    if (schedule.ReversedTime()) {
        d = -d;
    }
    const double t = schedule.mEnvelope ? schedule.SolveWarpedTime(trackTime, d) : trackTime + d;
    return { t, t };
}

void DefaultPlaybackPolicy::applyBounds(PlaybackSchedule& schedule, double start, double end)
{
    if (start < end) {
        schedule.mT0 = start;
        m_loopEndTime.store(end, std::memory_order_relaxed);
        schedule.mT1 = end;
    }
}

void DefaultPlaybackPolicy::extend(PlaybackSchedule& schedule)
{
    schedule.mT1 = std::max(m_trackEndTime, schedule.mT0);
}

void DefaultPlaybackPolicy::refit(PlaybackSchedule& schedule)
{
    schedule.mWarpedLength = schedule.AbsWarpedSpan(schedule.mT1);
    double newTime = schedule.mTimeQueue.GetLastTime();
    if (m_loopEnabled.load(std::memory_order_relaxed) && newTime >= schedule.mT1) {
        newTime = schedule.mT0;
    }
    // Priming restarts the queue at the new time without freeing what the main thread may still read.
    schedule.mTimeQueue.Prime(newTime);
    schedule.SetTrackTime(newTime);
    schedule.SetRealTimeFor(newTime);
    m_remainingFrames = framesFor(schedule.RealTimeLeft());
}

bool DefaultPlaybackPolicy::RepositionMixers(
    PlaybackSchedule& schedule, const std::vector<std::unique_ptr<Mixer>>& mixers, size_t, size_t)
{
    const LoopMessage message = m_messages.Read();
    bool speedChanged = false;
    if (m_variableSpeed) {
        const double speed = usableSpeed(message.playSpeed);
        speedChanged = speed != m_lastPlaySpeed;
        m_lastPlaySpeed = speed;
    }
    const bool wasLooping = !plainMode(schedule);
    const double s = message.loopStart;
    const double e = message.loopEnd;

    // Moves the bounds; a loop that stays on keeps its end, otherwise playback runs to the tracks' end.
    const auto moveBounds = [&](bool keep) {
        applyBounds(schedule, s, e);
        if (!keep) {
            extend(schedule);
        }
        refit(schedule);
    };

    bool changed = false;
    bool checkStart = true;
    if (!message.loopEnabled) {
        m_loopEnabled.store(false, std::memory_order_relaxed);
        if (wasLooping) {
            moveBounds(false);
            changed = true;
        }
    } else if (s < e) {
        const bool looping = schedule.mTimeQueue.GetLastTime() <= e + 0.5;
        m_loopEnabled.store(looping, std::memory_order_relaxed);
        if (looping != wasLooping) {
            moveBounds(looping);
            changed = true;
        }
    } else {
        // An empty region turns looping off; its bounds never apply.
        checkStart = false;
        m_loopEnabled.store(false, std::memory_order_relaxed);
        if (wasLooping || s != schedule.mT0) {
            extend(schedule);
            refit(schedule);
            changed = true;
        }
    }
    if (!changed && checkStart && s != schedule.mT0) {
        moveBounds(wasLooping);
        changed = true;
    }
    if (!changed && e != m_loopEndTime.load(std::memory_order_relaxed)) {
        moveBounds(wasLooping);
        changed = true;
    }
    if (!changed && !speedChanged) {
        if (plainMode(schedule)) {
            return true;
        }
        if (m_remainingFrames != 0) {
            return false;
        }
    } else if (m_remainingFrames != 0) {
        const double time = schedule.mTimeQueue.GetLastTime();
        for (const auto& mixer : mixers) {
            mixer->SetTimesAndSpeed(time, schedule.mT1, m_lastPlaySpeed, false);
            mixer->Reposition(time);
        }
        return false;
    }
    // Loop wrap: the mixers start over from the loop start.
    for (const auto& mixer : mixers) {
        mixer->SetTimesAndSpeed(schedule.mT0, schedule.mT1, m_lastPlaySpeed, true);
    }
    schedule.ResetRealTime();
    return false;
}

bool DefaultPlaybackPolicy::IsLooping(const PlaybackSchedule&) const
{
    return m_loopEnabled.load(std::memory_order_relaxed);
}
