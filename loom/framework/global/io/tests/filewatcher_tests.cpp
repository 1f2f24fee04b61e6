#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "brio/async/asyncable.h"

#include "framework/global/io/filewatcher.h"

#include "iotestutils.h"

using namespace loom::io;
using namespace loom::io::test;

namespace fs = std::filesystem;

namespace {
struct Receiver : brio::async::Asyncable
{
    std::vector<std::string> files;
    std::vector<std::string> dirs;
};

// Runs the event loop until done() holds or a few seconds have passed.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

class FileWatcherTest : public ::testing::Test
{
protected:
    FileWatcherTest()
        : app(argc, argv)
    {
        watcher.fileChanged().onReceive(&receiver, [this](const std::string& path) { receiver.files.push_back(path); });
        watcher.directoryChanged().onReceive(
            &receiver, [this](const std::string& path) { receiver.dirs.push_back(path); });
    }

    int argc = 1;
    char name[6] = "tests";
    char* argv[2] = { name, nullptr };
    QCoreApplication app;
    TempDir tmp;
    Receiver receiver;
    FileWatcher watcher;
};
} // namespace

TEST_F(FileWatcherTest, ReportsChangedFilesAndFolders)
{
    writeText(tmp / "watched.ini", "a");
    watcher.startWatching(tmp / "watched.ini");
    watcher.startWatching(tmp.str());

    writeText(tmp / "watched.ini", "changed");
    ASSERT_TRUE(processEventsUntil([&] { return !receiver.files.empty(); }));
    EXPECT_EQ(receiver.files.front(), tmp / "watched.ini");

    writeText(tmp / "new-file", "n");
    ASSERT_TRUE(processEventsUntil([&] { return !receiver.dirs.empty(); }));
    EXPECT_EQ(receiver.dirs.front(), tmp.str());
}

TEST_F(FileWatcherTest, StoppedPathsAreNotReported)
{
    fs::create_directory(tmp / "dir");
    writeText(tmp / "a", "a");
    writeText(tmp / "b", "b");

    // Stopping everything on a watcher that watches nothing is quiet.
    static int qtMessages = 0;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++qtMessages; });
    watcher.stopWatching("");
    qInstallMessageHandler(previous);
    EXPECT_EQ(qtMessages, 0);

    watcher.startWatching(tmp / "a");
    watcher.startWatching(tmp / "b");
    watcher.startWatching(tmp / "dir");
    watcher.startWatching(tmp / "missing");
    watcher.stopWatching(tmp / "a");

    writeText(tmp / "a", "changed");
    writeText(tmp / "b", "changed");
    ASSERT_TRUE(processEventsUntil([&] { return !receiver.files.empty(); }));
    for (const std::string& path : receiver.files) {
        EXPECT_EQ(path, tmp / "b");
    }

    watcher.stopWatching("");
    receiver.files.clear();
    writeText(tmp / "b", "again");
    writeText(tmp / "dir/new", "n");
    processEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(receiver.files.empty());
    EXPECT_TRUE(receiver.dirs.empty());
}
