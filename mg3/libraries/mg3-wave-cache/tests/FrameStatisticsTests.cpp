#include "FrameStatistics.h"

#include <gtest/gtest.h>

using Section = FrameStatistics::SectionID;

TEST(FrameStatistics, KeepsTheLastSixteenInTheAverage)
{
    // Section 0 clears the others before each test
    { auto frame = FrameStatistics::CreateStopwatch(Section::TrackPanel); }
    int heard = 0;
    auto sub = FrameStatistics::Subscribe([&](Section id) { heard += id == Section::WaveDataCache; });
    FrameStatistics::AddEvent(Section::WaveDataCache, 40);
    const auto& section = FrameStatistics::GetSectionDetails(Section::WaveDataCache);
    EXPECT_EQ(section.GetLastDuration(), 40);
    EXPECT_EQ(section.GetMinDuration(), 40);
    EXPECT_EQ(section.GetMaxDuration(), 40);
    EXPECT_EQ(section.GetAverageDuration(), 40);
    for (int i = 1; i < 20; ++i)
        FrameStatistics::AddEvent(Section::WaveDataCache, i < 4 ? 1000 : 10);
    EXPECT_EQ(section.GetEventsCount(), 20u);
    EXPECT_EQ(section.GetAverageDuration(), 10);
    EXPECT_EQ(section.GetMaxDuration(), 1000);
    EXPECT_EQ(heard, 20);
}

TEST(FrameStatistics, UnknownSectionsAndFrameResets)
{
    int heard = 0;
    auto sub = FrameStatistics::Subscribe([&](Section) { ++heard; });
    FrameStatistics::AddEvent(Section(7), 5);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(FrameStatistics::GetSectionDetails(Section(7)).GetEventsCount(), 0u);

    FrameStatistics::AddEvent(Section::TrackPanel, 5);
    FrameStatistics::AddEvent(Section::WaveBitmapCache, 5);
    const auto frames = FrameStatistics::GetSectionDetails(Section::TrackPanel).GetEventsCount();
    { auto frame = FrameStatistics::CreateStopwatch(Section::TrackPanel); }
    EXPECT_EQ(FrameStatistics::GetSectionDetails(Section::WaveBitmapCache).GetEventsCount(), 0u);
    EXPECT_EQ(FrameStatistics::GetSectionDetails(Section::TrackPanel).GetEventsCount(), frames + 1);
}
