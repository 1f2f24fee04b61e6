#include "QuillTimeAndPitch.h"
#include "TimeAndPitchTuning.h"

#include "IniSettings.h"
#include "Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
class TuningFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        mPrefs.Store().Write(wxString("/TimeAndPitch/TuningOn"), true);
        std::filesystem::create_directories(TimeAndPitchTuning::Directory());
    }
    void TearDown() override { std::filesystem::remove_all(TimeAndPitchTuning::Directory()); }

    static void WriteFile(const char* name, const std::string& text)
    {
        std::ofstream(TimeAndPitchTuning::Directory() + "/" + name + ".txt") << text;
    }

    testsupport::InstalledIniSettings mPrefs;
};

TEST_F(TuningFiles, directoryIsUnderTheConfigurationFolder)
{
    const auto dir = TimeAndPitchTuning::Directory();
    EXPECT_EQ(dir.substr(0, std::string(getenv("XDG_CONFIG_HOME")).size()), std::string(getenv("XDG_CONFIG_HOME")));
    EXPECT_EQ(dir.substr(dir.size() - 20), "/TimeAndPitchTuning/");
}

TEST_F(TuningFiles, fftSizeExponentOverridesTheRateRule)
{
    struct Case
    {
        const char* text;
        int expected96k;
    };
    // A leading line feed, an empty file, text that reads as 0 and sizes that cannot be planned
    // all leave the built-in size.
    for (const Case c : { Case { "11", 2048 }, Case { "11\n", 2048 }, Case { "\n11", 8192 }, Case { "", 8192 },
             Case { "abc", 8192 }, Case { "40", 8192 }, Case { "4", 8192 } }) {
        WriteFile("overrideFftSizeExponent", c.text);
        EXPECT_EQ(ChooseFftSize(96000, false), c.expected96k) << "'" << c.text << "'";
        // The override applies whether formants are kept or not.
        EXPECT_EQ(ChooseFftSize(8000, true), c.expected96k == 2048 ? 2048 : 512) << "'" << c.text << "'";
    }
    WriteFile("overrideFftSizeExponent", "11");
    mPrefs.Store().Write(wxString("/TimeAndPitch/TuningOn"), false);
    EXPECT_EQ(ChooseFftSize(96000, false), 8192);
}

TEST_F(TuningFiles, numbersAndSwitches)
{
    EXPECT_FALSE(TimeAndPitchTuning::CutoffQuefrency());
    EXPECT_FALSE(TimeAndPitchTuning::LogSample(44100));
    EXPECT_FALSE(TimeAndPitchTuning::ReduceImaging());

    WriteFile("overrideCutoffQuefrency", "0.004");
    WriteFile("overrideLogTime", "0.5");
    WriteFile("overrideReduceImaging", "0");
    EXPECT_DOUBLE_EQ(TimeAndPitchTuning::CutoffQuefrency().value(), 0.004);
    EXPECT_EQ(TimeAndPitchTuning::LogSample(44100).value(), 22050);
    EXPECT_EQ(TimeAndPitchTuning::ReduceImaging().value(), false);
    EXPECT_EQ(TimeAndPitchTuning::ReadInteger("overrideReduceImaging").value(), 0);

    // A negative cut-off would lifter outside the cepstrum.
    WriteFile("overrideCutoffQuefrency", "-1");
    EXPECT_FALSE(TimeAndPitchTuning::CutoffQuefrency());
    WriteFile("overrideReduceImaging", "3");
    EXPECT_EQ(TimeAndPitchTuning::ReduceImaging().value(), true);
}

TEST(TimeAndPitchTuning, nothingWithoutAStore)
{
    ReleasePreferences();
    EXPECT_FALSE(TimeAndPitchTuning::ReadNumber("overrideLogTime"));
    EXPECT_EQ(ChooseFftSize(44100, false), 4096);
}
} // namespace
