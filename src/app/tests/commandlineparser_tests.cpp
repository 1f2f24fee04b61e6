#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QDir>
#include <QUrl>

#include "brio/logger/log.h"
#include "brio/logger/logdest.h"
#include "brio/logger/logger.h"

#include "app/commandlineparser.h"

using namespace mg::app;
using loom::IApplication;

namespace {
// Parses a command line as main does (the program path first); the log lines written meanwhile are kept.
struct Parsed
{
    std::shared_ptr<MarigoldCmdOptions> options;
    std::string log;
};

Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "/usr/bin/marigold");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    auto* dest = new brio::logger::MemLogDest(brio::logger::LogLayout("${type} | ${tag} | ${message}"));
    brio::logger::loggerInstance()->addDest(dest);

    CommandLineParser parser;
    parser.init();
    parser.parse(static_cast<int>(args.size()), argv.data());

    Parsed parsed { parser.options(), dest->content() };
    brio::logger::loggerInstance()->removeDest(dest);
    delete dest;
    return parsed;
}

std::vector<std::string> media(std::initializer_list<const char*> files)
{
    return std::vector<std::string>(files.begin(), files.end());
}
} // namespace

TEST(CommandLineParserTests, DefaultsWithoutArguments)
{
    const auto o = parse({}).options;
    EXPECT_EQ(o->runMode, IApplication::RunMode::GuiApp);
    EXPECT_FALSE(o->loggerLevel);
    EXPECT_FALSE(o->physicalDotsPerInch);
    EXPECT_FALSE(o->useFactorySettings);
    EXPECT_FALSE(o->showVersion || o->showLongVersion || o->memoryLeakReport || o->removeMediaAfterImport);
    EXPECT_FALSE(o->sessionType || o->startupProjectUrl || o->projectDisplayNameOverride || o->startupUrl);
    EXPECT_TRUE(o->importMediaFiles.empty());
    EXPECT_FALSE(o->crashReport);
    EXPECT_TRUE(o->audioPluginPath.empty() && o->audioPluginResultPath.empty());
    EXPECT_FALSE(o->pluginRegistrationSelfTest);
}

TEST(CommandLineParserTests, FlagsAndValues)
{
    const auto o = parse({ "-d", "-F", "--memory-leak-report", "--session-type", "start-with-new", "-u",
                             "marigold://open?id=1", "--project-display-name-override", "My Song", "--version",
                             "--long-version", "--remove-media-after-import", "-D", "96" })
                       .options;
    ASSERT_TRUE(o->loggerLevel);
    EXPECT_EQ(*o->loggerLevel, brio::logger::Debug);
    EXPECT_EQ(o->useFactorySettings, std::optional<bool>(true));
    EXPECT_TRUE(o->memoryLeakReport);
    EXPECT_EQ(o->sessionType, std::optional<std::string>("start-with-new"));
    EXPECT_EQ(o->startupUrl, std::optional<QString>("marigold://open?id=1"));
    EXPECT_EQ(o->projectDisplayNameOverride, std::optional<QString>("My Song"));
    EXPECT_TRUE(o->showVersion);
    EXPECT_TRUE(o->showLongVersion);
    EXPECT_TRUE(o->removeMediaAfterImport);
    EXPECT_EQ(o->physicalDotsPerInch, std::optional<double>(96.0));
}

TEST(CommandLineParserTests, BadResolutionIsLoggedAndIgnored)
{
    const Parsed p = parse({ "-D", "abc" });
    EXPECT_FALSE(p.options->physicalDotsPerInch);
    EXPECT_NE(p.log.find("ERROR | CommandLineParser::parse | Option: -D not recognized DPI value: \"abc\" "),
        std::string::npos)
        << p.log;
}

TEST(CommandLineParserTests, UnknownOptionsAndMissingValuesLeaveTheRecordAlone)
{
    const Parsed p = parse({ "--no-such-option", "song.ogg", "--session-type" });
    EXPECT_EQ(p.options->runMode, IApplication::RunMode::GuiApp);
    EXPECT_FALSE(p.options->sessionType);
    EXPECT_EQ(p.log.find("ERROR"), std::string::npos) << p.log;

    EXPECT_EQ(parse({ "--register-audio-plugin" }).options->runMode, IApplication::RunMode::GuiApp);
    // Given, though empty: the registration runs and fails on the empty path.
    const auto empty = parse({ "--register-audio-plugin=" }).options;
    EXPECT_EQ(empty->runMode, IApplication::RunMode::AudioPluginRegistration);
    EXPECT_EQ(empty->audioPluginPath, "");
}

