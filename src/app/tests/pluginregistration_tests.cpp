#include <gtest/gtest.h>

#include <QDate>

#include "marigoldprocess.h"

using namespace mg::app::test;

namespace {
std::string registrationLog(const UserFolders& folders)
{
    const std::string name
        = "audiopluginregistration_" + QDate::currentDate().toString("yyMMdd").toStdString() + ".log";
    return readFile(folders.logsDir() + "/" + name);
}

// The log lines of the last run only: runs of one day share one file.
std::string lastRun(const std::string& log)
{
    const size_t start = log.rfind("=== Started");
    return start == std::string::npos ? std::string() : log.substr(start);
}
} // namespace

TEST(PluginRegistrationTests, SelfTest)
{
    UserFolders folders;
    const std::string resultFile = folders.root() + "/result.json";

    // With --register-audio-plugin as well only the self-test runs, and nothing is written.
    for (const std::vector<std::string>& args : { std::vector<std::string> { "--plugin-registration-self-test" },
             std::vector<std::string> { "--plugin-registration-self-test", "--register-audio-plugin", "/p/Plug.so",
                 "--register-audio-plugin-out", resultFile } }) {
        std::string out;
        const ExitStatus status = runMarigold(folders, args, {}, &out);
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.code, 0) << args.size();

        const std::string log = lastRun(registrationLog(folders));
        const size_t first = find(log,
            "INFO  | main_thread     | PluginRegistrationApp | PluginRegistrationApp self-test: "
            "initialization successful");
        const size_t second = find(log, "PluginRegistrationApp self-test: all checks passed");
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_NE(second, std::string::npos) << log;
        EXPECT_LT(first, second);
        EXPECT_NE(log.find("Goodbye!! code: 0"), std::string::npos) << log;
        EXPECT_FALSE(fileExists(resultFile));
        // Head-less: the log goes to the file only.
        EXPECT_EQ(out.find("self-test"), std::string::npos);
    }
}

TEST(PluginRegistrationTests, FailedValidationEndsWithItsCode)
{
    UserFolders folders;
    struct Case
    {
        std::string pluginPath;
        int exitCode;
        std::string errorLine;
    };
    const std::vector<Case> cases = {
        // Code 351 does not fit an exit status: it is reported as 255, never as 95 or as success.
        { "/nonexistent/dir/Plug.so", 255,
            "ERROR | main_thread     | PluginRegistrationApp | [351] no plugin metadata reader accepts "
            "/nonexistent/dir/Plug.so" },
        { "", 1, "ERROR | main_thread     | PluginRegistrationApp | [1] " },
    };
    for (const Case& c : cases) {
        const std::string resultFile = folders.root() + "/result.json";
        const ExitStatus status = runMarigold(
            folders, { "--register-audio-plugin=" + c.pluginPath, "--register-audio-plugin-out", resultFile });
        EXPECT_TRUE(status.exited) << c.pluginPath;
        EXPECT_EQ(status.code, c.exitCode) << c.pluginPath;

        const std::string log = lastRun(registrationLog(folders));
        EXPECT_NE(log.find(c.errorLine), std::string::npos) << log;
        EXPECT_NE(log.find("Goodbye!! code: " + std::to_string(c.exitCode)), std::string::npos) << log;
        EXPECT_FALSE(fileExists(resultFile));
        EXPECT_TRUE(filesIn(folders.logsDir() + "/dumps", "crash-").empty());
    }
}

TEST(PluginRegistrationTests, CrashReportSettingsOfTheChild)
{
    UserFolders folders;
    const std::string dumps = folders.root() + "/dumps-plugin-validation";
    struct Case
    {
        std::vector<std::string> args;
        std::string dumpsDir;
        std::string tag; // empty: none
    };
    const std::vector<Case> cases = {
        { { "--register-audio-plugin", "/a/b/Plug.so", "--crash-dumps-dir", dumps, "--crash-server-url",
              "https://crash.example/u" },
            dumps, "Plug.so" },
        { { "--register-audio-plugin", "Plug.vst3", "--crash-dumps-dir", dumps }, dumps, "Plug.vst3" },
        // A server without a folder sets nothing up.
        { { "--register-audio-plugin", "/a/b/Plug.so", "--crash-server-url", "https://crash.example/u" },
            folders.logsDir() + "/dumps", "" },
        { { "--plugin-registration-self-test", "--crash-dumps-dir", dumps }, dumps, "" },
    };
    for (const Case& c : cases) {
        runMarigold(folders, c.args);
        const std::string log = lastRun(registrationLog(folders));
        EXPECT_NE(log.find("success start crash handler"), std::string::npos) << log;
        EXPECT_NE(log.find("crash reports go to " + c.dumpsDir + "\n"), std::string::npos) << log;
        if (c.tag.empty()) {
            EXPECT_EQ(log.find("crash annotation"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("crash annotation sentry[tags][plugin-validation]: " + c.tag + "\n"), std::string::npos)
                << log;
        }
    }
}

// The registration mode never hands off: it runs next to a GUI instance.
TEST(PluginRegistrationTests, RunsBesideARunningInstance)
{
    UserFolders folders;
    MarigoldProcess gui(folders, {});
    ASSERT_TRUE(gui.waitForOutput("single-instance listener bound")) << gui.out();

    std::string out;
    const ExitStatus status = runMarigold(folders, { "--plugin-registration-self-test" }, {}, &out);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(out.find("existing Marigold instance activated"), std::string::npos);
    EXPECT_NE(registrationLog(folders).find("all checks passed"), std::string::npos);
    EXPECT_EQ(gui.out().find("second instance handed off"), std::string::npos);
    EXPECT_EQ(gui.terminate()->code, 0);
}
