#include "Tags.h"

#include "IniSettings.h"
#include "MarigoldProject.h"
#include "ProjectDocument.h"
#include "StandardDirs.h"
#include "XMLFileReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>

namespace {

std::map<std::string, std::string> EntriesOf(const Tags& tags)
{
    std::map<std::string, std::string> result;
    for (const auto& [name, value] : tags.Entries())
        result.emplace(name.utf8_string(), value.utf8_string());
    return result;
}

class RecordingLog final : public wxLog
{
public:
    RecordingLog()
        : mPrevious(wxLog::SetActiveTarget(this))
    { }
    ~RecordingLog() override { wxLog::SetActiveTarget(mPrevious); }
    std::vector<std::string> errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Error)
            errors.push_back(msg.utf8_string());
    }

private:
    wxLog* mPrevious;
};

class TagsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Before anything asks for the data directory, which is resolved once per process
        setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    }

    testsupport::TempFolder dataHome;
    testsupport::InstalledIniSettings settings;
};

TEST_F(TagsTest, NamesIgnoreCaseAndKeepTheLatestSpelling)
{
    Tags tags;
    tags.SetTag(wxT("Title"), wxT("A"));
    tags.SetTag(wxT("TITLE"), wxT("B"));
    EXPECT_EQ(tags.Count(), 1u);
    EXPECT_EQ(EntriesOf(tags), (std::map<std::string, std::string> { { "TITLE", "B" } }));
    EXPECT_EQ(tags.GetTag(wxT("title")), wxT("B"));

    tags.SetTag(wxT("ARTIST"), wxT(""));
    EXPECT_TRUE(tags.HasTag(wxT("artist")));
    EXPECT_EQ(tags.GetTag(wxT("ARTIST")), wxT(""));
    tags.SetTag(wxT("artist"), wxT(""), true);
    EXPECT_FALSE(tags.HasTag(wxT("ARTIST")));
    tags.SetTag(wxT(""), wxT("nameless"));
    tags.SetTag(wxT("TRACKNUMBER"), 7);
    EXPECT_EQ(tags.GetTag(wxT("tracknumber")), wxT("7"));
    EXPECT_EQ(tags.Count(), 2u);

    RecordingLog log;
    tags.SetTag(wxString::FromUTF8("K\xC3\xBCnstler"), wxT("x"));
    EXPECT_EQ(tags.Count(), 2u);
    EXPECT_EQ(log.errors, std::vector<std::string> { "Tag rejected (Non-ascii character in name)" });

    const auto copy = tags.Clone();
    copy->SetTag(wxT("TITLE"), wxT("C"));
    EXPECT_EQ(tags.GetTag(wxT("TITLE")), wxT("B"));
    EXPECT_NE(*copy, tags);
    copy->MergeFrom(tags);
    EXPECT_EQ(*copy, tags);
}

TEST_F(TagsTest, BlankAndGenres)
{
    Tags tags;
    tags.SetTag(wxT("album"), wxT("x"));
    EXPECT_FALSE(tags.IsBlank());
    tags.Clear();
    tags.SetTag(wxT("GENRE"), wxT("Rock"));
    tags.SetTag(wxT("YEAR"), wxT("1999"));
    EXPECT_TRUE(tags.IsBlank());

    EXPECT_EQ(Tags::StandardGenre(0), wxT("Blues"));
    EXPECT_EQ(Tags::StandardGenre(147), wxT("Synthpop"));
    EXPECT_EQ(Tags::StandardGenre(148), wxT(""));
    EXPECT_EQ(Tags::StandardGenre(-1), wxT(""));
    EXPECT_EQ(Tags::StandardGenreIndex(wxT("rock")), 17);
    EXPECT_EQ(Tags::StandardGenreIndex(wxT("Yodel")), 255);
}

TEST_F(TagsTest, DefaultsFromThePreferenceGroup)
{
    settings.Store().Write(wxT("/Tags/ARTIST"), wxT("Me"));
    settings.Store().Write(wxT("/Tags/ID3V2"), wxT("1"));
    settings.Store().Write(wxT("/Tags/comments"), wxT("made here"));
    const Tags tags;
    EXPECT_EQ(EntriesOf(tags), (std::map<std::string, std::string> { { "ARTIST", "Me" }, { "comments", "made here" } }));
}

