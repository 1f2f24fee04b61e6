#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <QtGlobal>

#include "marigoldprocess.h"

using namespace mg::app::test;

TEST(ProgramTests, VersionQueriesNeedNoDisplay)
{
    UserFolders folders;
    // Without MG_QT_QPA_PLATFORM the program asks for xcb, which cannot start here: the answers come first.
    const std::map<std::string, std::optional<std::string>> noDisplay
        = { { "MG_QT_QPA_PLATFORM", std::nullopt }, { "QT_QPA_PLATFORM", std::nullopt } };
    struct Case
    {
        std::vector<std::string> args;
        std::string out;
    };
    const std::string longVersion
        = std::string("Marigold4 " MG_VERSION "\nBuild: 263060742\nQt: ") + qVersion() + " (built against " QT_VERSION_STR ")\n";
    const std::vector<Case> cases = {
        { { "--version" }, "Marigold4 " MG_VERSION "\n" },
        { { "-v" }, "Marigold4 " MG_VERSION "\n" },
        { { "--long-version" }, longVersion },
        // Both: only the short one.
        { { "--long-version", "--version" }, "Marigold4 " MG_VERSION "\n" },
    };
    for (const Case& c : cases) {
        std::string out;
        const ExitStatus status = runMarigold(folders, c.args, noDisplay, &out);
        EXPECT_TRUE(status.exited) << c.args.front();
        EXPECT_EQ(status.code, 0) << c.args.front();
        EXPECT_EQ(out, c.out) << c.args.front();
    }
}

TEST(ProgramTests, HelpAndCommandLineErrors)
{
    UserFolders folders;
    // On its own: no running instance would take these over anyway, but nothing may depend on it. And in a
    // terminal without a display: help and errors must not need one.
    const std::map<std::string, std::optional<std::string>> alone
        = { { "MG_ALLOW_MULTIPLE_PROCESSES", "1" }, { "DISPLAY", std::nullopt }, { "WAYLAND_DISPLAY", std::nullopt },
              { "QT_QPA_PLATFORM", std::nullopt }, { "MG_QT_QPA_PLATFORM", std::nullopt } };

    std::string out;
    std::string err;
    ExitStatus status = runMarigold(folders, { "--help" }, alone, &out, &err);
    EXPECT_TRUE(status.exited) << err;
    EXPECT_EQ(status.code, 0) << err;
    EXPECT_NE(out.find("--register-audio-plugin <path>"), std::string::npos) << out;
    EXPECT_NE(out.find("The files to open"), std::string::npos) << out;
    for (const char* hidden : { "--import-media-file", "--remove-media-after-import", "--project-display-name-override",
             "--crash-dumps-dir", "--crash-server-url" }) {
        EXPECT_EQ(out.find(hidden), std::string::npos) << hidden;
    }

    status = runMarigold(folders, { "--no-such-option" }, alone, &out, &err);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    EXPECT_NE(err.find("Unknown option 'no-such-option'"), std::string::npos) << err;

    status = runMarigold(folders, { "--session-type" }, alone, &out, &err);
    EXPECT_EQ(status.code, 1);
    EXPECT_NE(err.find("Missing value after '--session-type'"), std::string::npos) << err;

    status = runMarigold(folders, { "-h", "--no-such-option" }, alone, &out, &err);
    EXPECT_EQ(status.code, 1) << "an error wins over the help";
    status = runMarigold(folders, { "--help-all" }, alone, &out, &err);
    EXPECT_EQ(status.code, 0) << err;
    EXPECT_NE(out.find("--register-audio-plugin <path>"), std::string::npos) << out;
}

TEST(ProgramTests, GuiRunsTheModulePhasesAndQuitsCleanly)
{
    UserFolders folders;
    MarigoldProcess marigold(folders, { "--session-type", "start-with-new" });

    // The start-up scenario runs only once the main window has loaded.
    ASSERT_TRUE(marigold.waitForOutput("not a registered action: file-new")) << marigold.out() << marigold.err();

    const std::optional<ExitStatus> status = marigold.terminate();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);

    const std::string log = logText(folders, "Marigold_");
    const std::vector<std::string> inOrder = {
        "=== Started Marigold " MG_VERSION ", build: 263060742 ===",
        "success start crash handler",
        "single-instance listener bound: Marigold4",
        "Creating new context with id: 1",
        "not a registered action: file-new",
        "Goodbye!! code: 0",
    };
    size_t at = 0;
    for (const std::string& line : inOrder) {
        const size_t found = find(log, line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
}

TEST(ProgramTests, FactorySettingsStartFromAnEmptyStore)
{
    UserFolders folders;
    const std::string settingsDir = folders.configHome() + "/Marigold";
    const std::string settingsFile = settingsDir + "/Marigold4.ini";
    const std::string marker = folders.appDataDir() + "/marker.txt";

    auto prepare = [&]() {
        std::filesystem::create_directories(settingsDir);
        std::filesystem::create_directories(folders.appDataDir());
        std::ofstream(settingsFile) << "[General]\nsome%20key=42\n";
        std::ofstream(marker) << "user data";
    };
    const std::map<std::string, std::optional<std::string>> alone = { { "MG_ALLOW_MULTIPLE_PROCESSES", "" } };

    prepare();
    {
        MarigoldProcess marigold(folders, {}, alone);
        ASSERT_TRUE(marigold.waitForOutput("Creating new context")) << marigold.out();
        ASSERT_TRUE(marigold.terminate());
    }
    EXPECT_TRUE(fileExists(marker));
    EXPECT_NE(readFile(settingsFile).find("some%20key"), std::string::npos);

    prepare();
    {
        MarigoldProcess marigold(folders, { "-F" }, alone);
        ASSERT_TRUE(marigold.waitForOutput("Creating new context")) << marigold.out();
        ASSERT_TRUE(marigold.terminate());
    }
    EXPECT_FALSE(fileExists(marker));
    EXPECT_EQ(readFile(settingsFile).find("some%20key"), std::string::npos);
    // Reset before logging started: this run's log is in the re-created folder.
    EXPECT_NE(logText(folders, "Marigold_").find("=== Started"), std::string::npos);
}

TEST(ProgramTests, FatalSignalLeavesACrashReport)
{
    UserFolders folders;
    MarigoldProcess marigold(folders, {});
    ASSERT_TRUE(marigold.waitForOutput("success start crash handler")) << marigold.out();

    marigold.signal(SIGSEGV);
    const std::optional<ExitStatus> status = marigold.wait();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, SIGSEGV);

    const std::vector<std::string> reports = filesIn(folders.logsDir() + "/dumps", "crash-");
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = readFile(reports.front());
    EXPECT_NE(report.find("signal: 11 SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("application: Marigold4 " MG_VERSION), std::string::npos) << report;
}
