#pragma once

#include <atomic>
#include <cstdint>

#include "AudioIOListener.h"

#include "brio/async/asyncable.h"
#include "brio/async/channel.h"
#include "framework/global/timer.h"

namespace mg::mg3audio {
using Mg3TrackId = long long; // the engine's track id
using Mg3ClipId = int64_t;

// Turns the engine's stream callbacks into notifications: a tick every 100 ms while recording, new
// recorded blocks at most once per tick, the recording flushed and the recording stopped. One for the
// whole process; the receivers get the notifications on their own threads.
class Mg3AudioIOListener : public AudioIOListener, public brio::async::Asyncable
{
public:
    static constexpr int64_t TickIntervalUs = 100000;

    Mg3AudioIOListener();
    ~Mg3AudioIOListener() override;

    void OnStreamRate(int rate) override;
    void OnCaptureStarting() override;
    void OnCaptureStopped() override;
    // Audio thread.
    void OnNewRecordedBlocks() override;
    void OnCaptureCommit() override;
    // Device callback thread.
    void OnSoundActivationLevel() override;

    brio::async::Notification recordingUpdateTick() const { return m_tick; }
    brio::async::Notification recordingBlocksAdded() const { return m_blocksAdded; }
    brio::async::Notification recordingFinished() const { return m_recordingFinished; }
    brio::async::Notification recordingStopped() const { return m_recordingStopped; }
    // The record module sends and receives on it; this class never does.
    brio::async::Channel<Mg3TrackId, Mg3ClipId> recordingClipChanged() const { return m_recordingClips; }

private:
    void onTick();

    brio::async::Notification m_tick;
    brio::async::Notification m_blocksAdded;
    brio::async::Notification m_recordingFinished;
    brio::async::Notification m_recordingStopped;
    brio::async::Channel<Mg3TrackId, Mg3ClipId> m_recordingClips;
    loom::Timer m_timer { TickIntervalUs };
    std::atomic<bool> m_blocksPending { false };
};
} // namespace mg::mg3audio
