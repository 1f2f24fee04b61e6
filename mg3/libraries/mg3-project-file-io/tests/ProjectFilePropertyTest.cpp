#include "ProjectFileFixture.h"

#include "BufferedProjectBlobStream.h"
#include "ProjectSerializer.h"

#include <sqlite3.h>

#include <random>
#include <set>

namespace {

class BlockIdCollector final : public XMLTagHandler
{
public:
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        if (tag == "waveblock")
            for (const auto& [name, value] : attrs) {
                long long id;
                if (name == "blockid" && value.GetLongLong(id) && id > 0)
                    ids.insert(id);
            }
        return true;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return this; }
    std::set<long long> ids;
};

//! Opens the file as another program would, read only, and checks that every block either
//! document names has its row
::testing::AssertionResult DocumentsHaveTheirBlocks(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return ::testing::AssertionFailure() << "cannot open " << path;
    }
    std::set<long long> rows;
    sqlite3_exec(
        db, "SELECT blockid FROM sampleblocks;",
        [](void* out, int, char** values, char**) {
            static_cast<std::set<long long>*>(out)->insert(std::stoll(values[0]));
            return 0;
        },
        &rows, nullptr);
    auto result = ::testing::AssertionSuccess();
    for (const char* table : { "project", "autosave" }) {
        BlockIdCollector collector;
        BufferedProjectBlobStream stream { db, "main", table, 1 };
        ProjectSerializer::Decode(stream, &collector);
        if (stream.ReadFailed())
            result = ::testing::AssertionFailure() << table << " unreadable";
        for (auto id : collector.ids)
            if (!rows.count(id))
                result = ::testing::AssertionFailure() << table << " names block " << id << " without a row";
    }
    sqlite3_close(db);
    return result;
}

class ProjectFilePropertyTest : public ProjectFileFixture, public ::testing::WithParamInterface<unsigned>
{
};

} // namespace

TEST_P(ProjectFilePropertyTest, TheFileIsTheOneHomeOfTheSamples)
{
    std::mt19937 random { GetParam() };
    auto* project = &NewProject();
    ASSERT_TRUE(ProjectFileIO::Get(*project).OpenProject());
    ProjectHistory::Get(*project).StartHistory();
    // What a reopened copy of the file must hold: the state at the last autosave or save
    FlatContent persisted;
    int saveAs = 0;
    const auto restore = [&](const UndoStackElem& elem) { ProjectHistory::Get(*project).RestoreFrom(elem, true); };

    for (int step = 0; step < 60; ++step) {
        auto& io = ProjectFileIO::Get(*project);
        auto& manager = UndoManager::Get(*project);
        auto& content = TestContent::Get(*project);
        const int choice = std::uniform_int_distribution { 0, 9 }(random);
        std::string what;
        if (choice <= 3) {
            what = "edit";
            if (!content.blocks.empty() && random() % 3 == 0)
                content.blocks.erase(content.blocks.begin() + random() % content.blocks.size());
            else {
                std::vector<float> samples(1 + random() % 3000);
                for (auto& s : samples)
                    s = std::uniform_real_distribution { -1.0f, 1.0f }(random);
                content.blocks.push_back(MakeBlock(*project, samples));
            }
            Edit(*project, "step " + std::to_string(step));
            persisted = Flatten(*project);
        } else if (choice == 4 && manager.UndoAvailable()) {
            what = "undo";
            // The autosave before the restore writes the state being left
            persisted = Flatten(*project);
            manager.Undo(restore);
        } else if (choice == 5 && manager.RedoAvailable()) {
            what = "redo";
            persisted = Flatten(*project);
            manager.Redo(restore);
        } else if (choice == 6) {
            what = "save";
            const auto target = io.IsTemporary() ? folder / "p.mgp4" : io.GetFileName().utf8_string();
            ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr)) << step;
            persisted = Flatten(*project);
        } else if (choice == 7 && !io.IsTemporary()) {
            what = "save as";
            const auto target = folder / ("p" + std::to_string(++saveAs) + ".mgp4");
            ASSERT_TRUE(io.SaveProject(wxString::FromUTF8(target), nullptr)) << step;
            persisted = Flatten(*project);
        } else if (choice == 8 && !io.IsTemporary()) {
            what = "close and reopen";
            const auto path = io.GetFileName().utf8_string();
            Close(*project);
            project = Open(path);
            ASSERT_NE(project, nullptr) << step;
            ASSERT_EQ(Flatten(*project), persisted) << step;
        } else
            continue;

        auto& current = ProjectFileIO::Get(*project);
        const auto path = current.GetFileName().utf8_string();
        ASSERT_TRUE(DocumentsHaveTheirBlocks(path)) << "after " << what << " at step " << step;

        // A copy taken now, as a crash would leave it, opens with what was last written
        const auto copy = folder / "snapshot.mgp4";
        ProjectFileIO::RemoveProjectFiles(wxString::FromUTF8(copy));
        std::filesystem::copy_file(path, copy);
        if (Exists(path + "-wal"))
            std::filesystem::copy_file(path + "-wal", copy + "-wal");
        auto* reopened = Open(copy);
        ASSERT_NE(reopened, nullptr) << "after " << what << " at step " << step;
        EXPECT_EQ(Flatten(*reopened), persisted) << "after " << what << " at step " << step;
        Close(*reopened);
        projects.erase(std::find_if(projects.begin(), projects.end(), [&](auto& p) { return p.get() == reopened; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProjectFilePropertyTest, ::testing::Values(1u, 2u, 3u));
