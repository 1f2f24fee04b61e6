#include "MarigoldProject.h"
#include "ProjectNumericFormats.h"

#include "IniSettings.h"
#include "Prefs.h"
#include "XMLFileReader.h"
#include "XMLMethodRegistry.h"
#include "XMLTagHandler.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {
// Reads the project element as the project file code does: attributes the project does not know
// itself go to the registered readers
class ProjectElementReader final : public XMLTagHandler
{
public:
    explicit ProjectElementReader(MarigoldProject& project)
        : mProject { project }
    { }
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        if (tag != "project")
            return false;
        for (const auto& [name, value] : attrs)
            if (!XMLMethodRegistry<MarigoldProject>::Get().CallAttributeHandler(name, mProject, value))
                unhandled.emplace_back(name);
        return true;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return nullptr; }

    std::vector<std::string> unhandled;

private:
    MarigoldProject& mProject;
};

wxString WriteProjectElement(const MarigoldProject& project)
{
    XMLStringWriter writer;
    writer.StartTag(wxT("project"));
    XMLMethodRegistry<MarigoldProject>::Get().CallAttributeWriters(&project, writer);
    writer.EndTag(wxT("project"));
    return writer;
}

class ProjectFile : public testing::Test
{
protected:
    testsupport::InstalledIniSettings settings;
    testsupport::TempFolder folder;

    // Reads a project document from a real file
    std::vector<std::string> Load(MarigoldProject& project, const std::string& text)
    {
        const auto path = folder / "project.xml";
        std::ofstream { path } << text;
        ProjectElementReader reader { project };
        XMLFileReader file;
        EXPECT_TRUE(file.Parse(&reader, wxString::FromUTF8(path)));
        return reader.unhandled;
    }
};
} // namespace

TEST_F(ProjectFile, SelectionFormatsSurviveARoundTrip)
{
    auto saved = MarigoldProject::Make();
    auto& formats = ProjectNumericFormats::Get(*saved);
    formats.SetSelectionFormat(wxT("hh:mm:ss + samples"));
    formats.SetFrequencySelectionFormatName(wxT("Hz"));
    formats.SetBandwidthSelectionFormatName(wxT("a \"quoted\" <name>"));
    formats.SetAudioTimeFormat(wxT("seconds"));
    const auto text = WriteProjectElement(*saved);
    // Other project attachments (the rate, the time signature) write their attributes too
    EXPECT_NE(text.Find(wxT("selectionformat=\"hh:mm:ss + samples\" frequencyformat=\"Hz\" "
                            "bandwidthformat=\"a &quot;quoted&quot; &lt;name&gt;\"")),
        wxNOT_FOUND)
        << text;
    EXPECT_EQ(text.Find(wxT("audiotimeformat")), wxNOT_FOUND) << text;

    auto loaded = MarigoldProject::Make();
    EXPECT_TRUE(Load(*loaded, text.utf8_string()).empty());
    const auto& read = ProjectNumericFormats::Get(*loaded);
    EXPECT_EQ(read.GetSelectionFormat().GET(), wxT("hh:mm:ss + samples"));
    EXPECT_EQ(read.GetFrequencySelectionFormatName().GET(), wxT("Hz"));
    EXPECT_EQ(read.GetBandwidthSelectionFormatName().GET(), wxT("a \"quoted\" <name>"));
    // The audio time format is not part of the file
    EXPECT_EQ(read.GetAudioTimeFormat().GET(), wxT("hh:mm:ss"));
}

// Loading goes through the setters, so it publishes what changed and nothing else
TEST_F(ProjectFile, LoadingPublishesTheChanges)
{
    settings.Store().Write(wxT("/SelectionFormat"), wxT("seconds"));
    auto project = MarigoldProject::Make();
    auto& formats = ProjectNumericFormats::Get(*project);
    std::vector<ProjectNumericFormatsEvent> events;
    auto subscription = formats.Subscribe([&](const ProjectNumericFormatsEvent& e) { events.push_back(e); });

    const auto unhandled = Load(*project,
        "<?xml version=\"1.0\"?>\n<project frequencyformat=\"Hz\" selectionformat=\"seconds\" "
        "audiotimeformat=\"seconds\" notanattribute=\"1\"/>\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ProjectNumericFormatsEvent::FrequencyFormatChanged);
    EXPECT_TRUE(events[0].oldValue.empty());
    EXPECT_EQ(events[0].newValue.GET(), wxT("Hz"));
    EXPECT_EQ(unhandled, (std::vector<std::string> { "audiotimeformat", "notanattribute" }));
    EXPECT_EQ(formats.GetAudioTimeFormat().GET(), wxT("hh:mm:ss"));
}

TEST_F(ProjectFile, AFileWithoutTheAttributesKeepsThePreferences)
{
    settings.Store().Write(wxT("/BandwidthSelectionFormatName"), wxT("octaves"));
    auto project = MarigoldProject::Make();
    Load(*project, "<project rate=\"48000\"/>");
    const auto& formats = ProjectNumericFormats::Get(*project);
    EXPECT_EQ(formats.GetBandwidthSelectionFormatName().GET(), wxT("octaves"));
    EXPECT_TRUE(formats.GetSelectionFormat().empty());
}
