#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/diagnostics/internal/crashhandler.h"

using namespace loom::diagnostics;
namespace fs = std::filesystem;

namespace {
class CrashHandlerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mg-crash-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }

    void TearDown() override { fs::remove_all(m_root); }

    // Runs `crash` in a child that started the handler with `options`; returns the child's wait status.
    template<typename Crash>
    int crashInChild(const CrashHandlerOptions& options, Crash crash)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (!CrashHandler::start(options)) {
                _exit(90);
            }
            crash();
            _exit(91);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::vector<std::string> reports(const std::string& dir) const
    {
        std::vector<std::string> texts;
        if (!fs::exists(dir)) {
            return texts;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path());
            std::stringstream ss;
            ss << in.rdbuf();
            texts.push_back(ss.str());
        }
        return texts;
    }

    std::string m_root;
};
} // namespace

TEST_F(CrashHandlerTests, ReportCarriesTheSignalAndTheAnnotations)
{
    CrashHandlerOptions options;
    options.dumpsDir = m_root + "/logs/dumps-plugin-validation";
    options.serverUrl = "https://crash.example/upload";
    options.annotations["sentry[tags][plugin-validation]"] = "Plug.so";

    struct Case
    {
        int sig;
        std::string text;
    };
    for (const Case& c : { Case { SIGSEGV, "signal: 11 SIGSEGV" }, Case { SIGABRT, "signal: 6 SIGABRT" },
             Case { SIGFPE, "signal: 8 SIGFPE" } }) {
        fs::remove_all(options.dumpsDir);
        const int status = crashInChild(options, [&]() { raise(c.sig); });

        // The signal still ends the process as it would have without the handler.
        ASSERT_TRUE(WIFSIGNALED(status)) << c.text << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.sig);

        const std::vector<std::string> texts = reports(options.dumpsDir);
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_NE(texts[0].find(c.text + "\n"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("sentry[tags][plugin-validation]: Plug.so\n"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("server: https://crash.example/upload\n"), std::string::npos) << texts[0];
    }
}

TEST_F(CrashHandlerTests, FaultingAccess)
{
    CrashHandlerOptions options;
    options.dumpsDir = m_root + "/dumps";
    const int status = crashInChild(options, []() {
        // An address in the never-mapped first page.
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::vector<std::string> texts = reports(options.dumpsDir);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("address: 0x10\n"), std::string::npos) << texts[0];
}

TEST_F(CrashHandlerTests, WithoutForwardingNoCoreDumpIsLeft)
{
    struct rlimit hard
    {
    };
    getrlimit(RLIMIT_CORE, &hard);
    if (hard.rlim_max == 0) {
        GTEST_SKIP() << "core dumps are off for this process already";
    }
    for (const bool forward : { true, false }) {
        CrashHandlerOptions options;
        options.dumpsDir = m_root + "/dumps";
        options.forwardToSystem = forward;
        const pid_t pid = fork();
        if (pid == 0) {
            struct rlimit limit
            {
            };
            getrlimit(RLIMIT_CORE, &limit);
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_CORE, &limit);
            if (!CrashHandler::start(options)) {
                _exit(90);
            }
            getrlimit(RLIMIT_CORE, &limit);
            _exit(limit.rlim_cur == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), forward ? 1 : 0) << forward;
    }
}

TEST_F(CrashHandlerTests, UnusableDumpsFolderFailsToStart)
{
    const std::string file = m_root + "/a-file";
    std::ofstream(file) << "x";
    CrashHandlerOptions options;
    options.dumpsDir = file + "/dumps";
    EXPECT_FALSE(CrashHandler::start(options));
    options.dumpsDir.clear();
    EXPECT_FALSE(CrashHandler::start(options));
    EXPECT_FALSE(CrashHandler::isStarted());
}
