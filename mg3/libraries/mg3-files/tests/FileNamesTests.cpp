#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <wx/filefn.h>

#include "FailingSaveCalls.h"
#include "FileNames.h"
#include "IniSettings.h"
#include "WxPrinters.h"

namespace fs = std::filesystem;
using testsupport::TempFolder;

namespace {
wxArrayString Strings(std::initializer_list<const char*> list)
{
    wxArrayString result;
    for (auto item : list)
        result.push_back(item);
    return result;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

std::vector<std::string> FolderContents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(FileNames, MakeUniqueInListIgnoresCase)
{
    auto names = Strings({ "take.wav", "TAKE-2.wav" });
    wxFileName name("/rec/take.wav");
    StandardDirs::MakeUniqueInList(names, name);
    EXPECT_EQ(name.GetFullName(), "take-3.wav");
    EXPECT_EQ(name.GetPath(), "/rec");
    EXPECT_EQ(names.back(), "take-3.wav");

    wxFileName fresh("other.wav");
    StandardDirs::MakeUniqueInList(names, fresh);
    EXPECT_EQ(fresh.GetFullName(), "other.wav");
    EXPECT_EQ(names.size(), 4u) << "unchanged names are listed too";
}

TEST(FileNames, TimestampNamesCountUp)
{
    const auto first = StandardDirs::UniqueTimestampName("New Project", StandardDirs::UnsavedExtension);
    const auto second = StandardDirs::UniqueTimestampName("New Project", StandardDirs::UnsavedExtension);
    const std::regex shape(R"(New Project \d{4}-\d\d-\d\d \d\d-\d\d-\d\d N-(\d+)\.mgp4unsaved)");
    std::smatch a, b;
    const auto firstText = first.utf8_string(), secondText = second.utf8_string();
    ASSERT_TRUE(std::regex_match(firstText, a, shape)) << firstText;
    ASSERT_TRUE(std::regex_match(secondText, b, shape)) << secondText;
    EXPECT_EQ(std::stoi(b[1]), std::stoi(a[1]) + 1);
}

TEST(FileNames, Wildcards)
{
    struct GlobCase
    {
        wxArrayString extensions;
        const char* globs;
    };
    for (const auto& c : { GlobCase { Strings({ "txt" }), "*.txt" }, GlobCase { Strings({ "so*" }), "*.so*" },
             GlobCase { Strings({ "xml", "XML" }), "*.xml;*.XML" }, GlobCase { Strings({ "" }), "*" },
             GlobCase { Strings({ "tar.gz" }), "tar.gz" } })
        EXPECT_EQ(StandardDirs::GlobList(c.extensions), c.globs);

    using StandardDirs::DialogWildcard;
    using StandardDirs::FileTypeFilter;
    EXPECT_EQ(DialogWildcard({}), "");
    EXPECT_EQ(DialogWildcard({ StandardDirs::AllFilesType, StandardDirs::TextFilesType }),
        "All files|*|Text files (*.txt)|*.txt");
    EXPECT_EQ(DialogWildcard({ FileTypeFilter { {}, Strings({ "wav", "aiff" }) } }), "*.wav;*.aiff");
    EXPECT_EQ(DialogWildcard({ FileTypeFilter { {}, Strings({ "txt", "csv" }) }, StandardDirs::XmlFilesType,
                  FileTypeFilter { TranslatableString("files", "Nothing"), {} } }),
        "txt, csv files|*.txt;*.csv|XML files (*.xml;*.XML)|*.xml;*.XML")
        << "a type without extensions is skipped";
}

TEST(FileNames, PathListsNormaliseAndSkipDuplicates)
{
    const wxString cwd = wxGetCwd();
    FilePaths list;
    StandardDirs::AddPathsFromList("/a::/b", list);
    EXPECT_EQ(list, Strings({ "/a", cwd.utf8_str().data(), "/b" }));

    list.clear();
    StandardDirs::AddPathsFromList("/a:", list);
    EXPECT_EQ(list, Strings({ "/a" }));

    list = Strings({ "/x/z" });
    StandardDirs::AddUniquePath("/x/./y/../z", list);
    EXPECT_EQ(list.size(), 1u);
    StandardDirs::AddUniquePath("~/notes", list);
    EXPECT_EQ(list.back(), wxFileName::GetHomeDir() + "/notes");

    list = Strings({ "/a/b", "/a/b/", "/a/c/../b", "/a/d" });
    StandardDirs::RemoveDuplicateDirectories(list);
    EXPECT_EQ(list, Strings({ "/a/b", "/a/d" }));
}

TEST(FileNames, SamePathAndShortenedPath)
{
    TempFolder folder;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "link");
    EXPECT_TRUE(StandardDirs::SamePath(folder / "real", folder / "link"));
    EXPECT_FALSE(StandardDirs::SamePath("/no/such/one", "/no/such/two"));
    EXPECT_TRUE(StandardDirs::SamePath("/no/such/one", "/no/such/one"));

    FilePaths list = Strings({ (folder / "real").c_str(), (folder / "link").c_str() });
    StandardDirs::RemoveDuplicateDirectories(list);
    EXPECT_EQ(list.size(), 1u) << "a link to a listed folder is a duplicate";

    struct Case
    {
        const char* path;
        const char* shortened;
    };
    for (const auto& c : { Case { "/a/file.txt", "/a/" },
             Case { "/home/u/projects/deep/song.mgp3", "/home/u/projects/" }, Case { "/a/b/c/file", "/a/b/c/" } })
        EXPECT_EQ(StandardDirs::ShortenedPath(wxFileName(c.path)), c.shortened);

    EXPECT_LT(StandardDirs::CompareNoCase("apple", "Banana"), 0);
    EXPECT_EQ(StandardDirs::CompareNoCase("ABC", "abc"), 0);
}

TEST(FileNames, FindFilesInPathsAppendsInFolderOrder)
{
    TempFolder folder;
    fs::create_directories(folder / "one");
    fs::create_directories(folder / "two");
    WriteFile(folder / "one/a.txt", "");
    WriteFile(folder / "one/b.dat", "");
    WriteFile(folder / "two/c.txt", "");

    FilePaths results = Strings({ "kept" });
    StandardDirs::FindFilesInPaths("*.txt",
        Strings({ (folder / "two").c_str(), (folder / "missing").c_str(), (folder / "one").c_str() }), results);
    EXPECT_EQ(results, Strings({ "kept", (folder / "two/c.txt").c_str(), (folder / "one/a.txt").c_str() }));

    StandardDirs::FindFilesInPaths("", Strings({ (folder / "one").c_str() }), results);
    EXPECT_EQ(results.size(), 3u);
}

TEST(FileNames, CopyFileCopiesAndRespectsOverwrite)
{
    TempFolder folder;
    WriteFile(folder / "source", "new contents");
    WriteFile(folder / "existing", "old");

    EXPECT_TRUE(StandardDirs::CopyFile(folder / "source", folder / "copy"));
    EXPECT_EQ(ReadAll(folder / "copy"), "new contents");

    EXPECT_FALSE(StandardDirs::CopyFile(folder / "source", folder / "existing", false));
    EXPECT_EQ(ReadAll(folder / "existing"), "old");
    EXPECT_TRUE(StandardDirs::CopyFile(folder / "source", folder / "existing", true));
    EXPECT_EQ(ReadAll(folder / "existing"), "new contents");

    EXPECT_FALSE(StandardDirs::CopyFile(folder / "no-source", folder / "never"));
    EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string> { "copy", "existing", "source" }))
        << "no target and no temporary file is left behind";
}

