#include <gtest/gtest.h>

#include "HwMixer.h"
#include "HwMixerLevels.h"

TEST(HwMixerLevels, AlsaVolumesScaleOverTheControlsWholeRange)
{
    const struct
    {
        long min, max;
        float volume;
        long raw;
    } cases[] = {
        { 0, 31, 0.5f, 16 },
        { 0, 31, 0.0f, 0 },
        { 0, 31, 1.0f, 31 },
        // A range that does not start at 0: 0.0 is the minimum and 1.0 the maximum.
        { 10, 20, 0.0f, 10 },
        { 10, 20, 0.5f, 15 },
        { 10, 20, 1.0f, 20 },
        { -60, 0, 0.25f, -45 },
        // Out-of-range requests stay inside the control's range.
        { 0, 100, 2.0f, 100 },
        { 0, 100, -1.0f, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " @ " << c.volume);
        EXPECT_EQ(AlsaRawFromVolume(c.volume, c.min, c.max), c.raw);
    }
    EXPECT_FLOAT_EQ(AlsaVolumeFromRaw(15, 10, 20), 0.5f);
    EXPECT_FLOAT_EQ(AlsaVolumeFromRaw(10, 10, 20), 0.0f);
    EXPECT_FLOAT_EQ(AlsaVolumeFromRaw(-45, -60, 0), 0.25f);
    // Reading back what was set gives the same volume, wherever the range starts.
    EXPECT_NEAR(AlsaVolumeFromRaw(AlsaRawFromVolume(0.2f, 100, 355), 100, 355), 0.2f, 0.5f / 255);
    // A control without a range reads as silent rather than dividing by zero.
    EXPECT_EQ(AlsaVolumeFromRaw(5, 5, 5), 0.0f);
}

TEST(HwMixerLevels, OssDeviceNumberNUsesMixerN)
{
    const struct
    {
        const char* device;
        const char* path;
    } cases[] = {
        { "/dev/dsp", "/dev/mixer" },
        { "/dev/dsp0", "/dev/mixer" },
        { "/dev/dsp1", "/dev/mixer1" },
        { "/dev/dsp9", "/dev/mixer9" },
        { "/dev/dsp12", "" },
        { "/dev/dsp99999999999999999999", "" },
        { "", "/dev/mixer" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(OssMixerPathForDevice(c.device), c.path);
    }
    EXPECT_EQ(OssMixerPathForSlot(0), "/dev/mixer");
    EXPECT_EQ(OssMixerPathForSlot(1), "/dev/mixer1");
    EXPECT_EQ(OssMixerPathForSlot(9), "/dev/mixer9");
    EXPECT_EQ(OssMixerPathForSlot(10), "");
}

TEST(HwMixerLevels, OssLevelsAverageStereoSides)
{
    EXPECT_FLOAT_EQ(OssVolumeFromLevel(80 + 256 * 60, true), 0.7f);
    EXPECT_FLOAT_EQ(OssVolumeFromLevel(80 + 256 * 60, false), 0.8f);
    EXPECT_EQ(OssLevelFromVolume(0.7f), 70 + 256 * 70);
    EXPECT_EQ(OssLevelFromVolume(1.5f), 100 + 256 * 100);
}

TEST(HwMixer, CallsOnNoMixerGiveNeutralResults)
{
    // A stray pointer that is not an open mixer is refused just like null.
    struct
    {
        unsigned tag = 0x12345678;
        char rest[64] {};
    } stray;
    for (HwMixer* mixer : { static_cast<HwMixer*>(nullptr), reinterpret_cast<HwMixer*>(&stray) }) {
        EXPECT_EQ(GetNumMixers(mixer), 0);
        EXPECT_EQ(GetMixerName(mixer, 0), nullptr);
        EXPECT_EQ(GetMasterVolume(mixer), 0.0f);
        EXPECT_EQ(SupportsPCMOutputVolume(mixer), 0);
        EXPECT_EQ(GetNumOutputVolumes(mixer), 0);
        EXPECT_EQ(GetOutputVolumeName(mixer, 0), nullptr);
        EXPECT_EQ(GetNumInputSources(mixer), 0);
        EXPECT_EQ(GetInputSourceName(mixer, 0), nullptr);
        EXPECT_EQ(GetCurrentInputSource(mixer), -1);
        EXPECT_EQ(GetInputVolume(mixer), 0.0f);
        SetInputVolume(mixer, 0.5f);
        SetCurrentInputSource(mixer, 0);
        SetMasterVolume(mixer, 0.5f);
        CloseMixer(mixer);
    }
    EXPECT_EQ(stray.tag, 0x12345678u);
    EXPECT_EQ(OpenMixer(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(OpenMixer(reinterpret_cast<PaStream*>(&stray), -1, -1, 0), nullptr);
}
