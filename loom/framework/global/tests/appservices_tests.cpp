#include <atomic>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QThread>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "framework/global/internal/applicationeventcontroller.h"
#include "framework/global/internal/cryptographichash.h"
#include "framework/global/internal/process.h"
#include "framework/global/internal/systeminfo.h"
#include "framework/global/runtime.h"

#include "apptestutils.h"

using namespace loom;

class AppServicesTest : public ::testing::Test
{
protected:
    void SetUp() override { apptest::ensureApp(); }
};

TEST_F(AppServicesTest, ProcessReportsHowTheChildEnded)
{
    Process process;
    struct Case
    {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        int timeoutMs;
        int expected;
    };
    const Case cases[] = {
        { "exit code", "/bin/sh", { "-c", "exit 3" }, 10000, 3 },
        { "no program", "/nonexistent/marigold-helper", {}, 10000, IProcess::NotStarted },
        { "killed by a signal", "/bin/sh", { "-c", "kill -9 $$" }, 10000, IProcess::Crashed },
        // Arguments reach the program as they are: no shell reads them.
        { "arguments untouched", "/bin/sh", { "-c", "test \"$1\" = 'a b; rm -rf x'", "sh", "a b; rm -rf x" }, -1, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process.execute(c.program, c.args, c.timeoutMs), c.expected) << c.name;
    }

    EXPECT_EQ(process.execute("/bin/sh", { "-c", "exit 4" }), 4);
}

TEST_F(AppServicesTest, ProcessKillsAChildOnTimeOutOrCancel)
{
    Process process;
    {
        apptest::LogCapture log;
        EXPECT_EQ(process.execute("/bin/sleep", { "30" }, 200), IProcess::TimedOut);
        EXPECT_TRUE(log.contains("Process timed out, killing: /bin/sleep"));
    }

    int checks = 0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(process.execute("/bin/sleep", { "30" }, -1, [&]() { return ++checks >= 1; }), IProcess::Cancelled);
    EXPECT_EQ(checks, 1) << "cancelled at the first check, before any wait";

    // Polled while the child runs.
    checks = 0;
    EXPECT_EQ(process.execute("/bin/sleep", { "30" }, -1, [&]() { return ++checks >= 4; }), IProcess::Cancelled);
    EXPECT_EQ(checks, 4);
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(AppServicesTest, ProcessStartsDetachedPrograms)
{
    Process process;
    const QString mark = apptest::makeTempDir("detached") + "/mark";
    ASSERT_TRUE(process.startDetached("/bin/sh", { "-c", "echo done > \"$0\"", mark.toStdString() }));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(mark) && timer.elapsed() < 10000) {
        QThread::msleep(10);
    }
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_FALSE(process.startDetached("/nonexistent/marigold-helper", {}));
}

TEST_F(AppServicesTest, HashIsTheRawMd4Digest)
{
    CryptographicHash hash;
    EXPECT_EQ(
        hash.hash(ByteArray()), ByteArray("\x31\xd6\xcf\xe0\xd1\x6a\xe9\x31\xb7\x3c\x59\xd7\xe0\xc0\x89\xc0", 16));
    EXPECT_EQ(
        hash.hash(ByteArray("abc")), ByteArray("\xa4\x48\x01\x7a\xaf\x21\xd8\x52\x5f\xc1\x0a\xe8\x7a\xa6\x72\x9d", 16));
}

TEST_F(AppServicesTest, SystemInfoOfThisBuild)
{
    SystemInfo info;
    info.init();
#if defined(__x86_64__)
    EXPECT_EQ(info.cpuArchitecture(), ISystemInfo::CpuArchitecture::x86_64);
#endif
    EXPECT_EQ(info.productType(), ISystemInfo::ProductType::Linux);
    EXPECT_FALSE(info.productVersion().isNull());
}

TEST_F(AppServicesTest, EventControllerKeepsPendingTypesAndPublishesEveryEvent)
{
    runtime::mainThreadId();
    ApplicationEventController controller;
    controller.setPendingEventTypes({ QEvent::FileOpen });

    struct Receiver : public brio::async::Asyncable
    {
        std::vector<QEvent::Type> types;
    } receiver;
    controller.eventReceived().onReceive(&receiver, [&receiver](QObject* watched, QEvent* event) {
        EXPECT_EQ(watched, QCoreApplication::instance());
        receiver.types.push_back(event->type());
    });

    QFileOpenEvent open(QString("/music/take1.mgp3"));
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);

    EXPECT_EQ(receiver.types, (std::vector<QEvent::Type> { QEvent::FileOpen, QEvent::User }));

    std::vector<std::unique_ptr<QEvent>> pending = controller.takePendingEvents();
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_EQ(pending[0]->type(), QEvent::FileOpen);
    EXPECT_EQ(static_cast<QFileOpenEvent*>(pending[0].get())->file(), "/music/take1.mgp3");
    EXPECT_TRUE(controller.takePendingEvents().empty());
}
