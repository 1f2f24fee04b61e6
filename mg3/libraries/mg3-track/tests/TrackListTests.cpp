#include "TestTracks.h"

#include "InconsistencyException.h"
#include "MarigoldProject.h"
#include "Track.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace testtracks;

namespace {

//! An event as "<type>:<track name>:<extra>"
std::string Describe(const TrackListEvent& event)
{
    static const char* const names[]
        = { "Selection", "Data", "Reordered", "Link", "Added", "Removed", "RestoreBegin", "RestoreEnd" };
    auto track = event.mpTrack.lock();
    return std::string(names[event.mType]) + ":" + (track ? track->GetName().ToStdString() : "") + ":"
        + std::to_string(event.mExtra);
}

struct Recorder
{
    explicit Recorder(TrackList& list)
        : subscription { list.Subscribe([this](const TrackListEvent& e) { events.push_back(Describe(e)); }) }
    { }
    std::vector<std::string> events;
    Observer::Subscription subscription;
};

std::string Names(const TrackList& list)
{
    std::string result;
    for (auto* track : list.Any())
        result += track->GetName().ToStdString();
    return result;
}

//! A list of tracks named by the letters, ids handed out
std::shared_ptr<TrackList> MakeList(const std::string& names)
{
    auto list = TrackList::Create(nullptr);
    for (char c : names)
        list->Add(std::make_shared<TestTrack>(wxString(c)));
    return list;
}

Track& Named(const TrackList& list, char name)
{
    for (auto* track : list.Any()) {
        if (track->GetName() == wxString(name))
            return *track;
    }
    throw std::runtime_error("no such track");
}

} // namespace

