#include "TestTracks.h"

#include "IniSettings.h"
#include "Track.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cmath>
#include <limits>

using namespace testtracks;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

//! A group attachment counting its clones
struct Tag final : ClientData::Cloneable<>
{
    explicit Tag(int value)
        : value { value }
    { }
    std::unique_ptr<ClientData::Cloneable<>> Clone() const override { return std::make_unique<Tag>(value); }
    int value;
};
const ChannelGroup::Attachments::RegisteredFactory sTagKey { [](ChannelGroup&) { return std::make_unique<Tag>(0); } };

//! A track attachment that takes the attribute "colour" and writes it back
struct Colour final : TrackAttachment
{
    void CopyTo(Track& track) const override
    {
        track.AttachedTrackObjects::Get<Colour>(sKey).value = value;
        track.AttachedTrackObjects::Get<Colour>(sKey).copied = true;
    }
    void WriteXMLAttributes(XMLWriter& writer) const override { writer.WriteAttr("colour", value); }
    bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView) override
    {
        return (attr == "colour" || attr == "name") && valueView.GetInt(value);
    }
    int value = 0;
    bool copied = false;
    static const AttachedTrackObjects::RegisteredFactory sKey;
};
const AttachedTrackObjects::RegisteredFactory Colour::sKey { [](Track&) { return std::make_shared<Colour>(); } };

struct Recorder
{
    explicit Recorder(TrackList& list)
        : subscription { list.Subscribe([this](const TrackListEvent& e) { events.push_back(e); }) }
    { }
    std::vector<TrackListEvent> events;
    Observer::Subscription subscription;
};

//! Keeps the log records of the engine for inspection
struct LogCapture : wxLog
{
    LogCapture()
        : previous { wxLog::SetActiveTarget(this) }
    { }
    ~LogCapture() override { wxLog::SetActiveTarget(previous); }
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { lines.push_back(msg); }
    wxLog* previous;
    std::vector<wxString> lines;
};

} // namespace

TEST(ChannelGroup, StartAndEndTimesOverIntervals)
{
    struct Case
    {
        std::vector<std::pair<double, double>> intervals;
        double start;
        double end;
    };
    const Case cases[] = {
        { {}, 0.0, 0.0 },
        { { { 2.0, 5.0 } }, 2.0, 5.0 },
        { { { 2.0, 5.0 }, { 1.0, 3.0 } }, 1.0, 5.0 },
        // A time that is not a number never wins
        { { { 2.0, kNaN }, { 1.0, 3.0 } }, 1.0, 3.0 },
        { { { kNaN, kNaN } }, kMax, -kMax },
    };
    for (const auto& c : cases) {
        TestTrack track;
        track.intervals = c.intervals;
        EXPECT_EQ(track.GetStartTime(), c.start);
        EXPECT_EQ(track.GetEndTime(), c.end);
    }
}

TEST(ChannelGroup, GetIntervalPastTheEndAsksNothing)
{
    TestTrack track;
    track.intervals = { { 0.0, 1.0 } };
    EXPECT_EQ(track.GetInterval(1), nullptr);
    EXPECT_EQ(track.intervalAtCalls, 0);
    EXPECT_NE(track.GetInterval(0), nullptr);
}

TEST(ChannelGroup, ChannelIndexAndUniqueChannel)
{
    auto track = std::make_shared<TestTrack>();
    auto channel = track->ChannelAt(0);
    EXPECT_EQ(track->ChannelAt(1), nullptr);
    EXPECT_EQ(channel->GetChannelIndex(), 0);
    EXPECT_EQ(&channel->GetChannelGroup(), static_cast<ChannelGroup*>(track.get()));

    // The channel keeps its track alive
    std::weak_ptr<Track> weak = track;
    track.reset();
    EXPECT_FALSE(weak.expired());
    channel.reset();
    EXPECT_TRUE(weak.expired());

    WideTrack wide(2);
    WideChannel stranger(wide);
    EXPECT_EQ(wide.ChannelAt(1)->GetChannelIndex(), 1);
    EXPECT_EQ(stranger.GetChannelIndex(), -1);

    // Channel access needs the track held by a shared pointer
    TestTrack loose;
    EXPECT_THROW(loose.ChannelAt(0), std::bad_weak_ptr);
}

TEST(ChannelGroup, AttachmentsAreClonedSlotBySlot)
{
    TestTrack source;
    TestTrack empty;
    source.ChannelGroup::Attachments::Get<Tag>(sTagKey).value = 7;

    TestTrack copy(source);
    auto& copied = copy.ChannelGroup::Attachments::Get<Tag>(sTagKey);
    EXPECT_EQ(copied.value, 7);
    EXPECT_NE(&copied, &source.ChannelGroup::Attachments::Get<Tag>(sTagKey));

    // An empty slot stays empty; copying onto oneself changes nothing
    copy.CopyCommonData(empty);
    EXPECT_EQ(copy.ChannelGroup::Attachments::Find<Tag>(sTagKey), nullptr);
    auto* own = &source.ChannelGroup::Attachments::Get<Tag>(sTagKey);
    source.CopyCommonData(source);
    EXPECT_EQ(source.ChannelGroup::Attachments::Find<Tag>(sTagKey), own);
    EXPECT_EQ(own->value, 7);
}

