#include "ProjectFileFixture.h"

#include "BufferedProjectBlobStream.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"
#include "ProjectFileIOExtension.h"
#include "ProjectSerializer.h"

#include <sqlite3.h>

#include <wx/filename.h>

namespace {

using ProjectFileIOTest = ProjectFileFixture;

std::string Path(const MarigoldProject& project)
{
    return ProjectFileIO::Get(project).GetFileName().utf8_string();
}

} // namespace

TEST_F(ProjectFileIOTest, ANewProjectIsAnUnsavedFileWithTheProjectIdentity)
{
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    const auto path = Path(project);
    EXPECT_TRUE(io.IsTemporary());
    EXPECT_EQ(wxFileName { io.GetFileName() }.GetPath(), wxString::FromUTF8(tempFolder.Path()));
    EXPECT_TRUE(io.GetFileName().EndsWith(".mgp4unsaved"));
    EXPECT_EQ(io.GetTitle(), "Marigold");
    EXPECT_EQ(Sqlite3(path,
                  "PRAGMA application_id; PRAGMA user_version; PRAGMA page_size;"
                  "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                  "LIKE 'sqlite%' ORDER BY name);"),
        "1297237828\n67108865\n65536\nautosave,project,project_history,sampleblocks");

    // Closing an unsaved project deletes its file with its log
    Close(project);
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path + "-wal"));
}

TEST_F(ProjectFileIOTest, SavedProjectsReopenWithEverySampleAndTheirDocument)
{
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    ProjectHistory::Get(project).StartHistory();
    Edit(project, "one", { 0.5f, -0.25f });
    Edit(project, "two", std::vector<float>(70000, 0.125f));
    const auto target = folder / "song.mgp4";
    ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr));
    EXPECT_FALSE(io.IsTemporary());
    EXPECT_EQ(io.GetTitle(), "song");
    const auto expected = Flatten(project);
    Close(project);

    EXPECT_EQ(Sqlite3(target,
                  "PRAGMA integrity_check; SELECT count(*) FROM project; SELECT count(*) FROM autosave;"
                  "SELECT count(*) FROM project_history; SELECT count(*) FROM sampleblocks;"),
        "ok\n1\n0\n1\n2");
    auto* reopened = Open(target);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Flatten(*reopened), expected);
    EXPECT_FALSE(ProjectFileIO::Get(*reopened).IsRecovered());

    // An .mgp3 file is the same format
    const auto old = folder / "song.mgp3";
    Close(*reopened);
    std::filesystem::copy_file(target, old);
    auto* fromOld = Open(old);
    ASSERT_NE(fromOld, nullptr);
    EXPECT_EQ(Flatten(*fromOld), expected);
}

TEST_F(ProjectFileIOTest, AnAutosaveIsRecoveredUnlessIgnored)
{
    const auto target = folder / "song.mgp4";
    {
        auto& project = NewProject();
        auto& io = ProjectFileIO::Get(project);
        ASSERT_TRUE(io.OpenProject());
        ProjectHistory::Get(project).StartHistory();
        Edit(project, "saved", { 0.5f });
        ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr));
        Edit(project, "unsaved", { 0.75f });
        EXPECT_TRUE(io.IsModified());
        // The program ends without closing: the file keeps its autosave
        io.CurrentConnection()->SetBypassFlag(true);
        UndoManager::Get(project).ClearAll();
        TestContent::Get(project).blocks.clear();
        io.CloseConnection();
    }
    auto* recovered = Open(target);
    ASSERT_NE(recovered, nullptr);
    auto& io = ProjectFileIO::Get(*recovered);
    EXPECT_TRUE(io.IsRecovered());
    EXPECT_TRUE(io.IsModified());
    EXPECT_EQ(TestContent::Get(*recovered).label, "unsaved");
    EXPECT_EQ(TestContent::Get(*recovered).blocks.size(), 2u);
    io.SetProjectTitle();
    EXPECT_EQ(io.GetTitle(), "song (Recovered)");
    Close(*recovered);

    auto* saved = Open(target, true);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(TestContent::Get(*saved).label, "saved");
    EXPECT_EQ(TestContent::Get(*saved).blocks.size(), 1u);
}

