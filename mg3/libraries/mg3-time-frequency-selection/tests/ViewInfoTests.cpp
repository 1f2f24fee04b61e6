#include "ViewInfo.h"

#include "IniSettings.h"
#include "MarigoldProject.h"
#include "ProjectDocument.h"
#include "RecordingBasicUI.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <typeindex>

namespace {

class ViewInfoTest : public testing::Test
{
protected:
    testsupport::InstalledIniSettings settings;
    testsupport::RecordingBasicUI ui;
    testsupport::TempFolder folder;
};

TEST_F(ViewInfoTest, NewViewWritesItsDefaults)
{
    auto project = MarigoldProject::Make();
    XMLStringWriter writer;
    writer.StartTag(wxT("project"));
    ViewInfo::Get(*project).WriteAttributes(writer);
    writer.EndTag(wxT("project"));
    EXPECT_EQ(writer,
        wxT("<project sel0=\"0.0000000000\" sel1=\"0.0000000000\" vpos=\"0\" h=\"0.0000000000\" "
            "zoom=\"86.1328125000\"/>\n"));
}

TEST_F(ViewInfoTest, DocumentRoundTripWithDelayedNotifications)
{
    auto saved = MarigoldProject::Make();
    auto& view = ViewInfo::Get(*saved);
    view.selectedRegion.SetTimes(1.25, 3.5);
    view.selectedRegion.SetFrequencies(100, 2000);
    view.vpos = 42;
    view.h = 7.5;
    view.SetZoom(123.25);
    testsupport::SaveProjectDocument(*saved, folder / "p.xml");

    auto loaded = MarigoldProject::Make();
    auto& read = ViewInfo::Get(*loaded);
    int notifications = 0;
    auto subscription = read.selectedRegion.Subscribe([&](const auto&) { ++notifications; });
    ASSERT_TRUE(testsupport::LoadProjectDocument(*loaded, folder / "p.xml"));
    EXPECT_EQ(notifications, 0);
    ui.RunPending();
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(read.selectedRegion.Region(), view.selectedRegion.Region());
    EXPECT_EQ(read.vpos, 42);
    EXPECT_EQ(read.h, 7.5);
    EXPECT_EQ(read.GetZoom(), 123.25);
}

TEST_F(ViewInfoTest, BadOrUnlimitedValuesInTheDocument)
{
    const auto path = folder / "bad.xml";
    std::ofstream(path) << "<project sel0=\"x\" sel1=\"2\" vpos=\"1e3\" h=\"1e999\" zoom=\"0\"/>";
    auto project = MarigoldProject::Make();
    auto& view = ViewInfo::Get(*project);
    view.vpos = 5;
    view.h = 3;
    ASSERT_TRUE(testsupport::LoadProjectDocument(*project, path));
    EXPECT_EQ(view.selectedRegion.Start(), 0);
    EXPECT_EQ(view.selectedRegion.End(), 2);
    EXPECT_EQ(view.vpos, 5);
    EXPECT_EQ(view.h, 3);
    EXPECT_EQ(view.GetZoom(), 0);

    std::ofstream(path) << "<project zoom=\"nan\"/>";
    ASSERT_TRUE(testsupport::LoadProjectDocument(*project, path));
    EXPECT_EQ(view.GetZoom(), 0);
}

TEST_F(ViewInfoTest, UndoStatesRestoreTheSelection)
{
    auto project = MarigoldProject::Make();
    auto& selection = ViewInfo::Get(*project).selectedRegion;
    selection.SetTimes(1, 2);
    const auto& factories = UndoStateExtensionRegistry::GetFactories();
    const auto found = factories.find(typeid(SelectedRegionRestorer));
    ASSERT_NE(found, factories.end());
    const auto restorer = found->second(*project);
    ASSERT_TRUE(restorer);
    EXPECT_TRUE(restorer->AllowsUndoRedo(*project));

    int notifications = 0;
    auto subscription = selection.Subscribe([&](const auto&) { ++notifications; });
    restorer->RestoreInto(*project);
    EXPECT_EQ(notifications, 0);
    selection.SetTimes(4, 8);
    restorer->RestoreInto(*project);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(selection.Start(), 1);
    EXPECT_EQ(selection.End(), 2);
}

TEST_F(ViewInfoTest, AutoScrollFollowsItsPreference)
{
    settings.Store().Write(wxT("/GUI/AutoScroll"), false);
    auto project = MarigoldProject::Make();
    auto& view = ViewInfo::Get(*project);
    EXPECT_FALSE(view.autoScroll);
    settings.Store().Write(wxT("/GUI/AutoScroll"), true);
    PrefsListener::Broadcast(ViewInfo::ScrollPrefsId() + 1);
    ui.RunPending();
    EXPECT_FALSE(view.autoScroll);
    PrefsListener::Broadcast(ViewInfo::ScrollPrefsId());
    ui.RunPending();
    EXPECT_TRUE(view.autoScroll);
}

} // namespace