TEST(CommandLineParserTests, CrashReportOptions)
{
    {
        const Parsed p = parse({ "--crash-server-url", "https://crash.example/upload" });
        EXPECT_FALSE(p.options->crashReport);
        EXPECT_NE(p.log.find("--crash-server-url without --crash-dumps-dir, crash reporting is left unconfigured"),
            std::string::npos)
            << p.log;
    }
    {
        const auto o = parse({ "--crash-dumps-dir", "/var/dumps" }).options;
        ASSERT_TRUE(o->crashReport);
        EXPECT_EQ(o->crashReport->dumpsDir, "/var/dumps");
        EXPECT_TRUE(o->crashReport->serverUrl.isEmpty());
    }
    {
        const auto o
            = parse({ "--crash-dumps-dir", "/var/dumps", "--crash-server-url", "https://c.example/u" }).options;
        ASSERT_TRUE(o->crashReport);
        EXPECT_EQ(o->crashReport->serverUrl, loom::String("https://c.example/u"));
    }
}

TEST(CommandLineParserTests, PluginRegistrationMode)
{
    {
        const auto o = parse({ "--register-audio-plugin", "/a/b/Plug.so", "song.mgp3", "x.wav" }).options;
        EXPECT_EQ(o->runMode, IApplication::RunMode::AudioPluginRegistration);
        EXPECT_EQ(o->audioPluginPath, "/a/b/Plug.so");
        EXPECT_EQ(o->audioPluginResultPath, "");
        EXPECT_FALSE(o->pluginRegistrationSelfTest);
        // Positional arguments mean nothing in this mode.
        EXPECT_FALSE(o->startupProjectUrl);
        EXPECT_TRUE(o->importMediaFiles.empty());
    }
    {
        const auto o = parse({ "--register-audio-plugin", "/p.so", "--register-audio-plugin-out", "/r.json" }).options;
        EXPECT_EQ(o->audioPluginResultPath, "/r.json");
    }
    {
        const auto o
            = parse({ "--plugin-registration-self-test", "--register-audio-plugin", "/p.so", "a.wav" }).options;
        EXPECT_EQ(o->runMode, IApplication::RunMode::AudioPluginRegistration);
        EXPECT_TRUE(o->pluginRegistrationSelfTest);
        EXPECT_TRUE(o->importMediaFiles.empty());
    }
}

TEST(CommandLineParserTests, PositionalArguments)
{
    const QString cwd = QDir::currentPath();
    struct Case
    {
        std::vector<std::string> args;
        std::optional<QUrl> project;
        std::vector<std::string> media;
    };
    const std::vector<Case> cases = {
        // A project wins over every media file, also those given before it and by option.
        { { "--import-media-file", "x.flac", "a.WAV", "/p/b.mgp3", "c.ogg" }, QUrl::fromLocalFile("/p/b.mgp3"), {} },
        // The suffix is compared lower-cased; the first project is kept.
        { { "/p/x.MGP3", "/p/y.mgp4" }, QUrl::fromLocalFile("/p/x.MGP3"), {} },
        { { "/p/z.mgp4unsaved" }, QUrl::fromLocalFile("/p/z.mgp4unsaved"), {} },
        // A dot in a folder name is no suffix.
        { { "/p/dir.mgp3/file" }, std::nullopt, media({ "/p/dir.mgp3/file" }) },
        // Media are stored as typed: relative paths and web addresses alike.
        { { "rel/a.wav", "https://host.example/b.mp3" }, std::nullopt,
            media({ "rel/a.wav", "https://host.example/b.mp3" }) },
        { { "marigold://project/42" }, QUrl("marigold://project/42"), {} },
        // A relative project becomes an absolute file URL.
        { { "rel/song.mgp3" }, QUrl::fromLocalFile(cwd + "/rel/song.mgp3"), {} },
        { { "--import-media-file", "1.wav", "--import-media-file", "2.wav", "3.wav" }, std::nullopt,
            media({ "1.wav", "2.wav", "3.wav" }) },
    };

    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) {
            label += a + " ";
        }
        const auto o = parse(c.args).options;
        EXPECT_EQ(o->startupProjectUrl, c.project) << label;
        EXPECT_EQ(o->importMediaFiles, c.media) << label;
    }
}
