#include "QuillTimeAndPitch.h"
#include "TimeAndPitchTuning.h"

#include "IniSettings.h"
#include "Prefs.h"
#include "VectorSource.h"

#include <gtest/gtest.h>

#include <cmath>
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

// A stretcher reads the tuning when it is made: a core built later (here by the first pitch change) uses
// what was read then, not what the files say now.
TEST_F(TuningFiles, aStretcherReadsTheTuningOnceWhenMade)
{
    std::vector<float> input(60000);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = float(0.3 * std::sin(0.031 * double(i)) + 0.2 * std::sin(0.0071 * double(i)));
    }
    auto produce = [&](QuillTimeAndPitch& stretcher) {
        std::vector<float> out(20000);
        float* p[1] = { out.data() };
        stretcher.ProduceSamples(p, out.size());
        return out;
    };
    const double fifth = std::pow(2.0, 500 / 1200.0);

    WriteFile("overrideFftSizeExponent", "9");
    VectorSource tunedSource({ input });
    QuillTimeAndPitch tuned(44100, 1, tunedSource, { 1, fifth, false });
    VectorSource laterSource({ input });
    QuillTimeAndPitch later(44100, 1, laterSource, { 1, 1, false });
    std::filesystem::remove(TimeAndPitchTuning::Directory() + "/overrideFftSizeExponent.txt");
    VectorSource plainSource({ input });
    QuillTimeAndPitch plain(44100, 1, plainSource, { 1, fifth, false });

    later.SetPitchCents(500);
    const auto laterOut = produce(later);
    EXPECT_EQ(laterOut, produce(tuned)) << "built with the FFT size read at construction";
    EXPECT_NE(laterOut, produce(plain));
}

TEST(TimeAndPitchTuning, nothingWithoutAStore)
{
    ReleasePreferences();
    EXPECT_FALSE(TimeAndPitchTuning::ReadNumber("overrideLogTime"));
    EXPECT_EQ(ChooseFftSize(44100, false), 4096);
}
} // namespace
