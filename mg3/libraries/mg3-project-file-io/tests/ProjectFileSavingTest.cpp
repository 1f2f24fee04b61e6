#include "ProjectFileFixture.h"

#include "MarigoldException.h"
#include "SqliteSampleBlockFactory.h"
#include "Track.h"
#include "UndoTracks.h"

#include <sqlite3.h>

#include <map>

namespace {

std::string Path(const MarigoldProject& project)
{
    return ProjectFileIO::Get(project).GetFileName().utf8_string();
}

using ProjectFileSavingTest = ProjectFileFixture;

//! A saved project with three blocks of which only the first two are still used
MarigoldProject& SavedWithUnusedBlock(ProjectFileFixture& fixture, const std::string& path)
{
    auto& project = fixture.NewProject();
    auto& io = ProjectFileIO::Get(project);
    EXPECT_TRUE(io.OpenProject());
    ProjectHistory::Get(project).StartHistory();
    auto& content = TestContent::Get(project);
    content.blocks.push_back(MakeBlock(project, std::vector<float>(50000, 0.5f)));
    content.blocks.push_back(MakeBlock(project, std::vector<float>(50000, -0.5f)));
    auto unused = MakeBlock(project, std::vector<float>(200000, 0.25f));
    // Kept by the file but by nothing else once the project closes
    unused->KeepOnClose();
    unused.reset();
    content.label = "saved";
    EXPECT_TRUE(io.SaveProject(wxString::FromUTF8(path), nullptr));
    return project;
}

} // namespace

TEST_F(ProjectFileSavingTest, SaveAsCopiesEverythingAndLeavesTheSourceCompacted)
{
    const auto source = folder / "source.mgp4";
    auto& project = SavedWithUnusedBlock(*this, source);
    auto& io = ProjectFileIO::Get(project);
    Edit(project, "edited", { 0.125f });
    const auto expected = Flatten(project);

    // A quote in the name is part of the name, not of the SQL
    const auto target = folder / "it's a copy.mgp4";
    ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr));
    EXPECT_EQ(Path(project), target);
    EXPECT_EQ(Sqlite3(target,
                  "PRAGMA integrity_check; SELECT count(*) FROM sampleblocks; SELECT count(*) FROM "
                  "project_history; SELECT count(*) FROM autosave;"),
        "ok\n4\n2\n0");
    // The source keeps its last save and only the blocks that save names
    EXPECT_EQ(Sqlite3(source,
                  "PRAGMA integrity_check; SELECT count(*) FROM sampleblocks; SELECT count(*) FROM "
                  "autosave;"),
        "ok\n2\n0");
    Close(project);

    auto* copy = Open(target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Flatten(*copy), expected);
    auto* old = Open(source);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(TestContent::Get(*old).label, "saved");
}

TEST_F(ProjectFileSavingTest, AFailedSaveAsReportsItAndLeavesTheSourceOpenAndUntouched)
{
    const auto source = folder / "source.mgp4";
    auto& project = SavedWithUnusedBlock(*this, source);
    auto& io = ProjectFileIO::Get(project);
    Edit(project, "edited", { 0.125f });
    const auto before = Sqlite3(source, "SELECT count(*) FROM autosave; SELECT count(*) FROM sampleblocks;");
    ASSERT_EQ(before, "1\n4");

    const auto target = folder / "copy.mgp4";
    struct Case
    {
        const char* what;
        testsupport::FaultyVfs::Operation operation;
        int nth;
        int code;
        const char* suffix;
    };
    for (const auto& c : std::vector<Case> {
             { "disk full writing the copy", testsupport::FaultyVfs::Write, 3, SQLITE_FULL, "copy.mgp4.saving" },
             { "disk full at the last page", testsupport::FaultyVfs::Write, 40, SQLITE_FULL, "copy.mgp4.saving" },
             { "the copy cannot be made", testsupport::FaultyVfs::Open, 1, SQLITE_CANTOPEN, "copy.mgp4.saving" },
             { "the copy cannot be opened", testsupport::FaultyVfs::Open, 1, SQLITE_CANTOPEN, "copy.mgp4" },
         }) {
        ui.errorDialogs.clear();
        vfs.Arm(c.operation, c.nth, c.code, c.suffix);
        EXPECT_FALSE(io.SaveProject(wxString::FromUTF8(target), nullptr)) << c.what;
        vfs.Disarm();
        EXPECT_FALSE(ui.errorDialogs.empty()) << c.what;
        EXPECT_FALSE(Exists(target)) << c.what;
        EXPECT_FALSE(Exists(target + ".saving")) << c.what;
        EXPECT_EQ(Path(project), source) << c.what;
        EXPECT_TRUE(io.HasConnection()) << c.what;
        EXPECT_EQ(Sqlite3(source, "SELECT count(*) FROM autosave; SELECT count(*) FROM sampleblocks;"), before)
            << c.what;
    }
    // Still working on the source
    Edit(project, "more", { 0.0625f });
    ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(source), nullptr));
    EXPECT_EQ(Sqlite3(source, "PRAGMA integrity_check; SELECT count(*) FROM project_history;"), "ok\n2");
}

