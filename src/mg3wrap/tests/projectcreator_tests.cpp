#include "ProjectFileFixture.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WaveTrack.h"

#include "mg3wrap/internal/mg3projectcreator.h"
#include "mg3wrap/internal/trackcolor.h"

using namespace mg::mg3;

namespace {
class ProjectCreatorTest : public ProjectFileFixture
{
protected:
    static MarigoldProject& engine(const IMg3ProjectPtr& project)
    {
        return *static_cast<MarigoldProject*>(project->engineProjectPtr());
    }

    // A project file left behind by a session that ended without closing: its autosave is there,
    // and a saved document when `saveAs` names the file.
    std::string leaveAutosave(const std::string& saveAs = {})
    {
        auto project = creator.create(nullptr);
        EXPECT_TRUE(project->open());
        ProjectHistory::Get(engine(project)).StartHistory();
        if (!saveAs.empty()) {
            Edit(engine(project), "saved", { 0.25f });
            EXPECT_TRUE(project->save(saveAs));
        }
        Edit(engine(project), "unsaved", { 0.5f });
        auto& io = ProjectFileIO::Get(engine(project));
        EXPECT_TRUE(io.AutoSave());
        const std::string path = project->filePath().toStdString();
        io.CurrentConnection()->SetBypassFlag(true);
        UndoManager::Get(engine(project)).ClearAll();
        TestContent::Get(engine(project)).blocks.clear();
        io.CloseConnection();
        return path;
    }

    void saveWithThumbnail(const std::string& path, const std::vector<uint8_t>& thumbnail)
    {
        auto project = creator.create(nullptr);
        ASSERT_TRUE(project->open());
        project->updateThumbnail(thumbnail);
        ASSERT_TRUE(project->save(path));
        project->close();
    }

    Mg3ProjectCreator creator;
    Mg3ProjectReader reader;
};
} // namespace

TEST_F(ProjectCreatorTest, UnsavedDataGoesWithTheFileOnlyWhenNothingWasEverSaved)
{
    const std::string neverSaved = leaveAutosave();
    ASSERT_TRUE(Exists(neverSaved));
    EXPECT_EQ(Sqlite3(neverSaved, "SELECT count(*) FROM autosave; SELECT count(*) FROM project;"), "1\n0");
    EXPECT_TRUE(creator.removeUnsavedData(neverSaved));
    EXPECT_FALSE(Exists(neverSaved));

    const std::string saved = leaveAutosave(folder / "saved.mgp4");
    EXPECT_TRUE(creator.removeUnsavedData(saved));
    EXPECT_EQ(Sqlite3(saved, "PRAGMA integrity_check; SELECT count(*) FROM autosave; SELECT count(*) FROM project;"),
        "ok\n0\n1");
}

TEST_F(ProjectCreatorTest, FilesThatWereNoProjectAreNeverRemoved)
{
    struct Case
    {
        const char* name;
        std::string content;
        const char* sql;
    };
    const std::vector<Case> cases {
        { "empty.mgp4", "", nullptr },
        { "notes.mgp4", "some text the user keeps here", nullptr },
        { "other.mgp4", "", "CREATE TABLE autosave(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        std::ofstream { path } << c.content;
        if (c.sql)
            Sqlite3(path, c.sql);
        const std::string before = Bytes(path);
        EXPECT_FALSE(creator.removeUnsavedData(path));
        ASSERT_TRUE(Exists(path));
        EXPECT_EQ(Bytes(path), before);
    }
}

TEST_F(ProjectCreatorTest, ThumbnailsAreReadFromExactlyTheNamedFile)
{
    // Names that mean something else in a URI: each must read its own file, not a neighbour
    // whose name is the URI reading of it.
    struct Case
    {
        const char* name;
        const char* decoy;
    };
    const std::vector<Case> cases {
        { "a?b.mgp4", "a" },
        { "c#d.mgp4", "c" },
        { "e%20f.mgp4", "e f.mgp4" },
        { "g h.mgp4", "g%20h.mgp4" },
        { "i%3Fmode=rwc.mgp4", "i?mode=rwc.mgp4" },
    };
    uint8_t mark = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> own { 0x89, mark, 'o' };
        const std::vector<uint8_t> other { 0x89, mark, 'x' };
        ++mark;
        saveWithThumbnail(folder / c.name, own);
        saveWithThumbnail(folder / c.decoy, other);
        EXPECT_EQ(reader.readThumbnail(folder / c.name), own);
    }

    // Relative paths read from the current folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    EXPECT_EQ(reader.readThumbnail(std::string("g h.mgp4")), (std::vector<uint8_t> { 0x89, 4, 'o' }));
    std::filesystem::current_path(previous);
}

TEST_F(ProjectCreatorTest, EveryReadFailureIsNoThumbnail)
{
    const std::string text = folder / "text.mgp4";
    std::ofstream { text } << "not a database";
    const std::string noRow = folder / "norow.mgp4";
    Sqlite3(noRow, "CREATE TABLE project(id INTEGER PRIMARY KEY, dict BLOB, doc BLOB);");
    const std::string plain = folder / "plain.mgp4";
    saveWithThumbnail(plain, {});
    for (const std::string& path : { std::string(), text, noRow, plain, folder / "missing.mgp4" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(reader.readThumbnail(path), std::nullopt);
    }
    EXPECT_FALSE(Exists(folder / "missing.mgp4")) << "reading created no file";
}

TEST_F(ProjectCreatorTest, NewProjectsStartTheirColoursAtVaryingPlaces)
{
    std::set<int> firstColours;
    for (int i = 0; i < 40; ++i) {
        auto project = creator.create(nullptr);
        auto tracks = WaveTrackFactory::Get(engine(project)).Create(1);
        firstColours.insert(TrackColor::Get(**tracks->Leaders().begin()).colorIndex());
    }
    EXPECT_GT(firstColours.size(), 1u);
    for (int colour : firstColours) {
        EXPECT_GE(colour, 1);
        EXPECT_LE(colour, 9);
    }
}
