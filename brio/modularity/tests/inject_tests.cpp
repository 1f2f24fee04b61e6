#include <gtest/gtest.h>

#include "brio/modularity/inject.h"
#include "testinterfaces.h"

using namespace brio::modularity;
using namespace testsupport;

namespace {
class Inject_Global : public testing::Test
{
protected:
    void TearDown() override { resetAllIocs(); }
};

class PanelUser : public Contextable
{
public:
    explicit PanelUser(Getter getter)
        : Contextable(std::move(getter))
    { }

    ContextInject<mg::appshell::IWindowPanel> panel { this };
};

class Inject_Context : public testing::Test
{
protected:
    void TearDown() override
    {
        removeContextIoc(m_ctx);
        removeContextIoc(m_other);
    }

    ContextPtr m_ctx = std::make_shared<Context>(Context { 11 });
    ContextPtr m_other = std::make_shared<Context>(Context { 12 });
};
} // namespace

TEST_F(Inject_Global, ResolvesOnceRegisteredWithoutBeingRecreated)
{
    GlobalInject<loom::io::IFileStore> store;
    EXPECT_EQ(store.get(), nullptr);
    EXPECT_EQ(store(), nullptr);

    auto disk = std::make_shared<FileStore>("disk");
    globalIoc()->registerService<loom::io::IFileStore>("io", disk);

    EXPECT_EQ(store.get(), disk);
    EXPECT_EQ(store()->name(), "disk");
}

TEST_F(Inject_Global, ResetEmptiesMembersAndReleasesTheService)
{
    bool destroyed = false;
    globalIoc()->registerService<loom::io::IFileStore>("io", std::make_shared<FileStore>("disk", &destroyed));

    GlobalInject<loom::io::IFileStore> a;
    GlobalInject<loom::io::IFileStore> b;
    ASSERT_NE(a.get(), nullptr);
    ASSERT_NE(b.get(), nullptr);

    // The container and the two members were the only holders.
    globalIoc()->reset();
    EXPECT_TRUE(destroyed);

    EXPECT_EQ(a.get(), nullptr);
    globalIoc()->registerService<loom::io::IFileStore>("io", std::make_shared<FileStore>("second"));
    EXPECT_EQ(a.get()->name(), "second");
}

TEST_F(Inject_Global, MemberFromBeforeAResetDoesNotDropALaterSubscription)
{
    // a takes subscriber id 1, the reset ends that entry; b then takes id 1 on the new entry.
    auto a = std::make_unique<GlobalInject<loom::io::IFileStore>>();
    globalIoc()->registerService<loom::io::IFileStore>("io", std::make_shared<FileStore>("first"));
    ASSERT_NE(a->get(), nullptr);
    globalIoc()->reset();

    bool secondDestroyed = false;
    globalIoc()->registerService<loom::io::IFileStore>("io", std::make_shared<FileStore>("second", &secondDestroyed));
    GlobalInject<loom::io::IFileStore> b;
    ASSERT_EQ(b.get()->name(), "second");

    a.reset();

    // b must still be told, or it would keep the service alive past the reset.
    globalIoc()->reset();
    EXPECT_TRUE(secondDestroyed);
}

TEST_F(Inject_Global, CopyResolvesOnItsOwn)
{
    globalIoc()->registerService<loom::IClock>("clock", std::make_shared<Clock>());
    auto original = std::make_unique<GlobalInject<loom::IClock>>();
    ASSERT_NE(original->get(), nullptr);

    GlobalInject<loom::IClock> copy(*original);
    original.reset();
    EXPECT_EQ(copy()->ticks(), 7);

    globalIoc()->reset();
    EXPECT_EQ(copy.get(), nullptr);
}

TEST_F(Inject_Context, ResolvesInItsOwnContextOnly)
{
    contextIoc(m_ctx)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(1));
    contextIoc(m_other)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(2));

    ContextInject<mg::appshell::IWindowPanel> inCtx(m_ctx);
    ContextInject<mg::appshell::IWindowPanel> sameIdOtherObject(std::make_shared<Context>(Context { 12 }));
    ContextInject<mg::appshell::IWindowPanel> noContext(ContextPtr {});
    ContextInject<mg::appshell::IWindowPanel> zeroId(std::make_shared<Context>());

    EXPECT_EQ(inCtx()->panelId(), 1);
    EXPECT_EQ(sameIdOtherObject()->panelId(), 2);
    EXPECT_EQ(noContext(), nullptr);
    EXPECT_EQ(zeroId(), nullptr);
}

TEST_F(Inject_Context, OwnerGetterIsAskedUntilItFindsTheContext)
{
    contextIoc(m_ctx)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(3));

    ContextPtr placed;
    int asked = 0;
    PanelUser user([&]() {
        ++asked;
        return placed;
    });

    EXPECT_EQ(user.panel(), nullptr);
    EXPECT_EQ(user.panel(), nullptr);
    EXPECT_EQ(asked, 2);

    placed = m_ctx;
    EXPECT_EQ(user.panel()->panelId(), 3);

    // Once found, the context is kept for the object's life.
    placed = m_other;
    EXPECT_EQ(user.iocContext(), m_ctx);
    EXPECT_EQ(asked, 3);
}

TEST_F(Inject_Context, ParentGivesItsContext)
{
    contextIoc(m_ctx)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(4));
    Contextable parent(m_ctx);
    Contextable child(&parent);
    ContextInject<mg::appshell::IWindowPanel> panel(&child);

    EXPECT_EQ(child.iocContext(), m_ctx);
    EXPECT_EQ(panel()->panelId(), 4);
}

TEST_F(Inject_Context, MemberOutlivesItsContainer)
{
    bool destroyed = false;
    contextIoc(m_ctx)->registerService<loom::io::IFileStore>("io", std::make_shared<FileStore>("ctx", &destroyed));
    auto store = std::make_unique<ContextInject<loom::io::IFileStore>>(m_ctx);
    ASSERT_NE(store->get(), nullptr);

    removeContextIoc(m_ctx);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(store->get(), nullptr);
    store.reset();
}
