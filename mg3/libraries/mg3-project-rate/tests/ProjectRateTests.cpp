#include "FormatterContext.h"
#include "MarigoldProject.h"
#include "ProjectRate.h"
#include "ProjectRateSettings.h"
#include "ProjectTimeSignature.h"

#include "IniSettings.h"
#include "ProjectDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class ProjectSettings : public testing::Test
{
protected:
    testsupport::InstalledIniSettings settings;
    testsupport::TempFolder folder;
};

TEST_F(ProjectSettings, TimeSignatureDurations)
{
    auto project = MarigoldProject::Make();
    auto& signature = ProjectTimeSignature::Get(*project);
    EXPECT_EQ(signature.GetTempo(), 120);
    EXPECT_EQ(signature.GetUpperTimeSignature(), 4);
    EXPECT_EQ(signature.GetLowerTimeSignature(), 4);
    EXPECT_DOUBLE_EQ(signature.GetQuarterDuration(), 0.5);
    EXPECT_DOUBLE_EQ(signature.GetBeatDuration(), 0.5);
    EXPECT_DOUBLE_EQ(signature.GetBarDuration(), 2.0);

    signature.SetTempo(90);
    signature.SetUpperTimeSignature(6);
    signature.SetLowerTimeSignature(8);
    EXPECT_NEAR(signature.GetQuarterDuration(), 0.666667, 1e-6);
    EXPECT_NEAR(signature.GetBeatDuration(), 0.333333, 1e-6);
    EXPECT_DOUBLE_EQ(signature.GetBarDuration(), 2.0);
}

TEST_F(ProjectSettings, TimeSignatureChangesArePreferencesForTheNextProject)
{
    auto project = MarigoldProject::Make();
    auto& signature = ProjectTimeSignature::Get(*project);
    std::vector<TimeSignatureChangedMessage> messages;
    auto subscription = signature.Subscribe([&](const auto& message) { messages.push_back(message); });

    const int flushes = settings.Store().flushCount;
    signature.SetTempo(120);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(settings.Store().flushCount, flushes);
    EXPECT_TRUE(settings.ReadFromDisk(wxT("/GUI/BPM")).empty());

    signature.SetTempo(100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].tempo, 100);
    EXPECT_EQ(messages[0].upper, 4);
    EXPECT_EQ(messages[0].lower, 4);
    EXPECT_EQ(settings.Store().flushCount, flushes + 1);
    EXPECT_EQ(settings.ReadFromDisk(wxT("/GUI/BPM")), wxT("100"));

    signature.SetUpperTimeSignature(3);
    auto next = MarigoldProject::Make();
    EXPECT_EQ(ProjectTimeSignature::Get(*next).GetUpperTimeSignature(), 3);
    EXPECT_EQ(ProjectTimeSignature::Get(*next).GetLowerTimeSignature(), 4);
}

TEST_F(ProjectSettings, RateComesFromTheDevicesOnceAndIsPublishedOnChange)
{
    AudioDevicesDefaultRate::Scope devices([] { return 48000; });
    auto project = MarigoldProject::Make();
    auto& rate = ProjectRate::Get(*project);
    EXPECT_EQ(rate.GetRate(), 48000);
    EXPECT_EQ(settings.ReadFromDisk(wxT("/SamplingRate/DefaultProjectSampleRate")), wxT("48000"));

    std::vector<double> published;
    auto subscription = rate.Subscribe([&](double value) { published.push_back(value); });
    rate.SetRate(48000);
    rate.SetRate(22050);
    EXPECT_EQ(published, std::vector<double> { 22050 });

    AudioDevicesDefaultRate::Scope otherDevices([] { return 96000; });
    EXPECT_EQ(ProjectRate::Get(*MarigoldProject::Make()).GetRate(), 48000);
}

