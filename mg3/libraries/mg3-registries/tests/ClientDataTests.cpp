#include <gtest/gtest.h>

#include "ClientData.h"

namespace {
struct Counter
{
    int built = 0;
};

// A host of each copying policy.
struct SkipHost : ClientData::Site<SkipHost>
{
    Counter* counter = nullptr;
};

struct TrackAttachment : ClientData::Base
{
    int value = 0;
};
struct ShareHost : ClientData::Site<ShareHost, TrackAttachment, ClientData::ShareCopy, ClientData::SharedPtr>
{
};

struct Listener : ClientData::Cloneable<Listener>
{
    explicit Listener(int value, bool cloneable = true)
        : value { value }
        , cloneable { cloneable }
    { }
    std::unique_ptr<Listener> Clone() const override
    {
        return cloneable ? std::make_unique<Listener>(value + 100) : nullptr;
    }
    int value;
    bool cloneable;
};
struct CloneHost : ClientData::Site<CloneHost, Listener, ClientData::CloneCopy>
{
    int next = 1;
    bool cloneable = true;
};

struct Plain : ClientData::Base
{
    explicit Plain(SkipHost& host)
        : host { host }
    { }
    SkipHost& host;
};
} // namespace

TEST(ClientData, AttachmentsAreBuiltOnceOnFirstLookupEvenForOlderHosts)
{
    SkipHost host;
    EXPECT_EQ(host.size(), 0u);
    static int built = 0;
    static const SkipHost::RegisteredFactory key { [](SkipHost& h) {
        ++built;
        return std::make_unique<Plain>(h);
    } };
    auto& first = host.Get<Plain>(key);
    auto& second = host.Get<Plain>(key);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first.host, &host);
    EXPECT_EQ(built, 1);
    EXPECT_GE(host.size(), 1u) << "the slots grew for the newer registration";

    SkipHost copy = host;
    EXPECT_EQ(copy.size(), 0u) << "copies start without attachments";
    EXPECT_NE(&copy.Get<Plain>(key), &first);
    EXPECT_EQ(built, 2);
}

TEST(ClientData, SharedCopiesShareAttachments)
{
    static const ShareHost::RegisteredFactory key { [](ShareHost&) { return std::make_shared<TrackAttachment>(); } };
    ShareHost track;
    track.Get(key).value = 7;
    ShareHost copy = track;
    EXPECT_EQ(&copy.Get(key), &track.Get(key));
    ShareHost assigned;
    auto& old = assigned.Get(key);
    (void)old;
    assigned = track;
    EXPECT_EQ(assigned.Get(key).value, 7);
}

TEST(ClientData, ClonedCopiesCloneEachAttachment)
{
    static const CloneHost::RegisteredFactory key { [](CloneHost& host) {
        return std::make_unique<Listener>(host.next++, host.cloneable);
    } };
    CloneHost clip;
    EXPECT_EQ(clip.Get(key).value, 1);
    CloneHost copy = clip;
    EXPECT_EQ(copy.Get(key).value, 101);

    CloneHost uncloneable;
    uncloneable.cloneable = false;
    uncloneable.next = 5;
    EXPECT_EQ(uncloneable.Get(key).value, 5);
    CloneHost target;
    target.next = 50;
    target = uncloneable; // the clone answers null: the slot stays empty
    EXPECT_EQ(target.Get(key).value, uncloneable.next) << "built afresh on the next lookup";
}

TEST(ClientData, MissingAttachmentsRaiseAnInconsistency)
{
    struct Host : ClientData::Site<Host>
    {
        bool ready = false;
    };
    static const Host::RegisteredFactory key { [](Host& host) -> std::unique_ptr<ClientData::Base> {
        return host.ready ? std::make_unique<ClientData::Base>() : nullptr;
    } };
    Host host;
    try {
        host.Get(key);
        FAIL() << "a null attachment must not be answered";
    } catch (const InconsistencyException& e) {
        EXPECT_STREQ(e.Function(), "");
        EXPECT_STREQ(e.File(), "mg3/libraries/mg3-registries/ClientData");
    }
    host.ready = true;
    EXPECT_NO_THROW(host.Get(key)) << "a later lookup tries again";

    std::optional<Host::RegisteredFactory> gone;
    gone.emplace([](Host&) { return std::make_unique<ClientData::Base>(); });
    Host other;
    EXPECT_NO_THROW(other.Get(*gone));
    Host fresh;
    // Keep a copy of the key's index alive through a moved registration, then end the original.
    Host::RegisteredFactory moved = std::move(*gone);
    gone.reset();
    EXPECT_NO_THROW(fresh.Get(moved)) << "the moved registration still owns the factory";
}
