#include <gtest/gtest.h>

#include <vector>

#include "brio/modularity/ioc.h"
#include "testinterfaces.h"

using namespace brio::modularity;
using namespace testsupport;

static_assert(loom::io::IFileStore::modularity_interfaceInfo().id == "IFileStore");
static_assert(loom::io::IFileStore::modularity_interfaceInfo().module == "io");
static_assert(loom::IClock::modularity_interfaceInfo().id == "loom::IClock");
static_assert(loom::IClock::modularity_interfaceInfo().module == "IClock");
static_assert(mg::appshell::IWindowPanel::modularity_interfaceInfo().module == "appshell");

TEST(IoC_ModuleName, FromSignatureText)
{
    struct Case
    {
        const char* signature;
        const char* module;
    };
    const Case cases[] = {
        { "static constexpr brio::modularity::InterfaceInfo loom::io::IFileSystem::modularity_interfaceInfo()", "io" },
        { "static constexpr brio::modularity::InterfaceInfo loom::IApplication::modularity_interfaceInfo()",
            "IApplication" },
        { "static constexpr brio::modularity::InterfaceInfo mg::appshell::IAppShellConfiguration::"
          "modularity_interfaceInfo()",
            "appshell" },
        { "static constexpr brio::modularity::InterfaceInfo IBare::modularity_interfaceInfo()", "IBare" },
        { "static constexpr brio::modularity::InterfaceInfo ns::Holder<int, 2>::IInner::modularity_interfaceInfo()",
            "Holder<int, 2>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moduleNameOf(c.signature), c.module) << c.signature;
    }
}

TEST(IoC_Container, RegisterAndResolveSharesOneObject)
{
    ModulesGlobalIoC ioc;
    auto store = std::make_shared<FileStore>("disk");
    ioc.registerService<loom::io::IFileStore>("io", store);

    EXPECT_EQ(ioc.resolve<loom::io::IFileStore>("anyone"), store);
    EXPECT_EQ(ioc.resolveService(loom::io::IFileStore::modularity_interfaceInfo()), store);
    EXPECT_EQ(ioc.resolve<loom::IClock>("anyone"), nullptr);
}

TEST(IoC_Container, SecondRegistrationIsRefusedWithOneLine)
{
    ModulesGlobalIoC ioc;
    auto first = std::make_shared<FileStore>("first");
    auto second = std::make_shared<FileStore>("second");

    testing::internal::CaptureStderr();
    ioc.registerService<loom::io::IFileStore>("a", first);
    ioc.registerService<loom::io::IFileStore>("b", second);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "b: double register:IFileStore, first register ina\n");
    EXPECT_EQ(ioc.resolve<loom::io::IFileStore>("")->name(), "first");
}