TEST(TrackList, EventsOfEveryKindOfChange)
{
    struct Case
    {
        const char* what;
        std::function<void(TrackList&)> change;
        std::string order;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        { "add", [](TrackList& l) { l.Add(std::make_shared<TestTrack>("D")); }, "ABCD", { "Added:D:-1" } },
        { "add to head", [](TrackList& l) { l.AddToHead(std::make_shared<TestTrack>("D")); }, "DABC",
            { "Added:D:-1" } },
        { "insert", [](TrackList& l) { l.Insert(&Named(l, 'B'), std::make_shared<TestTrack>("D")); }, "ADBC",
            { "Added:D:-1", "Reordered:A:-1" } },
        { "insert at end", [](TrackList& l) { l.Insert(nullptr, std::make_shared<TestTrack>("D")); }, "ABCD",
            { "Added:D:-1" } },
        { "remove", [](TrackList& l) { l.Remove(Named(l, 'B')); }, "AC", { "Removed:B:0" } },
        { "replace",
            [](TrackList& l) {
                auto other = TrackList::CreateTemporary(nullptr, std::make_shared<TestTrack>("D"));
                l.ReplaceTrack(Named(l, 'B'), std::move(*other));
            },
            "ADC", { "Removed:B:1", "Added:D:-1" } },
        { "clear", [](TrackList& l) { l.Clear(true); }, "", { "Removed:A:0", "Removed:B:0", "Removed:C:0" } },
        { "clear silently", [](TrackList& l) { l.Clear(false); }, "", {} },
        { "move up first", [](TrackList& l) { EXPECT_FALSE(l.MoveUp(Named(l, 'A'))); }, "ABC", {} },
        { "move up second", [](TrackList& l) { EXPECT_TRUE(l.MoveUp(Named(l, 'B'))); }, "BAC", { "Reordered:B:-1" } },
        { "move down first", [](TrackList& l) { EXPECT_TRUE(l.MoveDown(Named(l, 'A'))); }, "BAC",
            { "Reordered:B:-1" } },
        { "move down last", [](TrackList& l) { EXPECT_FALSE(l.MoveDown(Named(l, 'C'))); }, "ABC", {} },
        { "move first over last",
            [](TrackList& l) {
                l.Permute({ &Named(l, 'C'), &Named(l, 'A'), &Named(l, 'B') });
            },
            "CAB", { "Reordered:C:-1" } },
        { "permute some", [](TrackList& l) { l.Permute({ &Named(l, 'A') }); }, "BCA", { "Reordered:B:-1" } },
        { "rename", [](TrackList& l) { Named(l, 'B').SetName("E"); }, "AEC", { "Data:E:-1" } },
        { "data change", [](TrackList& l) { Named(l, 'C').NotifyChanged(false, 7); }, "ABC", { "Data:C:7" } },
        { "select", [](TrackList& l) { Named(l, 'A').SetSelected(true); }, "ABC", { "Selection:A:-1" } },
        { "link", [](TrackList& l) { Named(l, 'A').SetLinkType(Track::LinkType::Group); }, "AAC", { "Link:A:-1" } },
        { "append",
            [](TrackList& l) {
                auto other = MakeList("DE");
                l.Append(std::move(*other));
                EXPECT_TRUE(other->IsEmpty());
            },
            "ABCDE", { "Added:D:-1", "Added:E:-1" } },
        { "append first",
            [](TrackList& l) {
                auto other = MakeList("DE");
                l.AppendFirst(std::move(*other));
                EXPECT_EQ(Names(*other), "E");
            },
            "ABCD", { "Added:D:-1" } },
        { "take first", [](TrackList& l) { EXPECT_EQ(l.TakeFirst()->GetOwner(), nullptr); }, "BC", {} },
        { "swap lists",
            [](TrackList& l) {
                auto other = MakeList("DE");
                l.Swap(*other);
                EXPECT_EQ(other->Any().begin().operator*()->GetOwner(), other);
            },
            "DE", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = MakeList("ABC");
        Recorder recorder(*list);
        c.change(*list);
        EXPECT_EQ(Names(*list), c.order);
        EXPECT_EQ(recorder.events, c.events);
        // Every track knows its place
        for (auto* track : list->Any()) {
            EXPECT_EQ(track->GetOwner(), list);
            EXPECT_EQ(*list->Find(track), track);
        }
    }
}

TEST(TrackList, ReplacedTrackTakesIdAndPlace)
{
    auto list = MakeList("ABC");
    auto& b = Named(*list, 'B');
    const auto id = b.GetId();
    auto other = TrackList::CreateTemporary(nullptr, std::make_shared<TestTrack>("D"));
    auto old = list->ReplaceTrack(b, std::move(*other));
    EXPECT_EQ(old.get(), &b);
    EXPECT_EQ(old->GetOwner(), nullptr);
    EXPECT_EQ(Named(*list, 'D').GetId(), id);
    EXPECT_EQ(list->GetNext(Named(*list, 'A')), &Named(*list, 'D'));
}

TEST(TrackList, IdsAndOwnership)
{
    auto list = TrackList::Create(nullptr);
    auto a = list->Add(std::make_shared<TestTrack>());
    auto b = list->Add(std::make_shared<TestTrack>());
    EXPECT_GT(a->GetId(), 0);
    EXPECT_EQ(b->GetId(), a->GetId() + 1);

    auto kept = std::make_shared<TestTrack>();
    Track::AssignNewId(*kept);
    const auto id = kept->GetId();
    list->Add(kept, false);
    EXPECT_EQ(kept->GetId(), id);

    auto temporary = TrackList::CreateTemporary(nullptr, std::make_shared<TestTrack>());
    EXPECT_EQ((*temporary->Any().begin())->GetId(), -1);
    // Temporary lists give no ids, but the head of a list always gets one
    EXPECT_GT(temporary->AddToHead(std::make_shared<TestTrack>())->GetId(), id);

    // A track of no list is not removed and nothing is heard
    Recorder recorder(*list);
    TestTrack loose;
    EXPECT_EQ(list->Remove(loose), nullptr);
    EXPECT_TRUE(recorder.events.empty());

    // A list destroyed releases its tracks without events
    std::weak_ptr<Track> weak = a;
    a.reset();
    list.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(b->GetOwner(), nullptr);

    // Adding needs the list held by a shared pointer
    EXPECT_THROW(TrackList(nullptr, true, {}).Add(std::make_shared<TestTrack>()), std::bad_weak_ptr);
}

TEST(TrackList, AddingAfterALinkedTrackMatchesIt)
{
    auto list = MakeList("A");
    auto& a = Named(*list, 'A');
    a.SetSelected(true);
    a.SetFocused(true);
    a.SetLinkType(Track::LinkType::Aligned);
    auto b = list->Add(std::make_shared<TestTrack>("B"));
    EXPECT_EQ(b->GetName(), "A");
    EXPECT_TRUE(b->GetSelected());
    EXPECT_TRUE(b->GetFocused());
    EXPECT_FALSE(b->IsLeader());
    EXPECT_EQ(TrackList::Channels(b.get()).size(), 2u);
    EXPECT_EQ(*list->FindLeader(b.get()), &a);
    EXPECT_EQ(list->Leaders().size(), 1u);

    // A selection change is heard once for each channel of the group
    Recorder recorder(*list);
    a.SetSelected(false);
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "Selection:A:-1", "Selection:A:-1" }));
}

TEST(TrackList, NeighboursWithPairsAsOne)
{
    // Tracks P and Q form a pair: A P Q B
    auto list = MakeList("APQB");
    auto& a = Named(*list, 'A');
    auto& p = Named(*list, 'P');
    auto& q = Named(*list, 'Q');
    auto& b = Named(*list, 'B');
    p.SetLinkType(Track::LinkType::Group, false);
    q.SetName("Q");

    EXPECT_EQ(list->GetNext(p, true), &b);
    EXPECT_EQ(list->GetNext(p, false), &q);
    EXPECT_EQ(list->GetPrev(b, true), &p);
    EXPECT_EQ(list->GetPrev(b, false), &q);
    EXPECT_EQ(list->GetPrev(q, true), &a);
    EXPECT_EQ(list->GetPrev(a, true), nullptr);
    EXPECT_FALSE(list->CanMoveUp(a));
    EXPECT_FALSE(list->CanMoveDown(b));

    // A pair moves as one and is never split
    EXPECT_TRUE(list->MoveUp(b));
    EXPECT_EQ(Names(*list), "ABPQ");
    EXPECT_TRUE(list->MoveUp(q));
    EXPECT_EQ(Names(*list), "APQB");
    EXPECT_TRUE(list->MoveDown(a));
    EXPECT_EQ(Names(*list), "PQAB");
    EXPECT_EQ(q.GetLinkedTrack(), &p);
}

