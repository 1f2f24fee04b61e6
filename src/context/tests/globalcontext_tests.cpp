#include <gtest/gtest.h>

#include <vector>

#include "brio/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "context/internal/playbackstate.h"

#include "testobjects.h"

using namespace mg::context;
using namespace contexttest;
using mg::playback::PlaybackStatus;

namespace {
brio::modularity::ContextPtr newWindow(uint16_t id)
{
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = id;
    return ctx;
}
} // namespace

TEST(GlobalContext, ProjectChangesNotifyOnlyWhenTheProjectObjectChanges)
{
    GlobalContext global(newWindow(101));
    brio::async::Asyncable projectReceiver;
    brio::async::Asyncable trackeditReceiver;
    int projectChanges = 0;
    int trackeditChanges = 0;
    global.currentProjectChanged().subscribe(&projectReceiver, [&]() { ++projectChanges; });
    global.currentTrackeditProjectChanged().subscribe(&trackeditReceiver, [&]() { ++trackeditChanges; });

    global.setCurrentProject(nullptr);
    EXPECT_EQ(projectChanges, 0);

    auto a = std::make_shared<TestProject>();
    auto b = std::make_shared<TestProject>();
    global.setCurrentProject(a);
    global.setCurrentProject(a);
    EXPECT_EQ(projectChanges, 1);
    EXPECT_EQ(trackeditChanges, 1);
    EXPECT_EQ(global.currentTrackeditProject(), a->trackedit);

    std::weak_ptr<TestProject> weakA = a;
    global.setCurrentProject(b);
    EXPECT_EQ(projectChanges, 2);
    EXPECT_FALSE(weakA.expired()) << "another holder still owns A";
    a.reset();
    EXPECT_TRUE(weakA.expired()) << "the global context let A go";

    global.setCurrentProject(nullptr);
    EXPECT_EQ(projectChanges, 3);
    EXPECT_EQ(global.currentProject(), nullptr);
    const int asked = b->trackeditAsked;
    EXPECT_EQ(global.currentTrackeditProject(), nullptr);
    EXPECT_EQ(b->trackeditAsked, asked);
}

TEST(GlobalContext, RecordingIsAskedFromTheWindowsOwnController)
{
    auto window = newWindow(102);
    auto other = newWindow(103);
    auto controller = std::make_shared<TestRecordController>();
    brio::modularity::contextIoc(other)->registerService<mg::record::IRecordController>("test", controller);

    GlobalContext withoutController(window);
    EXPECT_FALSE(withoutController.isRecording());

    GlobalContext global(other);
    brio::async::Asyncable receiver;
    int changes = 0;
    global.isRecordingChanged().subscribe(&receiver, [&]() { ++changes; });
    controller->recording = true;
    controller->changed.send();
    EXPECT_TRUE(global.isRecording());
    EXPECT_EQ(changes, 1);

    brio::modularity::removeContextIoc(other);
}

TEST(PlaybackState, AnswersWithoutAPlayerAndForwardsOnlyTheCurrentPlayer)
{
    GlobalContext global(newWindow(104));
    const IPlaybackStatePtr state = global.playbackState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->playbackStatus(), PlaybackStatus::Stopped);
    EXPECT_FALSE(state->isPlaying());
    EXPECT_EQ(state->playbackPosition(), 0.0);
    EXPECT_FALSE(state->isBusy());
    EXPECT_TRUE(state->playerStateFlag());

    // Subscribed before any player: keeps receiving across player changes.
    brio::async::Asyncable receiver;
    std::vector<PlaybackStatus> statuses;
    std::vector<double> positions;
    state->playbackStatusChanged().subscribe(&receiver, [&](PlaybackStatus s) { statuses.push_back(s); });
    state->playbackPositionChanged().subscribe(&receiver, [&](double p) { positions.push_back(p); });

    auto first = std::make_shared<TestPlayer>();
    global.setPlayer(first);
    global.setPlayer(first);
    EXPECT_TRUE(statuses.empty()) << "setting a player sends nothing";
    first->report(PlaybackStatus::Paused, 1.5);
    EXPECT_FALSE(state->isPlaying());
    first->report(PlaybackStatus::Running, 2.0);
    EXPECT_TRUE(state->isPlaying());
    EXPECT_EQ(statuses, (std::vector<PlaybackStatus> { PlaybackStatus::Paused, PlaybackStatus::Running }));

    auto second = std::make_shared<TestPlayer>();
    second->busy = true;
    global.setPlayer(second);
    EXPECT_EQ(global.playbackState(), state);
    first->report(PlaybackStatus::Stopped, 9.0);
    second->report(PlaybackStatus::Running, 3.0);
    EXPECT_EQ(positions, (std::vector<double> { 1.5, 2.0, 3.0 }));
    EXPECT_TRUE(state->isBusy());
    EXPECT_FALSE(state->playerStateFlag());

    global.setPlayer(nullptr);
    second->report(PlaybackStatus::Paused, 4.0);
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(state->playbackStatus(), PlaybackStatus::Stopped);
}