TEST(Track, TypeRecordsAndCasts)
{
    OtherTrack other;
    TestTrack test;
    EXPECT_EQ(Track::StaticTypeInfo().shortName, "generic");
    EXPECT_EQ(Track::StaticTypeInfo().displayName.message(), "Generic Track");
    EXPECT_FALSE(Track::StaticTypeInfo().concrete);
    EXPECT_EQ(Track::StaticTypeInfo().base, nullptr);

    EXPECT_EQ(TrackCast<Track*>(&other), &other);
    EXPECT_EQ(TrackCast<TestTrack*>(&other), &other);
    EXPECT_EQ(TrackCast<OtherTrack*>(&test), nullptr);
    EXPECT_EQ(TrackCast<const OtherTrack*>(static_cast<const Track*>(&other)), &other);
    EXPECT_EQ(TrackCast<TestTrack*>(static_cast<Track*>(nullptr)), nullptr);
}

TEST(Track, NameAndSelectionPublishOnlyRealChanges)
{
    auto list = TrackList::Create(nullptr);
    auto track = list->Add(std::make_shared<TestTrack>("A"));
    Recorder recorder(*list);

    track->SetName("A");
    track->SetSelected(false);
    track->SetFocused(true);
    EXPECT_TRUE(recorder.events.empty());

    track->SetName("B");
    track->SetSelected(true);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].mType, TrackListEvent::TrackDataChanged);
    EXPECT_EQ(recorder.events[0].mExtra, -1);
    EXPECT_EQ(recorder.events[1].mType, TrackListEvent::SelectionChanged);
    EXPECT_EQ(recorder.events[1].mpTrack.lock(), track);

    // Outside a list nothing is published and nothing needs a shared pointer
    TestTrack loose;
    loose.SetName("C");
    loose.SetSelected(true);
    EXPECT_EQ(loose.GetName(), "C");
}

TEST(Track, ReadingCommonAttributes)
{
    struct Case
    {
        const char* name;
        XMLAttributeValueView value;
        bool taken;
        bool selected;
        bool focused;
    };
    const Case cases[] = {
        { "isSelected", XMLAttributeValueView { std::string_view { "yes" } }, false, false, false },
        { "isSelected", XMLAttributeValueView { 2LL }, true, true, false },
        { "isSelected", XMLAttributeValueView { std::string_view { "0" } }, true, false, false },
        { "isFocused", XMLAttributeValueView { 1LL }, true, false, true },
        { "isFocused", XMLAttributeValueView { 1.5 }, false, false, false },
        { "other", XMLAttributeValueView { 1LL }, false, false, false },
    };
    for (const auto& c : cases) {
        auto list = TrackList::Create(nullptr);
        auto track = list->Add(std::make_shared<TestTrack>());
        Recorder recorder(*list);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(track->HandleCommonXMLAttribute(c.name, c.value), c.taken);
        EXPECT_EQ(track->GetSelected(), c.selected);
        EXPECT_EQ(track->GetFocused(), c.focused);
        // Only a selection change is heard
        EXPECT_EQ(recorder.events.size(), c.selected ? 1u : 0u);
    }

    // An attachment that takes an attribute hides it from the track, even one of the track's names
    TestTrack track;
    track.AttachedTrackObjects::Get<Colour>(Colour::sKey);
    EXPECT_FALSE(track.HandleCommonXMLAttribute("name", XMLAttributeValueView { 5LL }));
    EXPECT_EQ(track.GetName(), "");
    EXPECT_EQ(track.AttachedTrackObjects::Get<Colour>(Colour::sKey).value, 5);
    EXPECT_TRUE(track.HandleCommonXMLAttribute("name", XMLAttributeValueView { std::string_view { "Drums" } }));
    EXPECT_EQ(track.GetName(), "Drums");
}

TEST(Track, CommonAttributesRoundTripThroughAFile)
{
    testsupport::TempFolder folder;
    const auto path = folder / "track.xml";

    TestTrack written("Voice & \"Choir\" <1>");
    written.SetSelected(true);
    written.SetFocused(true);
    written.AttachedTrackObjects::Get<Colour>(Colour::sKey).value = 3;
    {
        XMLFileWriter writer(path, TranslatableString { "track", "Saving" });
        written.WriteXML(writer);
        writer.Commit();
    }

    // A track made by a reader carries every registered attachment
    TestTrack read;
    read.AttachedTrackObjects::BuildAll();
    XMLFileReader reader;
    ASSERT_TRUE(reader.Parse(&read, path));
    EXPECT_EQ(read.GetName(), written.GetName());
    EXPECT_TRUE(read.GetSelected());
    EXPECT_TRUE(read.GetFocused());
    EXPECT_EQ(read.AttachedTrackObjects::Get<Colour>(Colour::sKey).value, 3);

    // Without name and selection only the attachments write
    XMLStringWriter bare;
    bare.StartTag("t");
    written.WriteCommonXMLAttributes(bare, false);
    bare.EndTag("t");
    EXPECT_EQ(bare.Find("name"), wxNOT_FOUND);
    EXPECT_EQ(bare.Find("isSelected"), wxNOT_FOUND);
    EXPECT_NE(bare.Find("colour=\"3\""), wxNOT_FOUND);
}

