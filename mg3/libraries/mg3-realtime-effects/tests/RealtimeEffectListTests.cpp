#include "RealtimeEffectList.h"

#include "Channel.h"
#include "MarigoldProject.h"

#include <gtest/gtest.h>

namespace {
struct Group final : ChannelGroup
{
    void ShiftBy(double, double) override { }
    void MoveTo(double) override { }
    size_t ChannelCount() const override { return 0; }
    size_t IntervalCount() const override { return 0; }
    std::shared_ptr<Channel> ChannelAt(size_t) const override { return {}; }
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t) const override { return {}; }
};
} // namespace

TEST(RealtimeEffectList, ProjectsAndGroupsEachHaveTheirOwn)
{
    auto project = MarigoldProject::Make();
    auto& master = RealtimeEffectList::Get(*project);
    EXPECT_EQ(&master, &RealtimeEffectList::Get(*project));
    EXPECT_TRUE(master.IsEmpty());

    Group group;
    auto& list = RealtimeEffectList::ForGroup(group);
    EXPECT_EQ(&list, &RealtimeEffectList::ForGroup(group));
    EXPECT_NE(&list, &master);

    // A copy of the group carries a list of its own
    Group copy(group);
    auto& copied = RealtimeEffectList::ForGroup(copy);
    EXPECT_NE(&copied, &list);
    copied.MakeCopy();
    EXPECT_TRUE(copied.IsEmpty());
}
