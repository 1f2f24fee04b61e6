#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "brio/logger/log.h"
#include "brio/logger/logdest.h"
#include "brio/logger/logger.h"

using namespace brio::logger;

namespace {
LogMsg message(Type type, LogColor color, std::string text)
{
    LogMsg msg(type, "tag", color);
    msg.message = std::move(text);
    return msg;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempDir
{
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brio-logger-XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }

private:
    std::string m_path;
};
} // namespace

TEST(Log_ConsoleDest, ColourPrefixesAndReset)
{
    ConsoleLogDest dest(LogLayout("${type}:${message}"));
    EXPECT_EQ(dest.name(), "ConsoleLogDest");

    struct Case
    {
        LogColor color;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        { LogColor::None, "\033[0m" },
        { LogColor::Black, "\033[1;30m" },
        { LogColor::Red, "\033[1;31m" },
        { LogColor::Green, "\033[1;32m" },
        { LogColor::Yellow, "\033[1;33m" },
        { LogColor::Blue, "\033[1;34m" },
        { LogColor::Magenta, "\033[1;35m" },
        { LogColor::Cyan, "\033[1;36m" },
        { LogColor::White, "\033[1;37m" },
        { static_cast<LogColor>(42), "\033[0m" },
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        dest.write(message(TypeWarn, c.color, "m"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.prefix + "WARN:m\033[0m\n");
    }
}

TEST(Log_FileDest, AppendsFlushedLines)
{
    TempDir dir;
    const std::string path = dir.file("marigold.log");
    {
        std::ofstream(path) << "earlier start\n";
    }

    FileLogDest dest(path, LogLayout(Logger::DefaultFileLayout));
    EXPECT_EQ(dest.name(), "FileLogDest");

    LogMsg msg = message(TypeInfo, LogColor::Green, "first");
    msg.datetime = { { 2, 1, 2025 }, { 7, 6, 5, 4 } };
    msg.thread = std::thread::id();
    dest.write(msg);

    // Readable while the destination is still open: each line is flushed.
    EXPECT_EQ(readAll(path),
        "earlier start\n2025-01-02T04:05:06.007 | INFO  | thread::id of a non-executing thread | "
        "tag             | first\n");
}

// The file must hold every line logged before the process dies, with no chance to flush anything at exit.
TEST(Log_FileDest, LinesSurviveAKilledProcess)
{
    TempDir dir;
    const std::string path = dir.file("crash.log");

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Logger* logger = loggerInstance();
        logger->clearDests();
        logger->addDest(new FileLogDest(path, LogLayout("${type}|${message}")));
        LOGI() << "first";
        LOGW() << std::string(20000, 'w');
        LOGE() << "last before the end";
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readAll(path), "INFO|first\nWARN|" + std::string(20000, 'w') + "\nERROR|last before the end\n");
}

TEST(Log_FileDest, FailedWriteLeavesErrnoAlone)
{
    FileLogDest full("/dev/full", LogLayout("${message}"));
    errno = EDOM;
    full.write(message(TypeInfo, LogColor::None, "nowhere to go"));
    EXPECT_EQ(errno, EDOM);
}

TEST(Log_FileDest, UnopenablePathIsReportedOnce)
{
    TempDir dir;
    const std::string path = dir.file("missing-folder/marigold.log");

    testing::internal::CaptureStderr();
    FileLogDest dest(path, LogLayout("${message}"));
    dest.write(message(TypeError, LogColor::Red, "lost"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed open log file: " + path + "\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Log_MemDest, KeepsEveryLineAndLayoutIsCopied)
{
    LogLayout layout("${type} ${message}");
    MemLogDest dest(layout);
    EXPECT_EQ(dest.name(), "MemLogDest");

    dest.write(message(TypeInfo, LogColor::None, "one"));
    dest.write(message(TypeDebug, LogColor::None, "two"));
    EXPECT_EQ(dest.content(), "INFO one\nDEBUG two\n");
    EXPECT_EQ(dest.layout().format(), "${type} ${message}");

    // An empty format still receives every message, as empty lines.
    MemLogDest empty(LogLayout(""));
    empty.write(message(TypeInfo, LogColor::None, "x"));
    EXPECT_EQ(empty.content(), "\n");
}