TEST(Track, DuplicateSharesOrCopiesAttachmentsAndKeepsTheId)
{
    auto source = std::make_shared<TestTrack>("S");
    Track::AssignNewId(*source);
    auto sibling = std::make_shared<TestTrack>();
    Track::AssignNewId(*sibling);
    EXPECT_EQ(sibling->GetId(), source->GetId() + 1);

    auto& colour = source->AttachedTrackObjects::Get<Colour>(Colour::sKey);
    colour.value = 9;

    auto shared = source->Duplicate({ .shareAttachments = true });
    EXPECT_EQ(shared->GetId(), source->GetId());
    EXPECT_EQ(&shared->AttachedTrackObjects::Get<Colour>(Colour::sKey), &colour);

    auto deep = source->Duplicate();
    auto& copied = deep->AttachedTrackObjects::Get<Colour>(Colour::sKey);
    EXPECT_NE(&copied, &colour);
    EXPECT_EQ(copied.value, 9);
    EXPECT_TRUE(copied.copied);
    EXPECT_EQ(deep->GetId(), source->GetId());
    EXPECT_EQ(deep->GetOwner(), nullptr);
}

TEST(Track, LinkRepair)
{
    LogCapture log;
    // A linked last track after an unlinked one has no partner
    auto list = TrackList::Create(nullptr);
    auto a = list->Add(std::make_shared<TestTrack>("A"));
    auto b = list->Add(std::make_shared<TestTrack>("B"));
    b->SetLinkType(Track::LinkType::Group);
    EXPECT_EQ(b->GetLinkedTrack(), nullptr);
    EXPECT_TRUE(b->IsLeader());
    EXPECT_FALSE(b->LinkConsistencyFix(false));
    EXPECT_EQ(b->GetLinkType(), Track::LinkType::Group);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(b->LinkConsistencyFix(true));
    EXPECT_EQ(b->GetLinkType(), Track::LinkType::None);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Track B had link to NULL track. Setting it to not be linked.");
    EXPECT_TRUE(b->LinkConsistencyFix(true));

    // Both linked, as a damaged document can leave them: the first is the partner of the
    // second, and loses its link
    list = TrackList::Create(nullptr);
    a = list->Add(std::make_shared<TestTrack>("A"));
    a->SetLinkType(Track::LinkType::Group);
    b = std::make_shared<TestTrack>();
    b->SetLinkType(Track::LinkType::Aligned);
    list->Append(std::move(*TrackList::CreateTemporary(nullptr, b)));
    b->SetName("B");
    EXPECT_EQ(b->GetLinkedTrack(), a.get());
    EXPECT_FALSE(b->LinkConsistencyFix(true));
    EXPECT_EQ(a->GetLinkType(), Track::LinkType::None);
    EXPECT_EQ(log.lines.back(),
        "Left track B had linked right track A with extra right track link.\n   Removing extra link from right track.");
}

TEST(Track, LinkingAndUnlinkingCarryGroupProperties)
{
    auto list = TrackList::Create(nullptr);
    auto a = list->Add(std::make_shared<TestTrack>("A"));
    auto b = list->Add(std::make_shared<TestTrack>("B"));
    auto c = list->Add(std::make_shared<TestTrack>("C"));
    a->SetSelected(true);
    a->ChannelGroup::Attachments::Get<Tag>(sTagKey).value = 4;
    Recorder recorder(*list);

    a->SetLinkType(Track::LinkType::Group);
    EXPECT_EQ(b->GetName(), "A");
    EXPECT_TRUE(b->GetSelected());
    EXPECT_FALSE(b->IsLeader());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].mType, TrackListEvent::LinkChanged);

    // Linking b, whose previous track is linked, first unlinks that one
    b->SetLinkType(Track::LinkType::Group);
    EXPECT_EQ(a->GetLinkType(), Track::LinkType::None);
    EXPECT_EQ(c->GetName(), "A");

    // Unlinking hands the partner a copy of the group's attachments
    b->ChannelGroup::Attachments::Get<Tag>(sTagKey).value = 6;
    b->SetLinkType(Track::LinkType::None);
    EXPECT_EQ(c->GetLinkType(), Track::LinkType::None);
    EXPECT_TRUE(c->IsLeader());
    auto* tag = c->ChannelGroup::Attachments::Find<Tag>(sTagKey);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->value, 6);
    EXPECT_NE(tag, b->ChannelGroup::Attachments::Find<Tag>(sTagKey));
}
