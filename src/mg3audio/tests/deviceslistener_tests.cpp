#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <umockdev.h>

#include <QElapsedTimer>
#include <QProcess>

#include "brio/async/asyncable.h"

#include "mg3audio/internal/linuxsystemaudiodeviceslistener.h"
#include "testapp.h"

using namespace mg::mg3audio;

namespace {
// The uevents need umockdev's preloaded library: outside it, each test runs itself again under
// umockdev-run and passes on the outcome.
bool underUmockdev()
{
    return std::getenv("UMOCKDEV_DIR") != nullptr;
}

int runSelfUnderUmockdev()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The preloaded library comes before the sanitizer runtime in the child.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    child.setProcessEnvironment(env);
    child.start("umockdev-run",
        { "--", QCoreApplication::applicationFilePath(),
            QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name()) });
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

#define RUN_UNDER_UMOCKDEV()                                                                                           \
    mg::mg3audio::test::ensureApp();                                                                                   \
    if (!underUmockdev()) {                                                                                            \
        ASSERT_EQ(runSelfUnderUmockdev(), 0);                                                                          \
        return;                                                                                                        \
    }

struct Testbed
{
    UMockdevTestbed* bed = umockdev_testbed_new();
    ~Testbed() { g_object_unref(bed); }

    std::string addDevice(const char* subsystem, const char* name)
    {
        gchar* path = umockdev_testbed_add_device(bed, subsystem, name, nullptr, nullptr, nullptr);
        std::string result = path ? path : "";
        g_free(path);
        return result;
    }
    void uevent(const std::string& path, const char* action) { umockdev_testbed_uevent(bed, path.c_str(), action); }
};

struct Counter : brio::async::Asyncable
{
    std::vector<qint64> at; // ms on the clock when each notification came
    QElapsedTimer clock;

    explicit Counter(LinuxSystemAudioDevicesListener& listener)
    {
        clock.start();
        listener.devicesChanged().onReceive(this, [this]() { at.push_back(clock.elapsed()); });
    }
};

void spinFor(int ms)
{
    mg::mg3audio::test::spinUntil([] { return false; }, ms);
}
} // namespace

TEST(SystemAudioDevicesListener, ABurstOfSoundEventsGivesOneNotificationAndALaterEventAnother)
{
    RUN_UNDER_UMOCKDEV();
    Testbed bed;
    const std::string card = bed.addDevice("sound", "card7");
    ASSERT_FALSE(card.empty());
    LinuxSystemAudioDevicesListener listener;
    listener.startListening();
    listener.startListening(); // one monitor only
    ASSERT_TRUE(listener.isListening());
    Counter counter(listener);

    for (int i = 0; i < 10; ++i) {
        bed.uevent(card, i % 2 ? "remove" : "add");
    }
    ASSERT_TRUE(mg::mg3audio::test::spinUntil([&] { return !counter.at.empty(); }));
    spinFor(800);
    ASSERT_EQ(counter.at.size(), 1u);
    EXPECT_GE(counter.at[0], LinuxSystemAudioDevicesListener::DebounceMs - 50);

    bed.uevent(card, "change");
    ASSERT_TRUE(mg::mg3audio::test::spinUntil([&] { return counter.at.size() == 2; }));
    EXPECT_GE(counter.at[1] - counter.at[0], LinuxSystemAudioDevicesListener::DebounceMs);
    spinFor(700);
    EXPECT_EQ(counter.at.size(), 2u);
}

TEST(SystemAudioDevicesListener, EventsOfOtherSubsystemsAreIgnored)
{
    RUN_UNDER_UMOCKDEV();
    Testbed bed;
    const std::string disk = bed.addDevice("block", "sdz");
    LinuxSystemAudioDevicesListener listener;
    listener.startListening();
    Counter counter(listener);
    bed.uevent(disk, "add");
    spinFor(1000);
    EXPECT_TRUE(counter.at.empty());
}

TEST(SystemAudioDevicesListener, StoppingKeepsANotificationAlreadyDueAndHearsNothingAfter)
{
    RUN_UNDER_UMOCKDEV();
    Testbed bed;
    const std::string card = bed.addDevice("sound", "card8");
    LinuxSystemAudioDevicesListener listener;
    listener.startListening();
    Counter counter(listener);
    bed.uevent(card, "add");
    spinFor(100); // the event is read, the notification is due
    listener.stopListening();
    EXPECT_FALSE(listener.isListening());
    ASSERT_TRUE(mg::mg3audio::test::spinUntil([&] { return !counter.at.empty(); }));

    bed.uevent(card, "remove");
    spinFor(1000);
    EXPECT_EQ(counter.at.size(), 1u);
}