TEST(IoC_Container, EmptyServiceIsIgnoredSilently)
{
    ModulesGlobalIoC ioc;

    testing::internal::CaptureStderr();
    ioc.registerService<loom::io::IFileStore>("a", nullptr);
    EXPECT_EQ(ioc.resolve<loom::io::IFileStore>(""), nullptr);
    ioc.registerService<loom::io::IFileStore>("b", std::make_shared<FileStore>("real"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(ioc.resolve<loom::io::IFileStore>("")->name(), "real");
}

TEST(IoC_Container, SubscriberIdsAreNeverReused)
{
    ModulesGlobalIoC ioc;
    const InterfaceInfo info = loom::io::IFileStore::modularity_interfaceInfo();

    std::vector<int> told;
    auto callbackFor = [&told](int n) {
        return [&told, n](const std::shared_ptr<IModuleInterface>& s) {
            EXPECT_EQ(s, nullptr);
            told.push_back(n);
        };
    };

    EXPECT_EQ(ioc.subscribe(info, callbackFor(0)), -1);

    ioc.registerService<loom::io::IFileStore>("io", std::make_shared<FileStore>("x"));
    EXPECT_EQ(ioc.subscribe(info, callbackFor(1)), 1);
    EXPECT_EQ(ioc.subscribe(info, callbackFor(2)), 2);
    EXPECT_EQ(ioc.subscribe(info, callbackFor(3)), 3);

    ioc.makeUnSubscribeFn<loom::io::IFileStore>(2)();
    ioc.makeUnSubscribeFn<loom::io::IFileStore>(-1)();
    EXPECT_EQ(ioc.subscribe(info, callbackFor(4)), 4);

    ioc.reset();
    EXPECT_EQ(told, (std::vector<int> { 1, 3, 4 }));
    EXPECT_EQ(ioc.resolve<loom::io::IFileStore>(""), nullptr);
}

TEST(IoC_Container, ResetReleasesServicesAfterTellingSubscribersInIdOrder)
{
    ModulesGlobalIoC ioc;
    bool destroyed = false;
    std::weak_ptr<IModuleInterface> weak;
    {
        auto store = std::make_shared<FileStore>("x", &destroyed);
        weak = store;
        ioc.registerService<loom::io::IFileStore>("io", store);
    }
    ioc.registerService<loom::IClock>("clock", std::make_shared<Clock>());

    std::vector<std::string> order;
    ioc.subscribe(loom::io::IFileStore::modularity_interfaceInfo(), [&](const auto&) {
        // The container has let the entry go, but still holds the service until every subscriber ran.
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(ioc.resolve<loom::io::IFileStore>(""), nullptr);
        order.push_back("IFileStore");
    });
    ioc.subscribe(loom::IClock::modularity_interfaceInfo(), [&](const auto&) { order.push_back("loom::IClock"); });

    ioc.reset();
    EXPECT_EQ(order, (std::vector<std::string> { "IFileStore", "loom::IClock" }));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(weak.expired());

    // A reset container can be filled again.
    ioc.registerService<loom::IClock>("clock", std::make_shared<Clock>());
    EXPECT_EQ(ioc.resolve<loom::IClock>("")->ticks(), 7);
}

TEST(IoC_Container, UnsubscribeAfterContainerIsGoneDoesNothing)
{
    std::function<void()> unsubscribe;
    int calls = 0;
    {
        ModulesGlobalIoC ioc;
        ioc.registerService<loom::IClock>("clock", std::make_shared<Clock>());
        const int id = ioc.subscribe(loom::IClock::modularity_interfaceInfo(), [&](const auto&) { ++calls; });
        unsubscribe = ioc.makeUnSubscribeFn<loom::IClock>(id);
    }
    // Destruction told the subscriber; the closure now finds its container gone.
    EXPECT_EQ(calls, 1);
    unsubscribe();
}

class IoC_Contexts : public testing::Test
{
protected:
    void TearDown() override
    {
        for (uint16_t id : { 1, 2, 3 }) {
            removeContextIoc(std::make_shared<Context>(Context { id }));
        }
    }
};

TEST_F(IoC_Contexts, NoContextGivesNoContainer)
{
    EXPECT_EQ(contextIoc(nullptr), nullptr);
    EXPECT_EQ(contextIoc(std::make_shared<Context>()), nullptr);
    removeContextIoc(nullptr);
    removeContextIoc(std::make_shared<Context>());
    removeContextIoc(std::make_shared<Context>(Context { 3 }));
}

TEST_F(IoC_Contexts, SameIdReachesSameContainer)
{
    auto a = std::make_shared<Context>(Context { 1 });
    auto b = std::make_shared<Context>(Context { 1 });
    auto other = std::make_shared<Context>(Context { 2 });

    ModulesContextIoC* ioc = contextIoc(a);
    ASSERT_NE(ioc, nullptr);
    EXPECT_EQ(contextIoc(b), ioc);
    EXPECT_NE(contextIoc(other), ioc);
}

TEST_F(IoC_Contexts, RemovedContainerTellsSubscribersAndComesBackEmpty)
{
    auto ctx = std::make_shared<Context>(Context { 1 });
    contextIoc(ctx)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(5));
    int told = 0;
    contextIoc(ctx)->subscribe(mg::appshell::IWindowPanel::modularity_interfaceInfo(), [&](const auto&) { ++told; });

    removeContextIoc(ctx);
    EXPECT_EQ(told, 1);

    ModulesContextIoC* fresh = contextIoc(ctx);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->resolve<mg::appshell::IWindowPanel>(""), nullptr);
}

TEST_F(IoC_Contexts, ResetAllEmptiesContextsThenGlobal)
{
    auto ctx1 = std::make_shared<Context>(Context { 1 });
    auto ctx2 = std::make_shared<Context>(Context { 2 });
    contextIoc(ctx2)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(2));
    contextIoc(ctx1)->registerService<mg::appshell::IWindowPanel>("appshell", std::make_shared<WindowPanel>(1));
    globalIoc()->registerService<loom::IClock>("clock", std::make_shared<Clock>());

    std::vector<std::string> order;
    contextIoc(ctx1)->subscribe(
        mg::appshell::IWindowPanel::modularity_interfaceInfo(), [&](const auto&) { order.push_back("ctx1"); });
    contextIoc(ctx2)->subscribe(
        mg::appshell::IWindowPanel::modularity_interfaceInfo(), [&](const auto&) { order.push_back("ctx2"); });
    globalIoc()->subscribe(loom::IClock::modularity_interfaceInfo(), [&](const auto&) { order.push_back("global"); });

    ModulesContextIoC* before = contextIoc(ctx1);
    resetAllIocs();

    EXPECT_EQ(order, (std::vector<std::string> { "ctx1", "ctx2", "global" }));
    EXPECT_EQ(contextIoc(ctx1), before);
    EXPECT_EQ(contextIoc(ctx1)->resolve<mg::appshell::IWindowPanel>(""), nullptr);
    EXPECT_EQ(globalIoc()->resolve<loom::IClock>(""), nullptr);
}
