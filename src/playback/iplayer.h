#pragma once

#include <memory>

#include "brio/async/channel.h"

namespace mg::playback {
using secs_t = double;

enum class PlaybackStatus {
    Stopped = 0,
    Paused = 1,
    Running = 2,
};

// The window's player, as far as observers of playback use it.
class IPlayer
{
public:
    virtual ~IPlayer() = default;

    // The audio engine holds a stream.
    virtual bool isBusy() const = 0;

    virtual PlaybackStatus playbackStatus() const = 0;
    virtual brio::async::Channel<PlaybackStatus> playbackStatusChanged() const = 0;

    virtual secs_t playbackPosition() const = 0;
    virtual brio::async::Channel<secs_t> playbackPositionChanged() const = 0;

    // Cleared whenever the status becomes running; set by the end of playback.
    virtual bool reachedEnd() const = 0;
    virtual brio::async::Channel<bool> reachedEndChanged() const = 0;
};

using IPlayerPtr = std::shared_ptr<IPlayer>;
} // namespace mg::playback
