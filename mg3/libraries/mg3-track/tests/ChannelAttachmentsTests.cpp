#include "TestTracks.h"

#include "ChannelAttachments.h"

#include <gtest/gtest.h>

#include <string>

using namespace testtracks;

namespace {

//! Calls to per-channel objects, as "<name><verb><index>" joined by blanks
std::string sLog;

struct Entry final : ChannelAttachment
{
    explicit Entry(std::string name)
        : name { std::move(name) }
    { }
    void CopyTo(Track&, size_t iChannel) const override { sLog += name + "c" + std::to_string(iChannel) + " "; }
    void Reparent(const std::shared_ptr<Track>&, size_t iChannel) override
    {
        sLog += name + "r" + std::to_string(iChannel) + " ";
    }
    bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView&, size_t iChannel) override
    {
        return attr == name + std::to_string(iChannel);
    }
    std::string name;
};

int sFactoryCalls = 0;
//! Names entries "x0", "x1"... after their channel at creation
const AttachedTrackObjects::RegisteredFactory sKey { [](Track& track) {
    return std::make_shared<ChannelAttachmentsBase>(track, [](Track&, size_t iChannel) {
        ++sFactoryCalls;
        return std::make_shared<Entry>("x" + std::to_string(iChannel));
    });
} };

//! Contents of the entries: names, "-" for empty ones
std::string Contents(const ChannelAttachmentsBase& attachments)
{
    std::string result;
    for (size_t i = 0; i < attachments.Size(); ++i) {
        auto* entry = static_cast<Entry*>(attachments.At(i));
        result += entry ? entry->name : "-";
        result += ' ';
    }
    return result;
}

//! An object whose entries are built from letters ('-' for empty) through Get on a wide track
std::shared_ptr<ChannelAttachmentsBase> Build(const std::string& letters)
{
    auto track = std::make_shared<WideTrack>(letters.size());
    return std::make_shared<ChannelAttachmentsBase>(*track, [letters](Track&, size_t iChannel) {
        const char letter = iChannel < letters.size() ? letters[iChannel] : '-';
        return letter == '-' ? nullptr : std::make_shared<Entry>(std::string(1, letter));
    });
}

} // namespace

TEST(ChannelAttachments, ConstructionAndCopy)
{
    sFactoryCalls = 0;
    WideTrack none(0);
    ChannelAttachmentsBase empty(none, [](Track&, size_t) -> std::shared_ptr<ChannelAttachment> {
        ++sFactoryCalls;
        return nullptr;
    });
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(sFactoryCalls, 0);
    EXPECT_FALSE(empty.HandleXMLAttribute("a0", XMLAttributeValueView {}));

    // An empty factory fails on the first channel
    WideTrack two(2);
    EXPECT_THROW(ChannelAttachmentsBase(two, nullptr), std::bad_function_call);

    // Only channels the destination has are copied
    auto ab = Build("AB");
    WideTrack one(1);
    sLog.clear();
    ab->CopyTo(one);
    EXPECT_EQ(sLog, "Ac0 ");

    EXPECT_TRUE(ab->HandleXMLAttribute("B1", XMLAttributeValueView {}));
    EXPECT_FALSE(ab->HandleXMLAttribute("B0", XMLAttributeValueView {}));
}

TEST(ChannelAttachments, ChannelsErasedSwappedAndJoined)
{
    struct Case
    {
        const char* what;
        std::string before;
        std::function<void(ChannelAttachmentsBase&)> change;
        std::string after;
        std::string reparented;
    };
    const std::shared_ptr<Track> owner = std::make_shared<TestTrack>();
    const Case cases[] = {
        { "erase first", "ABC", [&](auto& a) { a.EraseChannel(owner, 0); }, "B C ", "Br0 Cr1 " },
        { "erase last", "ABC", [&](auto& a) { a.EraseChannel(owner, 2); }, "A B ", "" },
        { "erase past the end", "ABC", [&](auto& a) { a.EraseChannel(owner, 3); }, "A B C ", "" },
        { "swap one", "A", [&](auto& a) { a.SwapChannels(owner); }, "- A ", "Ar1 " },
        { "swap three", "ABC", [&](auto& a) { a.SwapChannels(owner); }, "B A ", "Br0 Ar1 " },
        { "swap none", "", [&](auto& a) { a.SwapChannels(owner); }, "", "" },
        { "join onto empty", "", [&](auto& a) { a.JoinChannels(owner, std::move(*Build("X"))); }, "- X ", "Xr1 " },
        // An empty moved entry does not advance the channel index given to the next
        { "join with a gap", "A", [&](auto& a) { a.JoinChannels(owner, std::move(*Build("-Y"))); }, "A - Y ", "Yr1 " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto attachments = Build(c.before);
        sLog.clear();
        c.change(*attachments);
        EXPECT_EQ(Contents(*attachments), c.after);
        EXPECT_EQ(sLog, c.reparented);
    }

    // The joined object is left empty
    auto target = Build("A");
    auto other = Build("XY");
    target->JoinChannels(owner, std::move(*other));
    EXPECT_EQ(other->Size(), 0u);
}

TEST(ChannelAttachments, GetGrowsAndFindCreatesNothing)
{
    sFactoryCalls = 0;
    auto track = std::make_shared<TestTrack>();
    EXPECT_EQ(ChannelAttachmentsBase::Find(sKey, track.get(), 0), nullptr);
    EXPECT_EQ(ChannelAttachmentsBase::Find(sKey, nullptr, 0), nullptr);
    EXPECT_EQ(sFactoryCalls, 0);

    auto* third = static_cast<Entry*>(ChannelAttachmentsBase::Get(sKey, *track, 3));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name, "x3");
    auto& attachments = track->AttachedTrackObjects::Get<ChannelAttachmentsBase>(sKey);
    EXPECT_EQ(Contents(attachments), "x0 - - x3 ");
    EXPECT_EQ(sFactoryCalls, 2);
    EXPECT_EQ(ChannelAttachmentsBase::Find(sKey, track.get(), 3), third);
    EXPECT_EQ(ChannelAttachmentsBase::Find(sKey, track.get(), 4), nullptr);

    // A shallow duplicate shares the whole object; a deep one asks each entry to copy itself
    auto shared = track->Duplicate({ .shareAttachments = true });
    EXPECT_EQ(ChannelAttachmentsBase::Find(sKey, shared.get(), 3), third);
    sLog.clear();
    track->Duplicate();
    EXPECT_EQ(sLog, "x0c0 ");
}
