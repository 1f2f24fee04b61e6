#pragma once

#include "brio/async/asyncable.h"

#include "context/iplaybackstate.h"

namespace mg::context {
class PlaybackState : public IPlaybackState, public brio::async::Asyncable
{
public:
    PlaybackState() = default;
    ~PlaybackState() override;

    playback::PlaybackStatus playbackStatus() const override;
    bool isPlaying() const override;
    brio::async::Channel<playback::PlaybackStatus> playbackStatusChanged() const override;

    playback::secs_t playbackPosition() const override;
    brio::async::Channel<playback::secs_t> playbackPositionChanged() const override;

    bool isBusy() const override;
    bool playerStateFlag() const override;

    // Forwarding moves to the new player; values reach the channels from the calling thread.
    void setPlayer(const playback::IPlayerPtr& player);

private:
    void detachPlayer();

    playback::IPlayerPtr m_player;
    brio::async::Channel<playback::PlaybackStatus> m_statusChanged;
    brio::async::Channel<playback::secs_t> m_positionChanged;
};
} // namespace mg::context
