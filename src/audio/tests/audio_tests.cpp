#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "framework/global/modularity/ioc.h"

#include "audio/audiomodule.h"
#include "audio/internal/mgqttimer.h"
#include "audio/iaudiothreadsecurer.h"
#include "testapp.h"

using namespace mg;
using namespace mg::audio;
using namespace std::chrono_literals;

TEST(AudioModule, SecurerKnowsNoThreadBeforeInitAndOnlyTheMainThreadAfter)
{
    AudioModule module;
    EXPECT_EQ(module.moduleName(), "audio");
    module.registerServices();
    auto securer = loom::modularity::globalIoc()->resolve<IAudioThreadSecurer>("test");
    ASSERT_TRUE(securer);

    auto checksOnOtherThread = [&]() {
        std::pair<bool, bool> answers;
        std::thread([&]() { answers = { securer->isMainThread(), securer->isAudioThread() }; }).join();
        return answers;
    };

    EXPECT_FALSE(securer->isMainThread());
    EXPECT_FALSE(securer->isAudioThread());
    EXPECT_EQ(checksOnOtherThread(), std::make_pair(false, false));

    module.onInit(loom::IApplication::RunMode::GuiApp);
    EXPECT_TRUE(securer->isMainThread());
    EXPECT_TRUE(securer->isAudioThread());
    EXPECT_EQ(securer->mainThreadId(), std::this_thread::get_id());
    EXPECT_EQ(securer->mainThreadId(), securer->audioThreadId());
    EXPECT_EQ(checksOnOtherThread(), std::make_pair(false, false));

    loom::modularity::resetAllIocs();
}

TEST(MgQtTimer, SingleShotFiresOnceAndARestartPushesItBack)
{
    test::ensureApp();
    MgQtTimer timer(Qt::PreciseTimer);
    std::vector<qint64> firedAt;
    QElapsedTimer clock;
    timer.setSingleShot(true);
    timer.setInterval(200ms);
    timer.setCallback([&]() { firedAt.push_back(clock.elapsed()); });

    clock.start();
    timer.start();
    test::spinUntil([] { return false; }, 100);
    timer.start(); // 100 ms in: a full interval again
    test::spinUntil([] { return false; }, 600);

    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_GE(firedAt[0], 295);
}

TEST(MgQtTimer, EveryCallbackRunsInTheOrderItWasAddedAndStopEndsThem)
{
    test::ensureApp();
    MgQtTimer timer;
    std::vector<int> calls;
    timer.setInterval(10ms);
    timer.setCallback([&]() { calls.push_back(1); });
    timer.setCallback([&]() { calls.push_back(2); });
    timer.start();
    ASSERT_TRUE(test::spinUntil([&] { return calls.size() >= 4; }));
    timer.stop();
    const size_t seen = calls.size();
    test::spinUntil([] { return false; }, 60);
    EXPECT_EQ(calls.size(), seen);
    for (size_t i = 0; i < seen; ++i) {
        EXPECT_EQ(calls[i], int(i % 2) + 1);
    }
}