TEST(TrackList, UniqueNames)
{
    EXPECT_EQ(MakeList("")->MakeUniqueTrackName("Audio"), "Audio 1");
    auto list = TrackList::Create(nullptr);
    for (const char* name : { "Audio 1", "Audio 2", "audio 3" })
        list->Add(std::make_shared<TestTrack>(name));
    EXPECT_EQ(list->MakeUniqueTrackName("Audio"), "Audio 3");
}

TEST(TrackList, StartAndEndTimes)
{
    auto list = TrackList::Create(nullptr);
    EXPECT_EQ(list->GetEndTime(), 0.0);
    auto empty = list->Add(std::make_shared<TestTrack>());
    EXPECT_EQ(list->GetEndTime(), 0.0);
    auto first = list->Add(std::make_shared<TestTrack>());
    first->intervals = { { 2.0, 3.0 } };
    auto second = list->Add(std::make_shared<TestTrack>());
    second->intervals = { { 4.0, 7.5 } };
    // The track without intervals counts as 0
    EXPECT_EQ(list->GetStartTime(), 0.0);
    EXPECT_EQ(list->GetEndTime(), 7.5);
    list->Remove(*empty);
    EXPECT_EQ(list->GetStartTime(), 2.0);
}

TEST(TrackList, DuplicateKeepsIdsAndOrder)
{
    auto list = MakeList("ABC");
    auto copy = list->Duplicate();
    auto original = list->Any().begin();
    for (auto* track : copy->Any()) {
        EXPECT_NE(track, *original);
        EXPECT_EQ(track->GetId(), (*original)->GetId());
        EXPECT_EQ(track->GetName(), (*original)->GetName());
        EXPECT_EQ(track->GetOwner(), copy);
        ++original;
    }
    EXPECT_EQ(*original, nullptr);
    EXPECT_EQ(copy->Size(), 3u);
}

TEST(TrackList, TypedIteration)
{
    auto list = TrackList::Create(nullptr);
    list->Add(std::make_shared<TestTrack>("A"));
    auto b = list->Add(std::make_shared<OtherTrack>("B"));
    list->Add(std::make_shared<TestTrack>("C"));
    auto d = list->Add(std::make_shared<OtherTrack>("D"));
    d->SetSelected(true);

    auto others = list->Any<OtherTrack>();
    EXPECT_EQ(others.size(), 2u);
    EXPECT_EQ(*others.begin(), b.get());
    EXPECT_EQ((list->Selected<OtherTrack>().size()), 1u);
    EXPECT_EQ((others + [](const Track* t) { return t->GetName() == "B"; }).size(), 1u);
    EXPECT_EQ(list->Any<const TestTrack>().size(), 4u);
    EXPECT_TRUE(MakeList("AB")->Any<OtherTrack>().empty());

    // Stepping back from the first stop reaches the end; back from the end reaches the last stop
    auto iter = others.begin();
    --iter;
    EXPECT_EQ(iter, others.end());
    --iter;
    EXPECT_EQ(*iter, d.get());
}

TEST(TrackList, ProjectHoldsOneList)
{
    auto project = MarigoldProject::Make();
    auto& list = TrackList::Get(*project);
    EXPECT_EQ(&list, &TrackList::Get(*project));
    EXPECT_EQ(list.GetOwner(), project.get());
    EXPECT_TRUE(list.AssignsIds());
}

TEST(TrackList, MisuseIsAnInternalErrorAndChangesNothing)
{
    auto list = MakeList("AB");
    auto other = MakeList("C");
    auto empty = TrackList::CreateTemporary(nullptr);
    Recorder recorder(*list);
    EXPECT_THROW(list->Remove(Named(*other, 'C')), InconsistencyException);
    EXPECT_THROW(list->ReplaceTrack(Named(*other, 'C'), std::move(*MakeList("D"))), InconsistencyException);
    EXPECT_THROW(list->ReplaceTrack(Named(*list, 'A'), std::move(*empty)), InconsistencyException);
    EXPECT_THROW(empty->TakeFirst(), InconsistencyException);
    EXPECT_EQ(Names(*list), "AB");
    EXPECT_EQ(Names(*other), "C");
    EXPECT_EQ(Named(*other, 'C').GetOwner(), other);
    EXPECT_TRUE(recorder.events.empty());
}
