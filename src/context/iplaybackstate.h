#pragma once

#include <memory>

#include "brio/async/channel.h"

#include "playback/iplayer.h"

namespace mg::context {
// The window's read-only view of playback. Its channels stay the same when the player is
// replaced, so observers subscribe once. Main thread.
class IPlaybackState
{
public:
    virtual ~IPlaybackState() = default;

    // Stopped without a player.
    virtual playback::PlaybackStatus playbackStatus() const = 0;
    // Paused is not playing.
    virtual bool isPlaying() const = 0;
    virtual brio::async::Channel<playback::PlaybackStatus> playbackStatusChanged() const = 0;

    // 0 without a player.
    virtual playback::secs_t playbackPosition() const = 0;
    virtual brio::async::Channel<playback::secs_t> playbackPositionChanged() const = 0;

    virtual bool isBusy() const = 0;
    // True without a player.
    virtual bool playerStateFlag() const = 0;
};

using IPlaybackStatePtr = std::shared_ptr<IPlaybackState>;
} // namespace mg::context