TEST_F(ProjectFileSavingTest, SavingOverAFileReplacesItWholeOrNotAtAll)
{
    const auto source = folder / "source.mgp4";
    auto& project = SavedWithUnusedBlock(*this, source);
    auto& io = ProjectFileIO::Get(project);
    const auto other = folder / "other.mgp4";
    Sqlite3(other, "CREATE TABLE mine(x); INSERT INTO mine VALUES ('precious');");
    const auto before = Bytes(other);
    // A copy never goes where a file is: its failure would delete that file
    EXPECT_FALSE(io.CopyTo(wxString::FromUTF8(other), {}, false, false, {}));
    EXPECT_TRUE(Bytes(other) == before);

    vfs.Arm(testsupport::FaultyVfs::Write, 2, SQLITE_FULL, "other.mgp4.saving");
    EXPECT_FALSE(io.SaveProject(wxString::FromUTF8(other), nullptr));
    vfs.Disarm();
    EXPECT_TRUE(Bytes(other) == before);
    EXPECT_FALSE(Exists(other + ".saving"));
    EXPECT_EQ(Path(project), source);

    ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(other), nullptr));
    EXPECT_EQ(Sqlite3(other, "PRAGMA integrity_check; SELECT count(*) FROM sampleblocks;"), "ok\n3");

    // The backup a caller may still take around a save works as before
    {
        SafetyBackup backup { io, wxString::FromUTF8(other) };
        ASSERT_TRUE(backup.IsLive());
        EXPECT_EQ(BackupFileName(wxString::FromUTF8(other)), wxString::FromUTF8(folder / "other.2~.mgp4"));
    }
    EXPECT_EQ(Sqlite3(other, "PRAGMA integrity_check;"), "ok");
    EXPECT_FALSE(Exists(folder / "other~.mgp4"));
}

TEST_F(ProjectFileSavingTest, TheSavedDocumentKeepsItsBlocksWhenItsUndoStateGoes)
{
    const auto path = folder / "song.mgp4";
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    ProjectHistory::Get(project).StartHistory();
    Edit(project, "first", { 0.5f });
    Edit(project, "second", { 0.25f });
    ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(path), nullptr));
    // Undo past the save and edit: the saved state leaves the undo history with its blocks
    UndoManager::Get(project).Undo(
        [&](const UndoStackElem& elem) { ProjectHistory::Get(project).RestoreFrom(elem, true); });
    TestContent::Get(project).blocks.clear();
    Edit(project, "other", { 0.125f });
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM sampleblocks;"), "3");

    // The program ends without closing; the saved document still loads whole
    io.CurrentConnection()->SetBypassFlag(true);
    UndoManager::Get(project).ClearAll();
    TestContent::Get(project).blocks.clear();
    io.CloseConnection();
    auto* saved = Open(path, true);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Flatten(*saved), (FlatContent { "second", { { 0.5f }, { 0.25f } } }));
}

TEST_F(ProjectFileSavingTest, HistoryKeepsTheTenNewestSaves)
{
    const auto path = folder / "song.mgp4";
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    ProjectHistory::Get(project).StartHistory();
    for (int i = 0; i < 12; ++i) {
        Edit(project, "save " + std::to_string(i));
        ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(path), nullptr));
    }
    EXPECT_EQ(Sqlite3(path, "SELECT count(*), min(generation), max(generation) FROM project_history;"), "10|3|12");
}

TEST_F(ProjectFileSavingTest, ClosingCompactsAwayUnusedBlocksInOneRename)
{
    const auto path = folder / "song.mgp4";
    auto& project = SavedWithUnusedBlock(*this, path);
    auto& io = ProjectFileIO::Get(project);
    const auto sizeBefore = std::filesystem::file_size(path);
    auto& content = TestContent::Get(project);
    auto tracks = TrackList::Create(&project);
    // Everything the content uses counts as used; the wave tracks would report their blocks here
    ProjectFileIO::InspectBlocks()
        = [&](const TrackList&, BlockIDs& seen, const std::function<void(const SampleBlock&)>& inspect) {
              for (const auto& block : content.blocks)
                  if (seen.insert(block->GetBlockId()).second)
                      inspect(*block);
          };
    io.Compact({ tracks.get() });
    ProjectFileIO::InspectBlocks() = nullptr;
    EXPECT_TRUE(io.WasCompacted());
    EXPECT_TRUE(io.HasConnection());
    EXPECT_FALSE(Exists(path + "_compact_temp"));
    EXPECT_FALSE(Exists(path + "_compact_back"));
    EXPECT_LT(std::filesystem::file_size(path), sizeBefore);
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check; SELECT count(*) FROM sampleblocks;"), "ok\n2");
    const auto expected = Flatten(project);
    Close(project);
    auto* reopened = Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Flatten(*reopened), expected);
}