// Copies in a child process whose file size limit stands in for a full disk.
TEST(FileNames, CopyFileOnAFullDiskNeverDamagesTheTarget)
{
    TempFolder folder;
    const std::string big(64 * 1024, 'x');
    WriteFile(folder / "source", big);
    WriteFile(folder / "existing", "precious");

    const auto copyWithLimit = [&](const std::string& target) {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit { 4096, 4096 };
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(StandardDirs::CopyFile(folder / "source", target) ? 1 : 0);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return status;
    };
    EXPECT_EQ(copyWithLimit(folder / "existing"), 0) << "the copy reports failure";
    EXPECT_EQ(ReadAll(folder / "existing"), "precious");
    EXPECT_EQ(copyWithLimit(folder / "fresh"), 0);
    EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string> { "existing", "source" }));
}

// Each step of the replacement failing in turn: until the rename the target is as it was, and no
// temporary file is left behind.
TEST(FileNames, CopyFileFailingToSyncOrRenameKeepsTheTarget)
{
    using Step = testsupport::FailingSaveCalls::Step;
    struct Case
    {
        const char* name;
        Step step;
        const char* left;
    };
    const Case cases[] = {
        { "file sync", Step::FileSync, "precious" },
        { "rename", Step::Rename, "precious" },
        // The copy is in place, but it may not outlast a power cut: not reported as done.
        { "folder sync", Step::FolderSync, "new contents" },
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteFile(folder / "source", "new contents");
        WriteFile(folder / "existing", "precious");
        testsupport::FailingSaveCalls failing(c.step);
        EXPECT_FALSE(StandardDirs::CopyFile(folder / "source", folder / "existing")) << c.name;
        EXPECT_EQ(ReadAll(folder / "existing"), c.left) << c.name;
        EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string> { "existing", "source" })) << c.name;
    }

    TempFolder folder;
    WriteFile(folder / "source", "new contents");
    testsupport::FailingSaveCalls counting(Step::None);
    EXPECT_TRUE(StandardDirs::CopyFile(folder / "source", folder / "copy"));
    EXPECT_EQ(counting.Syncs(), 2) << "the copy and its folder";
}

TEST(FileNames, HardLinks)
{
    TempFolder folder;
    WriteFile(folder / "file", "data");
    EXPECT_TRUE(StandardDirs::HardLinkFile(folder / "file", folder / "link"));
    EXPECT_EQ(fs::hard_link_count(folder / "file"), 2u);
    EXPECT_FALSE(StandardDirs::HardLinkFile(folder / "file", folder / "link")) << "the link exists already";
}
