#include "ProjectFileFixture.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brio/async/asyncable.h"

#include "mg3wrap/internal/mg3projectaccessor.h"
#include "mg3wrap/internal/projectthumbnail.h"

using namespace mg::mg3;

namespace {
class ProjectAccessorTest : public ProjectFileFixture
{
protected:
    std::shared_ptr<Mg3ProjectAccessor> make()
    {
        auto ctx = std::make_shared<brio::modularity::Context>();
        contexts.push_back(ctx);
        return std::make_shared<Mg3ProjectAccessor>(ctx);
    }

    static MarigoldProject& engine(const Mg3ProjectAccessor& accessor)
    {
        return *static_cast<MarigoldProject*>(accessor.engineProjectPtr());
    }

    // A project saved at the path with the given edits, closed again.
    void saveProject(const std::string& path, const std::vector<std::string>& labels)
    {
        auto accessor = make();
        ASSERT_TRUE(accessor->open());
        ProjectHistory::Get(engine(*accessor)).StartHistory();
        for (const auto& label : labels)
            Edit(engine(*accessor), label, { 0.5f });
        ASSERT_TRUE(accessor->save(path));
        accessor->close();
        ui.RunPending();
    }

    std::vector<brio::modularity::ContextPtr> contexts;
};

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The log files of an open database come and go with its connection.
        if (!name.ends_with("-wal") && !name.ends_with("-shm"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(ProjectAccessorTest, ANewProjectIsTemporaryUntilSavedUnderAName)
{
    auto accessor = make();
    ASSERT_TRUE(accessor->open());
    EXPECT_TRUE(accessor->isTemporary());
    EXPECT_EQ(accessor->title(), "");
    ProjectHistory::Get(engine(*accessor)).StartHistory();
    Edit(engine(*accessor), "one", { 0.25f });
    ui.RunPending();
    EXPECT_TRUE(accessor->hasUnsavedChanges());

    const auto target = folder / "first song.mgp4";
    ASSERT_TRUE(accessor->save(target));
    EXPECT_FALSE(accessor->isTemporary());
    EXPECT_EQ(accessor->title(), "first song");
    EXPECT_EQ(accessor->filePath().toStdString(), target);
    EXPECT_FALSE(accessor->hasUnsavedChanges());
    accessor->close();
    EXPECT_EQ(Sqlite3(target, "PRAGMA integrity_check; SELECT count(*) FROM project; SELECT count(*) FROM autosave;"),
        "ok\n1\n0");

    // A file of the older extension loads the same way.
    const auto old = folder / "first song.mgp3";
    std::filesystem::copy_file(target, old);
    auto reopened = make();
    ASSERT_TRUE(reopened->load(old, false));
    EXPECT_EQ(reopened->title(), "first song");
    EXPECT_EQ(TestContent::Get(engine(*reopened)).label, "one");
    reopened->close();
}

TEST_F(ProjectAccessorTest, LoadingPrefersTheAutosaveUnlessAskedNotTo)
{
    const auto target = folder / "song.mgp4";
    saveProject(target, { "saved" });
    {
        // A later session edits and ends without closing: the file keeps an autosave.
        auto accessor = make();
        ASSERT_TRUE(accessor->load(target, false));
        auto& io = ProjectFileIO::Get(engine(*accessor));
        ProjectHistory::Get(engine(*accessor)).StartHistory();
        Edit(engine(*accessor), "unsaved", { 0.75f });
        ASSERT_TRUE(io.AutoSave());
        io.CurrentConnection()->SetBypassFlag(true);
        UndoManager::Get(engine(*accessor)).ClearAll();
        TestContent::Get(engine(*accessor)).blocks.clear();
        io.CloseConnection();
    }
    EXPECT_EQ(Sqlite3(target, "SELECT count(*) FROM autosave;"), "1");

    auto recovered = make();
    ASSERT_TRUE(recovered->load(target, false));
    EXPECT_TRUE(recovered->isRecovered());
    EXPECT_FALSE(UndoManager::Get(engine(*recovered)).HasUnsavedChanges());
    EXPECT_TRUE(recovered->hasUnsavedRecoveryChanges());
    EXPECT_TRUE(recovered->hasUnsavedChanges());
    EXPECT_EQ(TestContent::Get(engine(*recovered)).label, "unsaved");
    ASSERT_TRUE(recovered->removeAutosaveData());
    EXPECT_FALSE(recovered->hasUnsavedChanges());
    recovered->close();
    EXPECT_EQ(Sqlite3(target, "SELECT count(*) FROM autosave;"), "0");

    auto saved = make();
    ASSERT_TRUE(saved->load(target, true));
    EXPECT_FALSE(saved->isRecovered());
    EXPECT_EQ(TestContent::Get(engine(*saved)).label, "saved");
    saved->close();
}

TEST_F(ProjectAccessorTest, FailedLoadsCarryTheStoragesReason)
{
    const auto damaged = folder / "damaged.mgp4";
    saveProject(damaged, { "one" });
    Sqlite3(damaged, "UPDATE project SET doc = x'00ff00ff00ff';");

    auto accessor = make();
    const loom::Ret ret = accessor->load(damaged, false);
    EXPECT_EQ(ret.code(), 1);
    EXPECT_EQ(ret.data<std::string>("title"), "Project loading failed");
    EXPECT_EQ(ret.data<std::string>("body"), "Unable to parse project information.");
    EXPECT_EQ(ret.data<std::string>("path"), damaged);
    // The failed load left the accessor usable for a new project.
    EXPECT_TRUE(accessor->open());
    accessor->close();
}

TEST_F(ProjectAccessorTest, SavingOverAnotherFileBacksItUpUntilTheWriteSucceeded)
{
    const auto target = folder / "target.mgp4";
    saveProject(target, { "old" });
    const auto current = folder / "current.mgp4";
    saveProject(current, { "current" });

    auto accessor = make();
    ASSERT_TRUE(accessor->load(current, false));
    // Saving to the open file makes no backup.
    ASSERT_TRUE(accessor->save(current));
    EXPECT_EQ(filesIn(folder.Path()), (std::vector<std::string> { "current.mgp4", "target.mgp4" }));

    ASSERT_TRUE(accessor->save(target));
    EXPECT_EQ(accessor->filePath().toStdString(), target);
    accessor->close();
    EXPECT_EQ(filesIn(folder.Path()), (std::vector<std::string> { "current.mgp4", "target.mgp4" }));
    auto reopened = make();
    ASSERT_TRUE(reopened->load(target, true));
    EXPECT_EQ(TestContent::Get(engine(*reopened)).label, "current");
    reopened->close();
}

TEST_F(ProjectAccessorTest, AFailedSaveAfterTheStorageMovedToTheTargetKeepsTheOldFilesBackup)
{
    const auto target = folder / "keep me.mgp4";
    saveProject(target, { "precious" });
    const std::string precious = Bytes(target);

    auto accessor = make();
    ASSERT_TRUE(accessor->open());
    ProjectHistory::Get(engine(*accessor)).StartHistory();
    Edit(engine(*accessor), "new", { 0.5f });
    // An unsaved project's file moves to the target first; then its writes fail.
    vfs.Arm(testsupport::FaultyVfs::Write, 1, SQLITE_IOERR_WRITE, "keep me.mgp4-wal");
    EXPECT_FALSE(accessor->save(target));
    vfs.Disarm();
    ASSERT_EQ(accessor->filePath().toStdString(), target) << "the storage moved to the target";
    accessor->close();
    ui.RunPending();

    const auto backup = folder / "keep me~.mgp4";
    ASSERT_TRUE(Exists(backup)) << "files: " << testing::PrintToString(filesIn(folder.Path()));
    EXPECT_EQ(Bytes(backup), precious);
    EXPECT_EQ(Sqlite3(backup, "PRAGMA integrity_check; SELECT count(*) FROM sampleblocks;"), "ok\n1");
}

TEST_F(ProjectAccessorTest, HistoryChangesButDiscardsAnnounceTheProjectChanged)
{
    auto accessor = make();
    ASSERT_TRUE(accessor->open());
    MarigoldProject& project = engine(*accessor);
    ProjectHistory::Get(project).StartHistory();
    ui.RunPending();
    brio::async::Asyncable receiver;
    int changes = 0;
    accessor->projectChanged().subscribe(&receiver, [&]() { ++changes; });

    struct Step
    {
        const char* what;
        std::function<void()> run;
        int notified;
    };
    auto& undo = UndoManager::Get(project);
    const std::vector<Step> steps {
        { "push", [&] { Edit(project, "a", { 0.5f }); }, 1 },
        { "second push", [&] { Edit(project, "b"); }, 1 },
        { "modify", [&] { ProjectHistory::Get(project).ModifyCurrent(false); }, 1 },
        { "undo", [&] { ProjectHistory::Get(project).SetStateTo(0, false); }, 1 },
        { "discard of redo states", [&] { undo.DiscardRedo(); }, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = changes;
        step.run();
        ui.RunPending();
        EXPECT_EQ(changes - before, step.notified);
    }
    accessor->close();
}

TEST_F(ProjectAccessorTest, TheWindowOfAProjectIsForgottenWhenItGoes)
{
    auto ctx = std::make_shared<brio::modularity::Context>();
    auto accessor = std::make_shared<Mg3ProjectAccessor>(ctx);
    const auto project = engine(*accessor).shared_from_this();
    EXPECT_EQ(projectIocContext(*project), ctx);
    accessor.reset();
    ctx.reset();
    EXPECT_EQ(projectIocContext(*project), nullptr);
}

TEST_F(ProjectAccessorTest, TheThumbnailTravelsWithTheSavedDocument)
{
    const auto target = folder / "thumb.mgp4";
    const std::vector<uint8_t> png { 0x89, 'P', 'N', 'G', 0, 1, 2, 255 };
    {
        auto accessor = make();
        ASSERT_TRUE(accessor->open());
        ASSERT_TRUE(accessor->save(target));
        EXPECT_EQ(ProjectFileIO::ReadThumbnail(wxString::FromUTF8(target)), std::nullopt);
        accessor->updateThumbnail(png);
        ASSERT_TRUE(accessor->save(target));
        accessor->close();
    }
    EXPECT_EQ(ProjectFileIO::ReadThumbnail(wxString::FromUTF8(target)), png);
    auto reopened = make();
    ASSERT_TRUE(reopened->load(target, true));
    EXPECT_EQ(ProjectThumbnail::Get(engine(*reopened)).data(), png);
    reopened->close();
}

namespace {
// Runs this test program as the unprivileged user "nobody" on one test, passing a file in the
// environment: root would open a read-only file for writing anyway.
std::string runAsNobody(const std::string& test, const std::string& path)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "MG_READONLY_FILE='" + path + "' setpriv --reuid=65534 --regid=65534 --clear-groups '"
        + self + "' --gtest_filter=" + test + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}
} // namespace

TEST_F(ProjectAccessorTest, AReadOnlyFileIsRefusedWithTheStoragesCode)
{
    if (const char* path = std::getenv("MG_READONLY_FILE")) {
        if (*path) {
            // The unprivileged side: report what the load answered.
            auto accessor = make();
            const loom::Ret ret = accessor->load(path, false);
            std::printf("LOAD code=%d title=%s body=%s\n", ret.code(), ret.data<std::string>("title").c_str(),
                ret.data<std::string>("body").c_str());
            return;
        }
    }
    const auto target = folder / "locked.mgp4";
    saveProject(target, { "one" });
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
            | std::filesystem::perms::others_read);
    const std::string output = runAsNobody("ProjectAccessorTest.AReadOnlyFileIsRefusedWithTheStoragesCode", target);
    EXPECT_NE(output.find("LOAD code=8 title=Project loading failed body=The project file is read-only\n"),
        std::string::npos)
        << output;
}
