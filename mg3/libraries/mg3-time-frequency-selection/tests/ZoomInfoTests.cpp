#include "ZoomInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <wx/debug.h>
#include <wx/string.h>

namespace {

TEST(ZoomInfo, TimeToPositionRoundsToNearestAndSaturates)
{
    const ZoomInfo unit(0, 1);
    const std::pair<double, int64_t> cases[] = {
        { 0.49, 0 },
        { 0.5, 1 },
        { -0.5, 0 },
        { -0.51, -1 },
        { 1e30, std::numeric_limits<int64_t>::max() },
        { -1e30, std::numeric_limits<int64_t>::min() },
    };
    for (const auto& [t, position] : cases)
        EXPECT_EQ(unit.TimeToPosition(t), position) << t;

    const ZoomInfo shifted(10, 2);
    EXPECT_DOUBLE_EQ(shifted.PositionToTime(7, 3), 12);
    EXPECT_EQ(shifted.TimeToPosition(12, 3), 7);
    EXPECT_EQ(unit.TimeToPositionUnrounded(1e30), 9223372036854775808.0);
}

TEST(ZoomInfo, ZoomLimitsApplyOnlyToSetZoom)
{
    ZoomInfo zoom(0, 0);
    EXPECT_EQ(zoom.GetZoom(), 0);
    zoom.SetZoom(0);
    EXPECT_EQ(zoom.GetZoom(), ZoomInfo::MinZoom());
    EXPECT_FALSE(zoom.CanZoomOut());
    zoom.SetZoom(1e9);
    EXPECT_EQ(zoom.GetZoom(), 6000000.0);
    EXPECT_FALSE(zoom.CanZoomIn());
    zoom.SetZoom(std::nan(""));
    EXPECT_EQ(zoom.GetZoom(), 6000000.0);
    zoom.SetZoom(100);
    zoom.ZoomBy(0.5);
    EXPECT_EQ(zoom.GetZoom(), 50);
}

TEST(ZoomInfo, PixelIntervals)
{
    const ZoomInfo zoom(0, 3);
    auto intervals = zoom.PixelIntervals(0, 5);
    ASSERT_EQ(intervals.size(), 1u);
    EXPECT_EQ(intervals[0].position, 5);
    EXPECT_EQ(intervals[0].averageZoom, 3);
    intervals = zoom.PixelIntervals(100, 5);
    ASSERT_EQ(intervals.size(), 2u);
    EXPECT_EQ(intervals[1].position, 105);
    EXPECT_EQ(intervals[1].averageZoom, 0);
}


} // namespace
