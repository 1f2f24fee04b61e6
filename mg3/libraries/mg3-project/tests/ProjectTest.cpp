#include "MarigoldProject.h"
#include "OpenProjects.h"
#include "ProjectFileVersion.h"
#include "ProjectWindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MarigoldProject, NumbersFollowEachOtherAndTheFirstImportPathStays)
{
    auto first = MarigoldProject::Make();
    auto second = MarigoldProject::Make();
    EXPECT_EQ(second->GetProjectNumber(), first->GetProjectNumber() + 1);

    first->SetFirstImportPath("a");
    first->SetFirstImportPath("b");
    EXPECT_EQ(first->GetFirstImportPath(), "a");
}

TEST(OpenProjects, RemoveKeepsTheOthersInOrder)
{
    auto a = MarigoldProject::Make();
    auto b = MarigoldProject::Make();
    auto c = MarigoldProject::Make();
    auto stranger = MarigoldProject::Make();
    for (auto& p : { a, b, c })
        OpenProjects::Add(p);

    EXPECT_EQ(OpenProjects::Remove(*stranger), nullptr);
    EXPECT_EQ(OpenProjects::Remove(*b), b);
    std::vector<MarigoldProject*> left;
    for (auto it = OpenProjects::begin(); it != OpenProjects::end(); ++it)
        left.push_back(it->get());
    EXPECT_EQ(left, (std::vector { a.get(), c.get() }));
    OpenProjects::Remove(*a);
    OpenProjects::Remove(*c);
    EXPECT_EQ(OpenProjects::size(), 0u);
}

TEST(ProjectWindowPlacement, DefaultsWithoutAProjectOrAPlacementFromTheHook)
{
    struct Marked : BasicUI::WindowPlacement
    {
    };
    auto project = MarigoldProject::Make();
    bool answerNull = false;
    ProjectWindowPlacementFactory() = [&](MarigoldProject&) -> std::unique_ptr<const BasicUI::WindowPlacement> {
        if (answerNull)
            return nullptr;
        return std::make_unique<Marked>();
    };
    EXPECT_NE(dynamic_cast<const Marked*>(ProjectWindowPlacement(project.get()).get()), nullptr);
    EXPECT_EQ(dynamic_cast<const Marked*>(ProjectWindowPlacement(nullptr).get()), nullptr);
    answerNull = true;
    auto placement = ProjectWindowPlacement(project.get());
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(dynamic_cast<const Marked*>(placement.get()), nullptr);
    ProjectWindowPlacementFactory() = nullptr;
}

TEST(ProjectFileVersion, PacksAndComparesFieldByField)
{
    static_assert(CurrentProjectFileVersion.Pack() == 0x04000001u);
    static_assert(ProjectFileVersion::Unpack(0x04000001u) == CurrentProjectFileVersion);
    static_assert(ProjectFileVersion { 3, 255, 255, 255 } < ProjectFileVersion { 4, 0, 0, 0 });
    static_assert(ProjectFileVersion { 4, 0, 0, 1 } < ProjectFileVersion { 4, 0, 1, 0 });
    static_assert(!ProjectFileVersion { 0, 1, 2, 3 }.IsValid());
    EXPECT_EQ(ProjectFileVersion::Unpack(0xFEDCBA98u).Pack(), 0xFEDCBA98u);
}
