#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "BasicUI.h"
#include "ChildProcess.h"
#include "IniSettings.h"
#include "Prefs.h"
#include "RecordingBasicUI.h"
#include "StandardDirs.h"
#include "TempDirectory.h"
#include "WxPrinters.h"

namespace fs = std::filesystem;
using testsupport::TempFolder;

namespace {
// Each test sets its own default folder; the chosen folder is forgotten between tests.
class TempDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TempDirectory::ResetTempDirectoryPath();
        TempDirectory::SetDefaultTempDirectory(mRoot / "marigold-user");
    }
    void TearDown() override { TempDirectory::ResetTempDirectoryPath(); }

    std::string DefaultFolder() const { return mRoot / "marigold-user"; }

    TempFolder mRoot;
    testsupport::RecordingBasicUI mUi;
};

unsigned Mode(const std::string& path)
{
    struct stat status
    {
    };
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}
} // namespace

TEST_F(TempDirectoryTest, UnsetPreferenceFallsBackToAnOwnerOnlyDefault)
{
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), DefaultFolder()) << "without a store";
    testsupport::InstalledIniSettings prefs;
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), DefaultFolder()) << "with the preference unset";
    EXPECT_TRUE(fs::is_directory(DefaultFolder()));
    EXPECT_EQ(Mode(DefaultFolder()), 0700u);
    EXPECT_TRUE(mUi.errorDialogs.empty());
}

TEST_F(TempDirectoryTest, ChosenFolderIsReadOnceAndCreated)
{
    testsupport::InstalledIniSettings prefs;
    const std::string chosen = mRoot / "chosen/tmp";
    prefs.Store().Write("/Directories/TempDir", wxString(chosen));
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));

    prefs.Store().Write("/Directories/TempDir", wxString(mRoot / "other"));
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), chosen) << "kept until reset";
    TempDirectory::ResetTempDirectoryPath();
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), mRoot / "other");
}

TEST_F(TempDirectoryTest, DefaultFolderThatIsALinkIsRefused)
{
    fs::create_directory(mRoot / "attacker");
    fs::create_directory_symlink(mRoot / "attacker", DefaultFolder());
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), "");
    EXPECT_TRUE(fs::is_empty(mRoot / "attacker"));
}

TEST_F(TempDirectoryTest, DefaultFolderOfAnotherUserIsRefused)
{
    fs::create_directory(DefaultFolder());
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the folder to another user";
    ASSERT_EQ(chown(DefaultFolder().c_str(), 65534, 65534), 0);
    EXPECT_EQ(TempDirectory::TempDirectoryPath(), "");
}

TEST_F(TempDirectoryTest, UnsavedProjectNamesFollowEachOther)
{
    const wxString first = TempDirectory::UnsavedProjectPath();
    const wxString second = TempDirectory::UnsavedProjectPath();
    EXPECT_TRUE(first.StartsWith(DefaultFolder() + "/New Project ")) << first;
    EXPECT_TRUE(first.EndsWith(".mgp4unsaved"));
    const auto counter = [](const wxString& path) {
        long value = 0;
        path.AfterLast('N').AfterFirst('-').BeforeFirst('.').ToLong(&value);
        return value;
    };
    EXPECT_EQ(counter(second), counter(first) + 1);
}

TEST(TempDirectoryDefault, ChangesAreAnnouncedOnce)
{
    std::vector<wxString> heard;
    auto subscription
        = TempDirectory::DefaultTempDirectoryChanges().Subscribe([&](const FilePath& path) { heard.push_back(path); });
    TempDirectory::SetDefaultTempDirectory("/a");
    TempDirectory::SetDefaultTempDirectory("/a");
    TempDirectory::SetDefaultTempDirectory("/b");
    EXPECT_EQ(heard, (std::vector<wxString> { "/a", "/b" }));
    EXPECT_EQ(TempDirectory::DefaultTempDirectory(), "/b");
}

TEST(TempDirectoryChecks, FatTestAndAcceptableNames)
{
    testsupport::RecordingBasicUI ui;
    EXPECT_FALSE(StandardDirs::IsOnFatDrive(""));
    EXPECT_FALSE(StandardDirs::IsOnFatDrive("/no/such/folder/file"));
    EXPECT_FALSE(StandardDirs::IsOnFatDrive("/tmp/x"));
    EXPECT_FALSE(TempDirectory::DeniedOnFatDrive("/tmp/x", TranslatableString("files", "Why"), {}));

    EXPECT_FALSE(TempDirectory::IsTempDirectoryNameAcceptable(""));
    EXPECT_TRUE(TempDirectory::IsTempDirectoryNameAcceptable("/home/someone/tmp"));
    EXPECT_TRUE(ui.errorDialogs.empty());
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST(TempDirectoryChecks, WritableLocation)
{
    testsupport::RecordingBasicUI ui;
    TempFolder folder;
    EXPECT_TRUE(StandardDirs::CheckWritableLocation(folder.Path(), TranslatableString("files", "Cannot save.")));
    EXPECT_TRUE(ui.messageBoxes.empty());

    const std::string missing = folder / "missing";
    EXPECT_FALSE(StandardDirs::CheckWritableLocation(missing, TranslatableString("files", "Cannot save.")));
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].message, "Cannot save.\n" + missing + " does not have write permissions.");
    EXPECT_EQ(ui.messageBoxes[0].caption, "Error");
    EXPECT_EQ(ui.messageBoxes[0].icon, BasicUI::MessageIcon::Error);
    EXPECT_EQ(ui.messageBoxes[0].buttons, BasicUI::MessageButtons::Ok);
    EXPECT_FALSE(fs::exists(missing)) << "the check creates nothing";
}

TEST(TempDirectoryChildren, ReadOnlyLocation)
{
    if (!testsupport::InChildProcess())
        GTEST_SKIP() << "runs in a child process";
    // Drop to an ordinary user so the permission bits count.
    ASSERT_EQ(setgid(65534), 0);
    ASSERT_EQ(setuid(65534), 0);
    testsupport::RecordingBasicUI ui;
    EXPECT_FALSE(StandardDirs::CheckWritableLocation(std::getenv("TEST_FOLDER"), TranslatableString("files", "M")));
    EXPECT_EQ(ui.messageBoxes.size(), 1u);
}

TEST(TempDirectoryChecks, ReadOnlyLocationIsReported)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to drop privileges in the child";
    TempFolder folder;
    fs::permissions(folder.Path(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    testsupport::ChildOptions options;
    options.environment.push_back({ "TEST_FOLDER", folder.Path() });
    EXPECT_EQ(testsupport::RunChildTest("TempDirectoryChildren.ReadOnlyLocation", options), 0);
}
