#include "ProjectFileFixture.h"

#include <string>
#include <vector>

#include "WaveTrack.h"
#include "XMLAttributeValueView.h"
#include "XMLMethodRegistry.h"

#include "mg3wrap/internal/mg3projectaccessor.h"
#include "mg3wrap/internal/projectsnap.h"
#include "mg3wrap/internal/projectthumbnail.h"
#include "mg3wrap/internal/trackcolor.h"

using namespace mg::mg3;

namespace {
class AttachmentTest : public ProjectFileFixture
{
protected:
    std::shared_ptr<WaveTrack> newTrack()
    {
        auto list = WaveTrackFactory::Get(project).Create(1);
        return std::static_pointer_cast<WaveTrack>((*list->Leaders().begin())->shared_from_this());
    }

    MarigoldProject& project = NewProject();
};
} // namespace

TEST_F(AttachmentTest, NewTracksTakeTheNextColourOfTheRotation)
{
    TrackColor::setRotation(0);
    std::vector<int> colours;
    for (int i = 0; i < 3; ++i)
        colours.push_back(TrackColor::Get(*newTrack()).colorIndex());
    EXPECT_EQ(colours, (std::vector<int> { 2, 3, 4 }));

    TrackColor::setRotation(8);
    EXPECT_EQ(TrackColor::Get(*newTrack()).colorIndex(), 1);
}

TEST_F(AttachmentTest, ACopyKeepsItsColourAndTheRotationContinuesAfterIt)
{
    struct Case
    {
        int colour;
        int copied;
        int nextNew;
    };
    for (const Case& c : { Case { 9, 9, 1 }, Case { 3, 3, 4 }, Case { 0, 0, 6 } }) {
        SCOPED_TRACE(c.colour);
        auto track = newTrack();
        // A track of the project: its copies keep its id.
        TrackList::Get(project).Add(track);
        TrackColor::setRotation(4);
        TrackColor::Get(*track).setColorIndex(c.colour);
        auto copy = track->Duplicate();
        EXPECT_EQ(TrackColor::Get(*copy).colorIndex(), c.copied);
        EXPECT_EQ(TrackColor::Get(*newTrack()).colorIndex(), c.nextNew);
    }
}

TEST_F(AttachmentTest, TheColourAttributeReadsAnyNumberAndConsumesWhatIsNone)
{
    auto track = newTrack();
    TrackColor& colour = TrackColor::Get(*track);
    colour.setColorIndex(5);
    struct Case
    {
        const char* name;
        std::string value;
        bool handled;
        int after;
    };
    const std::vector<Case> cases {
        { "colorindex", "12", true, 12 },
        { "colorindex", "red", true, 12 },
        { "colorindex", "-3", true, -3 },
        { "colorindex", "", true, -3 },
        { "color", "7", false, -3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(colour.HandleXMLAttribute(c.name, XMLAttributeValueView(std::string_view(c.value))), c.handled);
        EXPECT_EQ(colour.colorIndex(), c.after);
    }
}

TEST_F(AttachmentTest, ColoursAndThumbnailSurviveTheProjectFile)
{
    const auto target = folder / "colours.mgp4";
    auto ctx = std::make_shared<brio::modularity::Context>();
    {
        Mg3ProjectAccessor accessor(ctx);
        ASSERT_TRUE(accessor.open());
        auto& engine = *static_cast<MarigoldProject*>(accessor.engineProjectPtr());
        auto& tracks = TrackList::Get(engine);
        for (int colour : { 7, 12 }) {
            auto list = WaveTrackFactory::Get(engine).Create(1);
            auto* track = *list->Leaders().begin();
            TrackColor::Get(*track).setColorIndex(colour);
            tracks.Add(track->shared_from_this());
        }
        accessor.updateThumbnail({ 1, 2, 3 });
        const std::string text = ProjectFileIO::Get(engine).DocumentText().utf8_string();
        EXPECT_NE(text.find("colorindex=\"12\""), std::string::npos);
        EXPECT_EQ(text.find("thumbnail"), std::string::npos) << "the text document has no raw bytes";
        ASSERT_TRUE(accessor.save(target));
        accessor.close();
    }
    Mg3ProjectAccessor reopened(ctx);
    ASSERT_TRUE(reopened.load(target, true));
    auto& engine = *static_cast<MarigoldProject*>(reopened.engineProjectPtr());
    std::vector<int> colours;
    for (const Track* track : TrackList::Get(engine).Leaders())
        colours.push_back(TrackColor::Get(*track).colorIndex());
    EXPECT_EQ(colours, (std::vector<int> { 7, 12 }));
    EXPECT_EQ(ProjectThumbnail::Get(engine).data(), (std::vector<uint8_t> { 1, 2, 3 }));
    reopened.close();
}

TEST_F(AttachmentTest, SnapSettingsAreReadOnlyFromValuesTheyCanHold)
{
    auto& other = NewProject();
    ProjectSnap& snap = ProjectSnap::Get(project);
    EXPECT_FALSE(snap.snapEnabled());
    EXPECT_EQ(snap.snapType(), 0u);
    EXPECT_FALSE(snap.snapTriplets());

    struct Case
    {
        const char* name;
        std::string value;
        bool enabled;
        uint32_t type;
    };
    const std::vector<Case> cases {
        { "snap_enabled", "yes", false, 0 },
        { "snap_enabled", "1", true, 0 },
        { "snap_enabled", "2", true, 0 },
        { "snap_type", "12", true, 12 },
        { "snap_type", "12a", true, 12 },
        { "snap_type", "-1", true, 12 },
        { "snap_type", "18", true, 12 },
        { "snap_type", "99999999999", true, 12 },
        { "snap_type", "17", true, 17 },
    };
    auto& registry = XMLMethodRegistry<MarigoldProject>::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        registry.CallAttributeHandler(c.name, project, XMLAttributeValueView(std::string_view(c.value)));
        EXPECT_EQ(snap.snapEnabled(), c.enabled);
        EXPECT_EQ(snap.snapType(), c.type);
    }
    EXPECT_EQ(ProjectSnap::Get(other).snapType(), 0u) << "each project keeps its own";
}

TEST_F(AttachmentTest, SnapSettingsSurviveTheProjectFile)
{
    const auto target = folder / "snap.mgp4";
    auto ctx = std::make_shared<brio::modularity::Context>();
    {
        Mg3ProjectAccessor accessor(ctx);
        ASSERT_TRUE(accessor.open());
        auto& snap = ProjectSnap::Get(*static_cast<MarigoldProject*>(accessor.engineProjectPtr()));
        snap.setSnapEnabled(true);
        snap.setSnapType(11);
        snap.setSnapTriplets(false);
        ASSERT_TRUE(accessor.save(target));
        accessor.close();
    }
    Mg3ProjectAccessor reopened(ctx);
    ASSERT_TRUE(reopened.load(target, true));
    const auto& snap = ProjectSnap::Get(*static_cast<MarigoldProject*>(reopened.engineProjectPtr()));
    EXPECT_TRUE(snap.snapEnabled());
    EXPECT_EQ(snap.snapType(), 11u);
    EXPECT_FALSE(snap.snapTriplets());
    reopened.close();
}
