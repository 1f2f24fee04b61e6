#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "IniSettings.h"
#include "PlatformPaths.h"
#include "StandardDirs.h"
#include "TempDirectory.h"
#include "WxPrinters.h"

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::InChildProcess;
using testsupport::RunChildTest;
using testsupport::TempFolder;

// The per-user folders and the search path are resolved once per process, so each scenario
// runs in a fresh child process of this binary with its own HOME and XDG variables.
#define CHILD_ONLY()                                                                                                   \
    if (!InChildProcess())                                                                                             \
    GTEST_SKIP() << "runs in a child process"

namespace {
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

ChildOptions HomeOnly(const TempFolder& home)
{
    ChildOptions options;
    options.environment = { { "HOME", home.Path() }, { "XDG_CACHE_HOME", "" }, { "XDG_CONFIG_HOME", "" },
        { "XDG_DATA_HOME", "" }, { "XDG_STATE_HOME", "" }, { "MARIGOLD_PATH", "" } };
    return options;
}
} // namespace

TEST(StandardDirsChild, XdgVariablesAndFallbacks)
{
    CHILD_ONLY();
    const std::string home = Env("HOME");
    const std::string config = Env("TEST_CONFIG");
    EXPECT_EQ(StandardDirs::ConfigDirectory(), config + "/marigold4");
    EXPECT_TRUE(fs::is_directory(config + "/marigold4"));
    EXPECT_EQ(StandardDirs::DataDirectory(), home + "/.local/share/marigold4") << "an empty variable falls back";
    EXPECT_EQ(StandardDirs::CacheDirectory(), home + "/.cache/marigold4");
    EXPECT_EQ(StandardDirs::StateDirectory(), home + "/.local/state/marigold4");

    setenv("XDG_CONFIG_HOME", "/elsewhere", 1);
    EXPECT_EQ(StandardDirs::ConfigDirectory(), config + "/marigold4") << "resolved once per process";

    EXPECT_EQ(StandardDirs::ConfigFile(), config + "/marigold4/marigold.cfg");
    EXPECT_EQ(StandardDirs::PluginRegistryFile(), config + "/marigold4/pluginregistry.cfg");
    EXPECT_EQ(StandardDirs::PluginSettingsFile(), config + "/marigold4/pluginsettings.cfg");
    EXPECT_EQ(StandardDirs::PluginsDirectory(), home + "/.local/share/marigold4/Plug-Ins");
    EXPECT_EQ(StandardDirs::MacrosDirectory(), home + "/.local/share/marigold4/Macros");
    EXPECT_EQ(StandardDirs::NoiseProfileFile(), home + "/.local/share/marigold4/NRP/noisegate.nrp");
    EXPECT_EQ(StandardDirs::ChainsDirectory(), home + "/.local/share/marigold4/Chains");
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/marigold4/Plug-Ins"));
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/marigold4/NRP"));
    EXPECT_FALSE(fs::exists(home + "/.local/share/marigold4/Chains")) << "the chains folder is not created";
}

TEST(StandardDirs, UserDirectoriesFollowXdgRules)
{
    TempFolder home;
    auto options = HomeOnly(home);
    options.environment.push_back({ "XDG_CONFIG_HOME", home / "cfg" });
    options.environment.push_back({ "TEST_CONFIG", home / "cfg" });
    EXPECT_EQ(RunChildTest("StandardDirsChild.XdgVariablesAndFallbacks", options), 0);
}

TEST(StandardDirsChild, LegacyFolderWins)
{
    CHILD_ONLY();
    const std::string legacy = Env("HOME") + "/.marigold-data";
    for (auto kind : { StandardDirs::UserDirectoryKind::Cache, StandardDirs::UserDirectoryKind::Config,
             StandardDirs::UserDirectoryKind::Data, StandardDirs::UserDirectoryKind::State })
        EXPECT_EQ(StandardDirs::UserDirectory(kind), legacy);
}

TEST(StandardDirs, LegacyFolderServesEveryKind)
{
    TempFolder home;
    fs::create_directory(home / ".marigold-data");
    auto options = HomeOnly(home);
    options.environment.push_back({ "XDG_CONFIG_HOME", home / "cfg" });
    EXPECT_EQ(RunChildTest("StandardDirsChild.LegacyFolderWins", options), 0);
}