TEST_F(ProjectFileIOTest, FilesThatAreNoProjectOfOursAreRefusedUntouched)
{
    struct Case
    {
        const char* what;
        std::string path;
        const char* message;
    };
    const auto make = [&](const char* name, const std::string& sql) {
        const auto path = folder / name;
        Sqlite3(path, sql);
        return path;
    };
    const auto notSqlite = folder / "text.mgp4";
    std::ofstream { notSqlite } << "this is not a database, just some text that is long enough to look like one";
    const auto truncated = make("truncated.mgp4",
        "PRAGMA application_id = 1297237828; PRAGMA user_version = 67108865;"
        "CREATE TABLE project(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);"
        "CREATE TABLE big(x); INSERT INTO big VALUES (zeroblob(300000));");
    std::filesystem::resize_file(truncated, 70000);
    const std::vector<Case> cases {
        { "another application", make("other.mgp4", "PRAGMA application_id = 42; CREATE TABLE t(x);"),
            "This is not a Marigold project file" },
        { "a foreign database", make("foreign.mgp4", "CREATE TABLE t(x); INSERT INTO t VALUES (1);"),
            "This is not a Marigold project file" },
        { "a newer version",
            make("newer.mgp4",
                "PRAGMA application_id = 1297237828; PRAGMA user_version = 67108866;"
                "CREATE TABLE project(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);"),
            "This project was created with a newer version of Marigold.\n\nYou will need to upgrade to open it." },
        { "not SQLite", notSqlite, nullptr },
        { "truncated", truncated, nullptr },
    };
    for (const auto& c : cases) {
        const auto before = Bytes(c.path);
        auto& project = NewProject();
        auto& io = ProjectFileIO::Get(project);
        EXPECT_FALSE(io.LoadProject(wxString::FromUTF8(c.path), false)) << c.what;
        if (c.message) {
            EXPECT_EQ(io.LastError().untranslated().toStdString(), c.message) << c.what;
        }
        EXPECT_FALSE(io.HasConnection()) << c.what;
        EXPECT_TRUE(Bytes(c.path) == before) << c.what;
    }

    auto& project = NewProject();
    const auto missing = folder / "missing.mgp4";
    EXPECT_FALSE(ProjectFileIO::Get(project).LoadProject(wxString::FromUTF8(missing), false));
    EXPECT_FALSE(Exists(missing));
}

TEST_F(ProjectFileIOTest, OlderFilesAreUpgradedAndEmptyOnesLoadAsRecovered)
{
    const auto old = folder / "old.mgp3";
    Sqlite3(old,
        "PRAGMA application_id = 1297237828; PRAGMA user_version = 50331648;"
        "CREATE TABLE project(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);"
        "CREATE TABLE autosave(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);"
        "CREATE TABLE sampleblocks(blockid INTEGER PRIMARY KEY AUTOINCREMENT, sampleformat INTEGER,"
        " summin REAL, summax REAL, sumrms REAL, summary256 BLOB, summary64k BLOB, samples BLOB);");
    auto* project = Open(old);
    ASSERT_NE(project, nullptr);
    auto& io = ProjectFileIO::Get(*project);
    EXPECT_TRUE(io.IsTemporary());
    EXPECT_TRUE(io.IsRecovered());
    EXPECT_TRUE(io.IsModified());
    Close(*project);
    EXPECT_EQ(Sqlite3(old, "PRAGMA user_version; SELECT count(*) FROM project_history;"), "67108865\n0");
}

