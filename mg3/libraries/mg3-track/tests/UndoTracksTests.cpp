#include "TestTracks.h"

#include "MarigoldProject.h"
#include "PendingTracks.h"
#include "ProjectHistory.h"
#include "UndoManager.h"
#include "UndoTracks.h"

#include <gtest/gtest.h>

#include <string>

using namespace testtracks;

namespace {

struct UndoFixture : ::testing::Test
{
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    TrackList& tracks = TrackList::Get(*project);
    UndoManager& undo = UndoManager::Get(*project);

    ~UndoFixture() override { undo.ClearAll(); }

    void Push(const char* what) { ProjectHistory::Get(*project).Push({ "test", what }, {}); }
    void Restore(const UndoStackElem& state) { ProjectHistory::Get(*project).RestoreFrom(state, false); }
    std::string Contents() const
    {
        std::string result;
        for (auto* track : tracks.Any())
            result += track->GetName().ToStdString() + std::to_string(track->GetId()) + " ";
        return result;
    }
};

} // namespace

TEST_F(UndoFixture, UndoPutsBackTheTracksOfTheState)
{
    tracks.Add(std::make_shared<TestTrack>("A"));
    tracks.Add(std::make_shared<TestTrack>("B"));
    Push("two tracks");
    const auto twoTracks = Contents();
    tracks.Add(std::make_shared<TestTrack>("C"));
    Push("three tracks");

    std::vector<std::string> events;
    auto subscription = tracks.Subscribe([&](const TrackListEvent& e) {
        auto track = e.mpTrack.lock();
        events.push_back(std::to_string(e.mType) + (track ? track->GetName().ToStdString() : ""));
    });
    undo.Undo([this](const UndoStackElem& state) { Restore(state); });
    EXPECT_EQ(Contents(), twoTracks);
    EXPECT_EQ(events, (std::vector<std::string> { "6", "5A", "5B", "5C", "4A", "4B", "7" }));

    // Changes to the restored tracks never reach the snapshot: the state restores again as it was
    (*tracks.Any().begin())->SetName("changed");
    undo.SetStateTo(undo.CurrentIndex(), [this](const UndoStackElem& state) { Restore(state); });
    EXPECT_EQ(Contents(), twoTracks);

    undo.Redo([this](const UndoStackElem& state) {
        Restore(state);
        EXPECT_EQ(FindStateTracks(state)->Size(), 3u);
    });
    EXPECT_EQ(tracks.Size(), 3u);
}

TEST_F(UndoFixture, NoUndoWhilePending)
{
    tracks.Add(std::make_shared<TestTrack>("A"));
    Push("one");
    tracks.Add(std::make_shared<TestTrack>("B"));
    Push("two");
    EXPECT_TRUE(undo.UndoAvailable());

    auto recorded = std::make_shared<TestTrack>("R");
    PendingTracks::Get(*project).AddNewTracks(std::move(*TrackList::CreateTemporary(nullptr, recorded)));
    EXPECT_FALSE(undo.UndoAvailable());

    std::vector<Track::Holder> discarded;
    PendingTracks::Get(*project).DiscardPending(&discarded);
    EXPECT_TRUE(undo.UndoAvailable());
}

TEST_F(UndoFixture, StatesWithoutTrackSnapshotsHaveNone)
{
    EXPECT_EQ(FindStateTracks(UndoStackElem {}), nullptr);
}
