#include "PitchName.h"

#include "TranslatableString.h"

#include "FailedChecks.h"

#include <gtest/gtest.h>

TEST(PitchName, FrequencyAndNoteConversions)
{
    EXPECT_DOUBLE_EQ(FrequencyToMidiNote(440), 69);
    EXPECT_NEAR(FrequencyToMidiNote(261.6255653), 60, 1e-8);
    EXPECT_DOUBLE_EQ(MidiNoteToFrequency(81), 880);
    EXPECT_DOUBLE_EQ(PitchToMidiNote(11, -1), 11);
    EXPECT_DOUBLE_EQ(PitchToFrequency(9, 4), 440);
    EXPECT_DOUBLE_EQ(PitchToMidiNote(0, 4), 60);
}

TEST(PitchName, NamesRoundToTheNearestSemitone)
{
    struct Case
    {
        double note;
        PitchNameStyle style;
        const char* name;
        unsigned index;
        int octave;
    };
    const Case cases[] = {
        { 69.49, PitchNameStyle::sharps, "A4", 9, 4 },
        { 69.5, PitchNameStyle::sharps, "A♯4", 10, 4 },
        { 69.5, PitchNameStyle::flats, "B♭4", 10, 4 },
        { 69.5, PitchNameStyle::both, "A♯/B♭4", 10, 4 },
        { 71.6, PitchNameStyle::both, "C5", 0, 5 },
        { 59.5, PitchNameStyle::flats, "C4", 0, 4 },
        { 73, PitchNameStyle::both, "C♯/D♭5", 1, 5 },
        { -1, PitchNameStyle::sharps, "B-1", 11, -1 },
        { -2, PitchNameStyle::flats, "B♭-1", 10, -1 },
        { 11, PitchNameStyle::sharps, "B-1", 11, -1 },
        { 12, PitchNameStyle::sharps, "C0", 0, 0 },
        { -13, PitchNameStyle::sharps, "B-2", 11, -2 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PitchNameAbsolute(c.note, c.style).translation(), QString::fromUtf8(c.name)) << c.note;
        EXPECT_EQ(PitchIndex(c.note), c.index) << c.note;
        EXPECT_EQ(PitchOctave(c.note), c.octave) << c.note;
    }
    EXPECT_STREQ(PitchName(61, PitchNameStyle::sharps).context(), "math");
    EXPECT_EQ(PitchName(61, PitchNameStyle::flats).translation(), QString::fromUtf8("D♭"));
}

TEST(PitchName, UnknownStyleIsReportedAndNamesNothing)
{
    FailedChecks checks;
    EXPECT_TRUE(PitchName(60, static_cast<PitchNameStyle>(3)).translation().isEmpty());
    EXPECT_EQ(checks.conditions(), std::vector<std::string> { "false" });
}