TEST_F(TagsTest, UserGenresFromTheirFile)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> genres;
    };
    const Case cases[] = {
        { "UTF-8", "Zouk\nAmbient Dub\n\n", { "Zouk", "Ambient Dub", "" } },
        { "UTF-8 with BOM", bom + "Fado\r\nM\xC3\xBAsica\r\n", { "Fado", "M\xC3\xBAsica" } },
        { "UTF-16 with BOM", std::string("\xFF\xFE" "F\0a\0d\0o\0\n\0", 12), { "Fado" } },
        { "empty", "", {} },
    };
    const wxString path = wxFileName(StandardDirs::DataDirectory(), wxT("genres.txt")).GetFullPath();
    for (const auto& c : cases) {
        std::ofstream(path.utf8_string(), std::ios::binary) << c.bytes;
        Tags tags;
        std::vector<std::string> genres;
        for (int i = 0; i < tags.UserGenreCount(); ++i)
            genres.push_back(tags.UserGenre(i).utf8_string());
        EXPECT_EQ(genres, c.genres) << c.what;
        EXPECT_EQ(tags.UserGenre(-1), wxT(""));
        EXPECT_EQ(tags.UserGenre(tags.UserGenreCount()), wxT(""));
    }
    wxRemoveFile(path);
    const Tags standard;
    EXPECT_EQ(standard.UserGenreCount(), 148);
    EXPECT_EQ(standard.UserGenre(17), wxT("Rock"));
}

TEST_F(TagsTest, DocumentElementRoundTrip)
{
    auto saved = MarigoldProject::Make();
    auto& tags = Tags::Get(*saved);
    tags.SetTag(wxT("Title"), wxString::FromUTF8("\"Quoted\" & <tagged> caf\xC3\xA9"));
    tags.SetTag(wxT("YEAR"), wxT("2026"));
    testsupport::TempFolder folder;
    testsupport::SaveProjectDocument(*saved, folder / "p.xml");

    auto loaded = MarigoldProject::Make();
    ASSERT_TRUE(testsupport::LoadProjectDocument(*loaded, folder / "p.xml"));
    EXPECT_EQ(Tags::Get(*loaded), tags);

    std::ofstream(folder / "id3.xml")
        << "<project><tags><tag name=\"id3v2\" value=\"1\"/><tag name=\"ID3V2\" value=\"2\"/>"
           "<tag value=\"no name\"/><other/></tags></project>";
    auto other = MarigoldProject::Make();
    ASSERT_TRUE(testsupport::LoadProjectDocument(*other, folder / "id3.xml"));
    EXPECT_EQ(EntriesOf(Tags::Get(*other)), (std::map<std::string, std::string> { { "ID3V2", "2" } }));
}

TEST_F(TagsTest, UndoStatesShareTheTagsObject)
{
    auto project = MarigoldProject::Make();
    auto& original = Tags::Get(*project);
    original.SetTag(wxT("TITLE"), wxT("first"));
    const auto& factories = UndoStateExtensionRegistry::GetFactories();
    const auto found = factories.find(typeid(Tags));
    ASSERT_NE(found, factories.end());
    const auto state = found->second(*project);
    EXPECT_EQ(state.get(), static_cast<UndoStateExtension*>(&original));

    // A change made on a copy that is then attached leaves the recorded state alone
    auto changed = original.Clone();
    changed->SetTag(wxT("TITLE"), wxT("second"));
    Tags::Set(*project, changed);
    EXPECT_EQ(Tags::Get(*project).GetTag(wxT("TITLE")), wxT("second"));
    state->RestoreInto(*project);
    EXPECT_EQ(&Tags::Get(*project), &original);
    EXPECT_EQ(Tags::Get(*project).GetTag(wxT("TITLE")), wxT("first"));
}

} // namespace