TEST(StandardDirsChild, PortableFolderWins)
{
    CHILD_ONLY();
    const std::string portable = Env("TEST_PORTABLE");
    EXPECT_EQ(StandardDirs::ConfigDirectory(), portable);
    EXPECT_EQ(StandardDirs::CacheDirectory(), portable);
    EXPECT_FALSE(fs::exists(Env("HOME") + "/.config")) << "nothing is created";
}

TEST(StandardDirs, PortableSettingsBesideTheProgram)
{
    TempFolder install, home;
    const std::string program = install / "program";
    fs::copy_file("/proc/self/exe", program);
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directory(install / "Portable Settings");
    fs::create_directory(home / ".marigold-data"); // the portable folder comes first
    auto options = HomeOnly(home);
    options.executable = program;
    options.environment.push_back({ "TEST_PORTABLE", install / "Portable Settings" });
    EXPECT_EQ(RunChildTest("StandardDirsChild.PortableFolderWins", options), 0);
}

TEST(StandardDirsChild, SearchPathList)
{
    CHILD_ONLY();
    const std::string cwd = Env("TEST_CWD");
    const auto& list = StandardDirs::SearchPathList();
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], "/a");
    EXPECT_EQ(list[1], "/b");
    EXPECT_EQ(list[2], cwd + "/plugins") << "a relative entry is made absolute";
    EXPECT_EQ(list[3], PlatformPaths::ApplicationDirPath()) << "the program's folder follows";
    for (const auto& entry : list) {
        EXPECT_NE(entry, cwd) << "the current directory is never searched";
        EXPECT_FALSE(entry.StartsWith(cwd + "/locale"));
        EXPECT_FALSE(entry.empty());
    }
    EXPECT_NE(list.Index(Env("HOME") + "/.marigold-files"), wxNOT_FOUND);
    EXPECT_EQ(TempDirectory::DefaultTempDirectory(), Env("TMPDIR") + "/marigold-" + PlatformPaths::UserName())
        << "building the list sets the default temporary folder";

    FilePaths replaced;
    replaced.push_back("/only");
    StandardDirs::SetSearchPathList(replaced);
    EXPECT_EQ(StandardDirs::SearchPathList(), replaced);
}

TEST(StandardDirs, SearchPathListFromEnvironment)
{
    TempFolder home, cwd, tmp;
    auto options = HomeOnly(home);
    options.workingDirectory = cwd.Path();
    options.environment.push_back({ "MARIGOLD_PATH", " /a : :/b::/a:plugins" });
    options.environment.push_back({ "TEST_CWD", fs::canonical(cwd.Path()).string() });
    options.environment.push_back({ "TMPDIR", tmp.Path() });
    EXPECT_EQ(RunChildTest("StandardDirsChild.SearchPathList", options), 0);
}

TEST(StandardDirsChild, ExecutablePathThroughALink)
{
    CHILD_ONLY();
    EXPECT_EQ(StandardDirs::ExecutablePath(reinterpret_cast<const void*>(&Env)), Env("TEST_EXPECTED"));
}

TEST(StandardDirs, ExecutablePathUsesTheLinkName)
{
    TempFolder root;
    fs::create_directories(root / "lib/app");
    fs::create_directories(root / "bin");
    fs::copy_file("/proc/self/exe", root / "lib/app/app-bin");
    fs::permissions(root / "lib/app/app-bin", fs::perms::owner_all);
    fs::create_symlink("../lib/app/app-bin", root / "bin/app");
    ChildOptions options;
    options.executable = root / "bin/app";
    options.argv0 = root / "bin/app";
    options.environment.push_back({ "TEST_EXPECTED", root / "bin/app-bin" });
    EXPECT_EQ(RunChildTest("StandardDirsChild.ExecutablePathThroughALink", options), 0);

    EXPECT_EQ(StandardDirs::ExecutablePath(nullptr), "");
}

TEST(StandardDirs, InstallSideFolders)
{
    struct Case
    {
        const char* path;
        const char* result;
    };
    for (const auto& c : { Case { "/home/u/.local/share/Org/Marigold", "/home/u/.local/share/Org/marigold" },
             Case { "/home/u/MarigoldFiles", "/home/u/MarigoldFiles" },
             Case { "/opt/Marigold/bin", "/opt/Marigold/bin" } })
        EXPECT_EQ(StandardDirs::LowercaseTrailingProductName(c.path), c.result);

    const wxString base = wxFileName(wxString::FromUTF8(PlatformPaths::ApplicationDirPath())).GetPath();
    EXPECT_EQ(StandardDirs::InstallBaseDirectory(), base);
    EXPECT_EQ(StandardDirs::ModulesDirectory(), base + "/modules/");
    EXPECT_TRUE(StandardDirs::HelpManualDirectory().EndsWith("/help/manual/"));
    EXPECT_FALSE(StandardDirs::AppDataDirectory().EndsWith("/"));
}