TEST_F(ProjectFileIOTest, ALostOrDamagedDocumentFailsTheLoadInsteadOfLoadingLess)
{
    const auto target = folder / "song.mgp4";
    {
        auto& project = NewProject();
        auto& io = ProjectFileIO::Get(project);
        ASSERT_TRUE(io.OpenProject());
        ProjectHistory::Get(project).StartHistory();
        Edit(project, "saved", { 0.5f });
        ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr));
        Edit(project, "newer", { 0.25f });
        io.CurrentConnection()->SetBypassFlag(true);
        UndoManager::Get(project).ClearAll();
        TestContent::Get(project).blocks.clear();
        io.CloseConnection();
    }
    struct Case
    {
        const char* what;
        const char* damage;
    };
    for (const auto& c : std::vector<Case> {
             // The query choosing the document fails: the older project row must not load instead
             { "autosave table unreadable", "ALTER TABLE autosave RENAME TO autosave_gone;" },
             { "doc of the autosave gone", "UPDATE autosave SET doc = NULL;" },
             { "document cut short", "UPDATE autosave SET doc = substr(doc, 1, length(doc) - 3);" },
             { "document of another dictionary", "UPDATE autosave SET dict = x'0004';" },
         }) {
        const auto copy = folder / "damaged.mgp4";
        std::filesystem::copy_file(target, copy, std::filesystem::copy_options::overwrite_existing);
        Sqlite3(copy, c.damage);
        const auto before = Sqlite3(copy, "SELECT count(*) FROM sampleblocks;");
        auto& project = NewProject();
        auto& io = ProjectFileIO::Get(project);
        EXPECT_FALSE(io.LoadProject(wxString::FromUTF8(copy), false)) << c.what;
        ui.RunPending();
        EXPECT_EQ(Sqlite3(copy, "SELECT count(*) FROM sampleblocks;"), before) << c.what;
    }

    // Nothing that a damaged saved document names may be taken for an orphan
    const auto copy = folder / "cut.mgp4";
    std::filesystem::copy_file(target, copy);
    Sqlite3(copy, "DELETE FROM autosave; UPDATE project SET doc = substr(doc, 1, length(doc) / 2);");
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenConnection(wxString::FromUTF8(copy)));
    BlockIDs ids { 99 };
    EXPECT_FALSE(io.ReadBlockIds(ids));
    EXPECT_EQ(ids, BlockIDs { 99 });
}

TEST_F(ProjectFileIOTest, OrphanBlocksGoUnlessAnExtensionLocksThem)
{
    struct Locker final : ProjectFileIOExtension
    {
        Action OnProjectOpen(MarigoldProject&, const void*) override { return 1; }
        void OnProjectLoaded(MarigoldProject&) override { ++loaded; }
        Action OnProjectSave(MarigoldProject&, const void*) override { return 2; }
        Action OnProjectClose(MarigoldProject&) override { return 1; }
        void OnProjectSaved(MarigoldProject&, const ProjectSerializer&) override { ++saved; }
        bool IsBlockLocked(const MarigoldProject&, SampleBlockID id) const override { return id == 4; }
        int loaded = 0;
        int saved = 0;
    };
    static Locker locker;
    static ProjectFileIOExtensions::Registration registration { locker };

    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    const auto path = Path(project);
    ASSERT_TRUE(io.RunQuery("INSERT INTO sampleblocks(blockid) VALUES (1), (2), (3), (4);"));
    EXPECT_TRUE(io.DeleteBlocks({ 1, 2 }));
    EXPECT_TRUE(io.IsRecovered());
    wxString left;
    io.GetValue("SELECT group_concat(blockid) FROM sampleblocks;", left);
    EXPECT_EQ(left, "1,2,4");
    EXPECT_EQ(ProjectFileIOExtensions::OnProjectOpen(project, nullptr), 1);
    EXPECT_EQ(ProjectFileIOExtensions::OnProjectSave(project, nullptr), 2);
    // The function is gone once the deletion ended
    EXPECT_FALSE(io.RunQuery("SELECT inset(1);", {}, true));
}

TEST_F(ProjectFileIOTest, ThumbnailsAreReadFromAnyPathWithoutChangingTheFile)
{
    static const XMLMethodRegistry<MarigoldProject>::ObjectWriterEntry thumbnail { [](const MarigoldProject&,
                                                                                       XMLWriter& writer) {
        if (auto* serializer = dynamic_cast<ProjectSerializer*>(&writer)) {
            serializer->StartTag("thumbnail");
            serializer->WriteBinaryAttribute("data", "PNG!", 4);
            serializer->EndTag("thumbnail");
        }
    } };
    auto& project = NewProject();
    auto& io = ProjectFileIO::Get(project);
    ASSERT_TRUE(io.OpenProject());
    ProjectHistory::Get(project).StartHistory();
    // A name that would read as URI parameters if it were not escaped
    const auto target = folder / "what?mode=ro&immutable=0#50%.mgp4";
    ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr));
    Close(project);
    const auto before = Bytes(target);
    const auto bytes = ProjectFileIO::ReadThumbnail(wxString::FromUTF8(target));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "PNG!");
    EXPECT_EQ(Bytes(target), before);
    EXPECT_FALSE(ProjectFileIO::ReadThumbnail(wxString::FromUTF8(folder / "nothing.mgp4")));
}
