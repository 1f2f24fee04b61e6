#include "TestTracks.h"

#include "MarigoldProject.h"
#include "PendingTracks.h"

#include <gtest/gtest.h>

#include <string>

using namespace testtracks;

namespace {

struct ProjectFixture : ::testing::Test
{
    std::shared_ptr<MarigoldProject> project = MarigoldProject::Make();
    TrackList& tracks = TrackList::Get(*project);
    PendingTracks& pending = PendingTracks::Get(*project);

    std::shared_ptr<TestTrack> AddCommitted(const char* name, size_t channels = 1)
    {
        std::shared_ptr<TestTrack> track
            = channels == 1 ? std::make_shared<TestTrack>(name) : std::make_shared<WideTrack>(channels);
        track->SetName(name);
        return tracks.Add(track);
    }
    //! A new track of no id, made pending
    Track& AddNew(const char* name)
    {
        auto track = std::make_shared<TestTrack>(name);
        pending.AddNewTracks(std::move(*TrackList::CreateTemporary(nullptr, track)));
        return *track;
    }
    std::string Names() const
    {
        std::string result;
        for (auto* track : tracks.Any())
            result += track->GetName().ToStdString();
        return result;
    }
};

std::string ResultNames(const std::vector<Track::Holder>& result)
{
    std::string names;
    for (const auto& track : result)
        names += track ? track->GetName().ToStdString() : "-";
    return names;
}

} // namespace

TEST_F(ProjectFixture, NothingPending)
{
    auto a = AddCommitted("A");
    EXPECT_FALSE(pending.HasPendingTracks());
    EXPECT_EQ(&pending.SubstituteTrack(*a), a.get());
    auto channel = a->ChannelAt(0);
    EXPECT_EQ(&pending.SubstituteChannel(*channel), channel.get());
}

TEST_F(ProjectFixture, NewTracksArePendingUntilDiscardedWithAResult)
{
    auto& x = AddNew("X");
    EXPECT_EQ(x.GetId(), -1);
    EXPECT_TRUE(pending.HasPendingTracks());

    // Without a result list the new tracks stay
    pending.DiscardPending();
    EXPECT_TRUE(pending.HasPendingTracks());
    EXPECT_EQ(Names(), "X");

    struct Case
    {
        const char* layout;
        const char* remaining;
        const char* result;
    };
    for (const Case& c : { Case { "AXB", "AB", "-X" }, Case { "XA", "A", "X" }, Case { "AB", "AB", "" } }) {
        SCOPED_TRACE(c.layout);
        tracks.Clear();
        for (const char* p = c.layout; *p; ++p) {
            const char name[] = { *p, 0 };
            if (*p == 'X')
                AddNew(name);
            else
                AddCommitted(name);
        }
        std::vector<Track::Holder> result { nullptr };
        pending.DiscardPending(&result);
        EXPECT_EQ(Names(), c.remaining);
        EXPECT_EQ(ResultNames(result), c.result);
        EXPECT_FALSE(pending.HasPendingTracks());
    }
}

TEST_F(ProjectFixture, CopiesRefreshOnMembershipChangesOnly)
{
    auto a = AddCommitted("A");
    auto b = AddCommitted("B");
    std::string calls;
    Track& copyA = pending.AddChangedTrack([&](Track&, const Track& source) { calls += source.GetName(); }, *a);
    pending.AddChangedTrack([&](Track&, const Track& source) { calls += source.GetName(); }, *b);
    EXPECT_EQ(copyA.GetId(), a->GetId());
    EXPECT_EQ(pending.FindPendingCopy(*a), &copyA);
    EXPECT_EQ(&pending.SubstituteTrack(*a), &copyA);
    EXPECT_TRUE(pending.HasPendingTracks());

    std::vector<std::string> heard;
    auto subscription
        = pending.Subscribe([&](const TrackListEvent& e) { heard.push_back(calls + ":" + std::to_string(e.mType)); });

    a->SetSelected(true);
    EXPECT_EQ(calls, "");
    AddCommitted("C");
    // Every updater whose source exists ran before the event was passed on
    EXPECT_EQ(heard, (std::vector<std::string> { ":0", "AB:4" }));

    // A copy whose source is gone is skipped, and the pairing still advances
    calls.clear();
    tracks.Remove(*a);
    EXPECT_EQ(calls, "B");
}

TEST_F(ProjectFixture, SubstituteChannelOfNarrowerCopy)
{
    // The copy of a two-channel track has one channel: channel 1 stands for the copy's last
    auto source = tracks.Add(std::make_shared<WideTrack>(2, 1));
    Track& copy = pending.AddChangedTrack({}, *source);
    auto second = source->ChannelAt(1);
    EXPECT_EQ(&pending.SubstituteChannel(*second), copy.ChannelAt(0).get());
    EXPECT_EQ(&pending.SubstituteTrack(*source), &copy);

    // A copy without channels substitutes nothing
    auto bare = tracks.Add(std::make_shared<WideTrack>(2, 0));
    Track& bareCopy = pending.AddChangedTrack({}, *bare);
    auto first = bare->ChannelAt(0);
    EXPECT_EQ(&pending.SubstituteChannel(*first), first.get());
    EXPECT_EQ(pending.FindCopyChannel(*bare, 0), (std::pair<ChannelGroup*, Channel*> { &bareCopy, nullptr }));
}

TEST_F(ProjectFixture, CommitReplacesSourcesAndNumbersNewTracks)
{
    auto a = AddCommitted("A");
    auto b = AddCommitted("B");
    const auto idA = a->GetId();
    Track& copy = pending.AddChangedTrack([](Track& c, const Track&) { c.SetName("A2"); }, *a);
    AddNew("X");

    EXPECT_TRUE(pending.CommitPending());
    EXPECT_EQ(Names(), "A2BX");
    EXPECT_EQ(copy.GetId(), idA);
    EXPECT_EQ(*tracks.Any().begin(), &copy);
    EXPECT_EQ(copy.GetOwner().get(), &tracks);
    EXPECT_FALSE(pending.HasPendingTracks());
    for (auto* track : tracks.Any())
        EXPECT_GT(track->GetId(), 0);

    // Only new tracks: nothing replaced, the new ones keep their places with fresh ids
    tracks.Clear();
    AddNew("Y");
    AddCommitted("C");
    EXPECT_FALSE(pending.CommitPending());
    EXPECT_EQ(Names(), "YC");
    EXPECT_GT((*tracks.Any().begin())->GetId(), 0);

    // A copy whose source was deleted meanwhile joins at the end as a new track
    auto d = AddCommitted("D");
    pending.AddChangedTrack({}, *d);
    tracks.Remove(*d);
    EXPECT_TRUE(pending.CommitPending());
    EXPECT_EQ(Names(), "YCD");
}

TEST_F(ProjectFixture, DuplicateLeavesOutTracksWithPendingCopies)
{
    auto a = AddCommitted("A");
    AddCommitted("B");
    pending.AddChangedTrack({}, *a);
    auto copy = tracks.Duplicate();
    EXPECT_EQ(copy->Size(), 1u);
    EXPECT_EQ((*copy->Any().begin())->GetName(), "B");
}