TEST(PlatformPaths, TextHelpers)
{
    EXPECT_EQ(PlatformPaths::SplitPathList(" /a : :/b::"), (std::vector<std::string> { "/a", "/b" }));
    EXPECT_EQ(PlatformPaths::ParentPath("/usr/bin"), "/usr");
    EXPECT_EQ(PlatformPaths::ParentPath("file"), ".");
    EXPECT_EQ(PlatformPaths::AbsolutePath(""), "");
    EXPECT_EQ(PlatformPaths::AbsolutePath("/a//b/./c/../d"), "/a/b/d");
    EXPECT_FALSE(PlatformPaths::ModulePath().empty());
    EXPECT_FALSE(PlatformPaths::UserName().empty());

    TempFolder folder;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "link");
    const auto canonical = fs::canonical(folder / "real").wstring();
    EXPECT_EQ(PlatformPaths::CanonicalPath(fs::path(folder / "link").wstring()), canonical);
    EXPECT_EQ(PlatformPaths::CanonicalPath(L"/no/such/file"), L"/no/such/file");
    EXPECT_TRUE(PlatformPaths::MakePath(folder / "x/y/z"));
    EXPECT_TRUE(PlatformPaths::DirectoryExists(folder / "x/y/z"));
}

TEST(DirectoryPreferences, DefaultLastUsedAndDocuments)
{
    testsupport::InstalledIniSettings prefs;
    using StandardDirs::DirectoryOperation;
    using StandardDirs::DirectoryPathKind;
    EXPECT_EQ(StandardDirs::DirectoryPreferencePath(DirectoryOperation::Open, DirectoryPathKind::Default),
        "/Directories/Open/Default");
    EXPECT_EQ(StandardDirs::DirectoryPreferencePath(DirectoryOperation::Presets, DirectoryPathKind::LastUsed),
        "/Presets/Path/LastUsed");
    EXPECT_EQ(StandardDirs::DirectoryPreferencePath(DirectoryOperation::None, DirectoryPathKind::Default), "");
    EXPECT_EQ(StandardDirs::DirectoryPreferencePath(static_cast<DirectoryOperation>(42), DirectoryPathKind::None), "");

    const wxString documents = wxFileName::GetHomeDir() + "/Documents";
    EXPECT_EQ(StandardDirs::DefaultDirectoryFor(DirectoryOperation::Import), documents);

    prefs.Store().Write("/Directories/Export/Default", wxString("/music/out"));
    prefs.Store().Write("/Directories/Export/LastUsed", wxString("/music/last"));
    EXPECT_EQ(StandardDirs::DefaultDirectoryFor(DirectoryOperation::Export), "/music/out");
    prefs.Store().Write("/Directories/Export/Default", wxString());
    EXPECT_EQ(StandardDirs::DefaultDirectoryFor(DirectoryOperation::Export), "/music/last");

    const int flushes = prefs.Store().flushCount;
    StandardDirs::RememberDirectoryFor(DirectoryOperation::Save, "/a/b");
    EXPECT_EQ(prefs.ReadFromDisk("/Directories/Save/LastUsed"), "/a/b");
    EXPECT_EQ(prefs.Store().flushCount, flushes + 1);
    StandardDirs::RememberDirectoryFor(DirectoryOperation::Temp, "/t");
    EXPECT_EQ(prefs.ReadFromDisk("/Directories/TempDir"), "/t");
    const int writes = prefs.Store().writeCount;
    StandardDirs::RememberDirectoryFor(DirectoryOperation::Open, "");
    StandardDirs::RememberDirectoryFor(DirectoryOperation::None, "/x");
    EXPECT_EQ(prefs.Store().writeCount, writes);
    EXPECT_EQ(StandardDirs::DefaultDirectoryFor(DirectoryOperation::None), "");

    prefs.Store().Write("/Custom/Docs", wxString("/x"));
    EXPECT_EQ(StandardDirs::DocumentsDirectory("/Custom/Docs").GetPath(), "/x");
}
