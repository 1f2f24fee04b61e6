#include "context/internal/playbackstate.h"

using namespace mg::context;
using mg::playback::PlaybackStatus;
using mg::playback::secs_t;

PlaybackState::~PlaybackState()
{
    detachPlayer();
}

PlaybackStatus PlaybackState::playbackStatus() const
{
    return m_player ? m_player->playbackStatus() : PlaybackStatus::Stopped;
}

bool PlaybackState::isPlaying() const
{
    return playbackStatus() == PlaybackStatus::Running;
}

brio::async::Channel<PlaybackStatus> PlaybackState::playbackStatusChanged() const
{
    return m_statusChanged;
}

secs_t PlaybackState::playbackPosition() const
{
    return m_player ? m_player->playbackPosition() : 0.0;
}

brio::async::Channel<secs_t> PlaybackState::playbackPositionChanged() const
{
    return m_positionChanged;
}

bool PlaybackState::isBusy() const
{
    return m_player ? m_player->isBusy() : false;
}

bool PlaybackState::playerStateFlag() const
{
    return m_player ? m_player->reachedEnd() : true;
}

void PlaybackState::detachPlayer()
{
    if (!m_player) {
        return;
    }
    m_player->playbackStatusChanged().unsubscribe(this);
    m_player->playbackPositionChanged().unsubscribe(this);
}

void PlaybackState::setPlayer(const playback::IPlayerPtr& player)
{
    detachPlayer();
    m_player = player;
    if (!m_player) {
        return;
    }
    // Replacing, so that setting the same player twice still forwards each value once.
    m_player->playbackStatusChanged().subscribe(
        this, [this](PlaybackStatus status) { m_statusChanged.send(status); }, true);
    m_player->playbackPositionChanged().subscribe(
        this, [this](secs_t position) { m_positionChanged.send(position); }, true);
}