TEST_F(ProjectSettings, DocumentAttributesRoundTripAndBadValues)
{
    auto saved = MarigoldProject::Make();
    ProjectRate::Get(*saved).SetRate(22050.5);
    ProjectTimeSignature::Get(*saved).SetTempo(97.25);
    ProjectTimeSignature::Get(*saved).SetUpperTimeSignature(7);
    ProjectTimeSignature::Get(*saved).SetLowerTimeSignature(8);
    const auto path = folder / "project.xml";
    testsupport::SaveProjectDocument(*saved, path);

    // Back to defaults, so that the loaded values can only come from the file
    TempoSetting.Write(120);
    UpperTimeSigSetting.Write(4);
    LowerTimeSigSetting.Write(4);
    auto loaded = MarigoldProject::Make();
    std::vector<std::string> unhandled;
    ASSERT_TRUE(testsupport::LoadProjectDocument(*loaded, path, &unhandled));
    EXPECT_EQ(ProjectRate::Get(*loaded).GetRate(), 22050.5);
    EXPECT_EQ(ProjectTimeSignature::Get(*loaded).GetTempo(), 97.25);
    EXPECT_EQ(ProjectTimeSignature::Get(*loaded).GetUpperTimeSignature(), 7);
    EXPECT_EQ(ProjectTimeSignature::Get(*loaded).GetLowerTimeSignature(), 8);

    // Unreadable values: the rate stays, the signature falls back to the preferences
    UpperTimeSigSetting.Write(5);
    std::ofstream(folder / "bad.xml")
        << "<project rate=\"fast\" time_signature_upper=\"-x\" time_signature_tempo=\"1e999\"/>";
    int rateMessages = 0;
    auto subscription = ProjectRate::Get(*loaded).Subscribe([&](double) { ++rateMessages; });
    ASSERT_TRUE(testsupport::LoadProjectDocument(*loaded, folder / "bad.xml"));
    EXPECT_EQ(ProjectRate::Get(*loaded).GetRate(), 22050.5);
    EXPECT_EQ(rateMessages, 0);
    EXPECT_EQ(ProjectTimeSignature::Get(*loaded).GetUpperTimeSignature(), 5);
    EXPECT_EQ(ProjectTimeSignature::Get(*loaded).GetTempo(), 97.25);
}

TEST_F(ProjectSettings, OlderIntegerSampleFormatMigrates)
{
    settings.Store().Write(wxT("/SamplingRate/DefaultProjectSampleFormat"), 262145);
    EXPECT_EQ(ReadDefaultSampleFormat(), int24Sample);
    EXPECT_EQ(settings.ReadFromDisk(wxT("/SamplingRate/DefaultProjectSampleFormatChoice")), wxT("Format24Bit"));
}

TEST_F(ProjectSettings, UnknownOlderSampleFormatMigratesToTheDefault)
{
    settings.Store().Write(wxT("/SamplingRate/DefaultProjectSampleFormat"), 7);
    EXPECT_EQ(ReadDefaultSampleFormat(), floatSample);
    EXPECT_EQ(
        settings.ReadFromDisk(wxT("/SamplingRate/DefaultProjectSampleFormatChoice")), wxT("Format32BitFloat"));
}

TEST_F(ProjectSettings, FormatterContextRates)
{
    auto project = MarigoldProject::Make();
    ProjectRate::Get(*project).SetRate(8000);
    const auto context = FormatterContext::ForProject(*project);
    EXPECT_TRUE(context.HasSampleRate());
    EXPECT_EQ(context.GetSampleRate(44100), 8000);
    project.reset();
    EXPECT_FALSE(context.HasSampleRate());
    EXPECT_EQ(context.GetSampleRate(44100), 44100);

    const auto fixed = FormatterContext::ForSampleRate(48000);
    EXPECT_TRUE(fixed.HasSampleRate());
    EXPECT_EQ(fixed.GetSampleRate(44100), 48000);
    EXPECT_FALSE(FormatterContext::Empty().HasSampleRate());
}

} // namespace
