#include "ProjectTempo.h"

#include "Channel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Group : ChannelGroup
{
    void ShiftBy(double, double) override { }
    void MoveTo(double) override { }
    size_t ChannelCount() const override { return 0; }
    size_t IntervalCount() const override { return 0; }
    std::shared_ptr<Channel> ChannelAt(size_t) const override { return {}; }
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t) const override { return {}; }
};

//! A group type with an override that records its calls, and fails on a negative tempo
struct StretchingGroup final : Group
{
    std::string calls;
};

} // namespace

using OnStretchingGroupTempoChange = OnProjectTempoChange::Override<StretchingGroup>;
template<>
template<>
auto OnStretchingGroupTempoChange::Implementation() -> Function
{
    return [](ChannelGroup& group, const std::optional<double>& oldTempo, double newTempo) {
        if (newTempo < 0)
            throw std::runtime_error("refused");
        auto& stretching = static_cast<StretchingGroup&>(group);
        stretching.calls += (oldTempo ? std::to_string(static_cast<int>(*oldTempo)) : "none") + ">"
            + std::to_string(static_cast<int>(newTempo)) + " ";
        // The recorded tempo is still the old one while the override runs
        EXPECT_EQ(GetProjectTempo(group), oldTempo);
    };
}
static OnStretchingGroupTempoChange registerStretchingGroup;

TEST(ProjectTempo, RecordedAfterTheOverrideRan)
{
    StretchingGroup group;
    EXPECT_FALSE(GetProjectTempo(group));
    ApplyProjectTempoChange(group, 120);
    EXPECT_EQ(GetProjectTempo(group), 120);
    ApplyProjectTempoChange(group, 90);
    EXPECT_EQ(group.calls, "none>120 120>90 ");
    EXPECT_EQ(GetProjectTempo(group), 90);

    // A failing override leaves the old tempo recorded
    EXPECT_THROW(ApplyProjectTempoChange(group, -1), std::runtime_error);
    EXPECT_EQ(GetProjectTempo(group), 90);

    // Copies carry the tempo
    StretchingGroup copy(group);
    EXPECT_EQ(GetProjectTempo(copy), 90);
}

TEST(ProjectTempo, OtherGroupsOnlyRecordIt)
{
    Group group;
    ApplyProjectTempoChange(group, 100);
    EXPECT_EQ(GetProjectTempo(group), 100);
}
