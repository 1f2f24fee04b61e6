#pragma once

#include <memory>

#include "brio/async/channel.h"

#include "playback/iplayer.h"
#include "project/imarigoldproject.h"
#include "record/irecordcontroller.h"
#include "trackedit/itrackeditproject.h"

// The neighbours of the global context that have no implementation of their own here yet: a
// project that counts its closes, a player whose values the test sets, a record controller.
namespace contexttest {
class TestProject : public mg::project::IMarigoldProject
{
public:
    void close() override { ++closes; }
    mg::trackedit::ITrackeditProjectPtr trackeditProject() const override
    {
        ++trackeditAsked;
        return trackedit;
    }

    int closes = 0;
    mutable int trackeditAsked = 0;
    mg::trackedit::ITrackeditProjectPtr trackedit = std::make_shared<mg::trackedit::ITrackeditProject>();
};

class TestPlayer : public mg::playback::IPlayer
{
public:
    bool isBusy() const override { return busy; }
    mg::playback::PlaybackStatus playbackStatus() const override { return status; }
    brio::async::Channel<mg::playback::PlaybackStatus> playbackStatusChanged() const override { return statusChanged; }
    mg::playback::secs_t playbackPosition() const override { return position; }
    brio::async::Channel<mg::playback::secs_t> playbackPositionChanged() const override { return positionChanged; }
    bool reachedEnd() const override { return ended; }
    brio::async::Channel<bool> reachedEndChanged() const override { return endedChanged; }

    void report(mg::playback::PlaybackStatus s, mg::playback::secs_t p)
    {
        status = s;
        position = p;
        statusChanged.send(s);
        positionChanged.send(p);
    }

    bool busy = false;
    bool ended = false;
    mg::playback::PlaybackStatus status = mg::playback::PlaybackStatus::Stopped;
    mg::playback::secs_t position = 0.0;
    brio::async::Channel<mg::playback::PlaybackStatus> statusChanged;
    brio::async::Channel<mg::playback::secs_t> positionChanged;
    brio::async::Channel<bool> endedChanged;
};

class TestRecordController : public mg::record::IRecordController
{
public:
    bool isRecording() const override { return recording; }
    brio::async::Notification isRecordingChanged() const override { return changed; }

    bool recording = false;
    brio::async::Notification changed;
};
} // namespace contexttest
