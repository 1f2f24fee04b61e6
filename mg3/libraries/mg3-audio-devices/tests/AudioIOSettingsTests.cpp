#include <gtest/gtest.h>

#include <cmath>

#include "AudioIOSettings.h"
#include "IniSettings.h"

using namespace testsupport;

TEST(AudioIOSettings, DeclaredDefaults)
{
    InstalledIniSettings settings;
    EXPECT_EQ(AudioIORecordingSourceIndex.Read(), -1);
    EXPECT_EQ(AudioIORecordChannels.Read(), 2);
    EXPECT_EQ(AudioIOLatencyDuration.Read(), 100.0);
    EXPECT_EQ(AudioIOLatencyCompensation.Read(), -130.0);
    EXPECT_TRUE(AudioIOAutomaticLatencyCompensation.Read());
    EXPECT_EQ(AudioIOPlaybackVolume.Read(), 1.0);
    EXPECT_FALSE(AudioIOSoundActivatedRecord.Read());
    EXPECT_TRUE(AudioIOHost.Read().empty());
}

TEST(AudioIOSettings, CaptureTestChannelsFallBackToOneWhereStreamStartUsesTwo)
{
    InstalledIniSettings settings;
    EXPECT_EQ(AudioIOCaptureTestChannels(), 1);
    EXPECT_EQ(AudioIORecordChannels.Read(), 2);
    AudioIORecordChannels.Write(4);
    EXPECT_EQ(AudioIOCaptureTestChannels(), 4);
    AudioIORecordChannels.Write(-7);
    EXPECT_EQ(AudioIOCaptureTestChannels(), 1);
}

TEST(AudioIOSettings, WithoutAStoreReadsAreEmptyNotDefaults)
{
    ReleasePreferences();
    EXPECT_TRUE(AudioIOPlaybackDevice.Read().empty());
    EXPECT_EQ(AudioIORecordChannels.Read(), 0);
    EXPECT_EQ(AudioIORecordingSourceIndex.Read(), 0);
    // The fallback latency is the declared compensation, stored value or not.
    EXPECT_DOUBLE_EQ(AudioIOFallbackLatencySeconds(), -0.13);
}

TEST(AudioIOSettings, LatencyOutsideSensibleMillisecondsIsTheDefault)
{
    InstalledIniSettings settings;
    const struct
    {
        double stored;
        double seconds;
    } cases[] = {
        { 50.0, 0.05 },
        { 10000.0, 10.0 },
        { 0.0, 0.1 },
        { -20.0, 0.1 },
        { 1e12, 0.1 },
        { std::nan(""), 0.1 },
        { INFINITY, 0.1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        AudioIOLatencyDuration.Write(c.stored);
        EXPECT_DOUBLE_EQ(AudioIOLatencySeconds(), c.seconds);
    }
}