TEST_F(ProjectFileSavingTest, ACompactionThatCannotReopenSaysSoOnceAndWritesNothingElsewhere)
{
    const auto path = folder / "song.mgp4";
    auto& project = SavedWithUnusedBlock(*this, path);
    auto& io = ProjectFileIO::Get(project);
    int reconnectFailures = 0;
    auto subscription = io.Subscribe(
        [&](ProjectFileIOMessage message) { reconnectFailures += message == ProjectFileIOMessage::ReconnectFailed; });
    // The file is open while it is copied; from then on it cannot be opened again
    vfs.Arm(testsupport::FaultyVfs::Open, 1, SQLITE_CANTOPEN, "song.mgp4");
    io.Compact({}, true);
    vfs.Disarm();
    ui.RunPending();
    EXPECT_EQ(reconnectFailures, 1);
    EXPECT_EQ(ui.errorDialogs.size(), 1u);
    EXPECT_FALSE(io.HasConnection());
    // The next write reopens that very file, or fails; it never makes a new unsaved one
    const auto unsavedBefore = std::distance(
        std::filesystem::directory_iterator { tempFolder.Path() }, std::filesystem::directory_iterator {});
    // New samples have no file to go to yet
    EXPECT_THROW(MakeBlock(project, { 0.5f }), MessageBoxException);
    // The autosave before the next state opens the file it lost
    Edit(project, "after");
    EXPECT_EQ(Path(project), path);
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator { tempFolder.Path() }, std::filesystem::directory_iterator {}),
        unsavedBefore);
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check; SELECT count(*) FROM autosave;"), "ok\n1");
}

TEST_F(ProjectFileSavingTest, ALogLeftBehindKeepsTheOldFile)
{
    const auto path = folder / "song.mgp4";
    auto& project = SavedWithUnusedBlock(*this, path);
    auto& io = ProjectFileIO::Get(project);
    // The final checkpoint of the close fails: its log stays beside the file
    vfs.Arm(testsupport::FaultyVfs::Write, 1, SQLITE_IOERR_WRITE, "song.mgp4");
    Edit(project, "unsaved change", { 0.75f });
    io.Compact({}, true);
    vfs.Disarm();
    EXPECT_FALSE(io.WasCompacted());
    EXPECT_FALSE(Exists(path + "_compact_temp"));
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check; SELECT count(*) FROM autosave;"), "ok\n1");
}

TEST_F(ProjectFileSavingTest, DiscardingStatesThatFreeBlocksReportsProgress)
{
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    auto& manager = UndoManager::Get(project);
    ProjectHistory::Get(project).StartHistory();
    auto factory = std::dynamic_pointer_cast<SqliteSampleBlockFactory>(SampleBlockFactory::Make(project));
    ASSERT_NE(factory, nullptr);

    // Where the blocks of each state's tracks are, as the wave tracks would tell
    std::map<const TrackList*, std::vector<std::weak_ptr<SampleBlock>>> blocksOf;
    ProjectFileIO::InspectBlocks()
        = [&](const TrackList& tracks, BlockIDs& seen, const std::function<void(const SampleBlock&)>& inspect) {
              std::vector<std::weak_ptr<SampleBlock>> blocks;
              if (&tracks == &TrackList::Get(project))
                  for (auto& block : TestContent::Get(project).blocks)
                      blocks.push_back(block);
              else
                  blocks = blocksOf[&tracks];
              for (auto& weak : blocks)
                  if (auto block = weak.lock(); block && seen.insert(block->GetBlockId()).second)
                      inspect(*block);
          };
    const auto push = [&](const char* label) {
        Edit(project, label, { 0.5f });
        manager.Visit(
            [&](const UndoStackElem& elem) {
                auto& blocks = blocksOf[FindStateTracks(elem).get()];
                for (auto& block : TestContent::Get(project).blocks)
                    blocks.push_back(block);
            },
            manager.StateCount() - 1, manager.StateCount());
    };
    push("a");
    push("b");
    push("c");
    const auto restore = [&](const UndoStackElem& elem) { ProjectHistory::Get(project).RestoreFrom(elem, true); };
    manager.Undo(restore);
    manager.Undo(restore);

    bool progressDuringDiscard = false;
    auto subscription = manager.Subscribe([&](const UndoRedoMessage& message) {
        if (message.type == UndoRedoMessage::DiscardEnds && factory->purgeCallback)
            progressDuringDiscard = true;
    });
    EXPECT_EQ(factory->EstimateRemovedBlocks(2, 4), 2u);
    push("d");
    EXPECT_TRUE(progressDuringDiscard);
    EXPECT_FALSE(factory->purgeCallback);
    // The blocks only the discarded states held are gone from the file
    EXPECT_EQ(Sqlite3(Path(project), "SELECT count(*) FROM sampleblocks;"), "2");
    ProjectFileIO::InspectBlocks() = nullptr;
}
