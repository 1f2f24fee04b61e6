#include "FormatterContext.h"
#include "MarigoldProject.h"
#include "NumericConverterFormats.h"
#include "NumericConverterRegistry.h"
#include "ProjectNumericFormats.h"

#include "IniSettings.h"
#include "Prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NumericConverterFormats;

namespace {
// Accepts a format only where a project is named, or everywhere
class TestFactory final : public NumericConverterFormatterFactory
{
public:
    explicit TestFactory(bool needsProject)
        : mNeedsProject { needsProject }
    { }
    bool IsAcceptableInContext(const FormatterContext& context) const override
    {
        return !mNeedsProject || context.HasProject();
    }

private:
    const bool mNeedsProject;
};

NumericFormatSymbol Symbol(const char* name)
{
    return MakeComponentSymbol(TranslatableString { "numeric-formats", name });
}

std::unique_ptr<NumericConverterRegistryItem> Item(const char* name, const char* symbol, bool needsProject = false)
{
    return std::make_unique<NumericConverterRegistryItem>(
        wxString::FromUTF8(name), Symbol(symbol), std::make_unique<TestFactory>(needsProject));
}

std::vector<std::string> Visited(const FormatterContext& context, const NumericConverterType& type)
{
    std::vector<std::string> names;
    NumericConverterRegistry::Visit(context, type,
        [&](const NumericConverterRegistryItem& item) { names.push_back(item.symbol.Internal().ToStdString()); });
    return names;
}

// Formats registered the way a module would, at start-up
Registry::RegisteredItem timeFormats { NumericConverterRegistry::Registry(),
    std::make_unique<NumericConverterRegistryGroup>(wxT("testTime"), NumericConverterRegistryGroupData { wxT("time") },
        Item("seconds", "seconds"), Item("samples", "hh:mm:ss + samples", true), Item("again", "seconds"),
        std::make_unique<NumericConverterRegistrySuperGroup>(wxT("nested"), Item("nestedSeconds", "seconds2"),
            std::make_unique<NumericConverterRegistryGroup>(
                wxT("testFrequency"), NumericConverterRegistryGroupData { wxT("frequency") }, Item("hertz", "Hz")),
            // Leaving a typed group ends the match, even inside another group of the type
            Item("afterNested", "not visited"))) };

class NumericFormats : public testing::Test
{
protected:
    testsupport::InstalledIniSettings settings;
};
} // namespace

TEST_F(NumericFormats, BuiltInSymbols)
{
    const std::pair<NumericFormatSymbol, const char*> cases[] = {
        { TimeAndSampleFormat(), "hh:mm:ss + samples" },
        { SecondsFormat(), "seconds" },
        { HoursMinutesSecondsFormat(), "hh:mm:ss" },
        { MillisecondsFormat(), "hh:mm:ss + milliseconds" },
        { HundredthsFormat(), "hh:mm:ss + hundredths" },
        { HertzFormat(), "Hz" },
        { OctavesFormat(), "octaves" },
    };
    for (const auto& [symbol, text] : cases) {
        EXPECT_EQ(symbol.Internal(), wxString::FromUTF8(text));
        EXPECT_EQ(symbol.Msgid().translation(), QString::fromUtf8(text));
        EXPECT_STREQ(symbol.Msgid().context(), "numeric-formats");
    }
    EXPECT_EQ(DefaultSelectionFormat(), MillisecondsFormat());
    EXPECT_EQ(DefaultSelectionFormat().Msgid(), MillisecondsFormat().Msgid());
}

// Only groups of the asked type count, nested groups switch the type, and a format's factory may
// refuse it where no project is named
TEST_F(NumericFormats, RegistryVisitsTheAcceptableItemsOfOneType)
{
    auto project = MarigoldProject::Make();
    EXPECT_EQ(Visited(FormatterContext::ForProject(*project), wxT("time")),
        (std::vector<std::string> { "seconds", "hh:mm:ss + samples", "seconds", "seconds2" }));
    EXPECT_EQ(Visited(FormatterContext::Empty(), wxT("time")),
        (std::vector<std::string> { "seconds", "seconds", "seconds2" }));
    EXPECT_EQ(Visited(FormatterContext::Empty(), wxT("frequency")), std::vector<std::string> { "Hz" });
    EXPECT_TRUE(Visited(FormatterContext::Empty(), wxT("bandwidth")).empty());

    // Find keeps the last match
    const auto found = NumericConverterRegistry::Find(FormatterContext::Empty(), wxT("time"), wxT("seconds"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, wxT("again"));
    EXPECT_EQ(NumericConverterRegistry::Find(FormatterContext::Empty(), wxT("frequency"), wxT("seconds")), nullptr);

    // A context for a project that is gone names no project
    const auto context = FormatterContext::ForProject(*project);
    project.reset();
    EXPECT_FALSE(context.HasProject());
    EXPECT_EQ(Visited(context, wxT("time")).size(), 3u);
}

TEST_F(NumericFormats, LookupFallsBackToTheTypesDefault)
{
    const auto context = FormatterContext::Empty();
    EXPECT_TRUE(LookupFormat(context, wxT("bandwidth"), {}).empty());
    EXPECT_TRUE(LookupFormat(context, wxT("bandwidth"), wxT("no such format")).empty());

    RegisterDefaultSymbol(wxT("frequency"), HertzFormat());
    RegisterDefaultSymbol(wxT("frequency"), OctavesFormat());
    EXPECT_EQ(GetDefaultSymbol(wxT("frequency")), HertzFormat());
    EXPECT_EQ(LookupFormat(context, wxT("frequency"), {}), HertzFormat());
    EXPECT_EQ(LookupFormat(context, wxT("frequency"), wxT("octaves")), HertzFormat());
    EXPECT_EQ(LookupFormat(context, wxT("time"), wxT("seconds2")).Internal(), wxT("seconds2"));

    auto project = MarigoldProject::Make();
    const auto& formats = ProjectNumericFormats::Get(*project);
    EXPECT_EQ(formats.LookupFormat(wxT("time"), wxT("hh:mm:ss + samples")).Internal(), wxT("hh:mm:ss + samples"));
    EXPECT_TRUE(LookupFormat(context, wxT("time"), wxT("hh:mm:ss + samples")).empty());
}

// Groups named in the ordering preference come first, in its order
TEST_F(NumericFormats, PreferredGroupsComeFirst)
{
    static Registry::RegisteredItem other { NumericConverterRegistry::Registry(),
        std::make_unique<NumericConverterRegistryGroup>(
            wxT("other"), NumericConverterRegistryGroupData { wxT("ordered") }, Item("o", "other format")) };
    static Registry::RegisteredItem frequency { NumericConverterRegistry::Registry(),
        std::make_unique<NumericConverterRegistryGroup>(
            wxT("parsedFrequency"), NumericConverterRegistryGroupData { wxT("ordered") }, Item("f", "frequency")) };
    static Registry::RegisteredItem time { NumericConverterRegistry::Registry(),
        std::make_unique<NumericConverterRegistryGroup>(
            wxT("parsedTime"), NumericConverterRegistryGroupData { wxT("ordered") }, Item("t", "time")) };
    // The first visit makes the ordering initializer; it writes its default into a store without one
    Visited(FormatterContext::Empty(), wxT("ordered"));
    settings.Store().Remove(wxT("/NumericConverterRegistry"));
    ReapplyAllInitializers();
    wxString stored;
    settings.Store().Read(wxT("/NumericConverterRegistry"), &stored);
    EXPECT_EQ(stored, wxT("parsedTime,beats,parsedFrequency,parsedBandwith"));

    EXPECT_EQ(Visited(FormatterContext::Empty(), wxT("ordered")),
        (std::vector<std::string> { "time", "frequency", "other format" }));
    // The walk writes back the order it found
    settings.Store().Read(wxT("/NumericConverterRegistry"), &stored);
    EXPECT_TRUE(stored.StartsWith(wxT("parsedTime,parsedFrequency,"))) << stored;
}

TEST_F(NumericFormats, ProjectFormatsStartFromThePreferences)
{
    auto fresh = MarigoldProject::Make();
    const auto& defaults = ProjectNumericFormats::Get(*fresh);
    EXPECT_TRUE(defaults.GetSelectionFormat().empty());
    EXPECT_TRUE(defaults.GetFrequencySelectionFormatName().empty());
    EXPECT_TRUE(defaults.GetBandwidthSelectionFormatName().empty());
    EXPECT_EQ(defaults.GetAudioTimeFormat().GET(), wxT("hh:mm:ss"));
    EXPECT_EQ(&ProjectNumericFormats::Get(*fresh), &defaults);

    settings.Store().Write(wxT("/SelectionFormat"), wxT("seconds"));
    settings.Store().Write(wxT("/FrequencySelectionFormatName"), wxT("Hz"));
    settings.Store().Write(wxT("/BandwidthSelectionFormatName"), wxT("octaves"));
    settings.Store().Write(wxT("/AudioTimeFormat"), wxT("no such format"));
    auto configured = MarigoldProject::Make();
    const auto& formats = ProjectNumericFormats::Get(*configured);
    EXPECT_EQ(formats.GetSelectionFormat().GET(), wxT("seconds"));
    EXPECT_EQ(formats.GetFrequencySelectionFormatName().GET(), wxT("Hz"));
    EXPECT_EQ(formats.GetBandwidthSelectionFormatName().GET(), wxT("octaves"));
    EXPECT_EQ(formats.GetAudioTimeFormat().GET(), wxT("no such format"));
    // The project it was made for is not affected by later preferences
    EXPECT_TRUE(defaults.GetSelectionFormat().empty());
}

TEST_F(NumericFormats, SettersPublishOnlyChanges)
{
    auto project = MarigoldProject::Make();
    auto& formats = ProjectNumericFormats::Get(*project);
    std::vector<ProjectNumericFormatsEvent> events;
    auto subscription = formats.Subscribe([&](const ProjectNumericFormatsEvent& e) { events.push_back(e); });

    formats.SetSelectionFormat({});
    formats.SetAudioTimeFormat(wxT("hh:mm:ss"));
    EXPECT_TRUE(events.empty());

    formats.SetSelectionFormat(wxT("seconds"));
    formats.SetAudioTimeFormat(wxT("seconds"));
    formats.SetFrequencySelectionFormatName(wxT("Hz"));
    formats.SetBandwidthSelectionFormatName(wxT("octaves"));
    formats.SetBandwidthSelectionFormatName(wxT("octaves"));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, ProjectNumericFormatsEvent::SelectionFormatChanged);
    EXPECT_TRUE(events[0].oldValue.empty());
    EXPECT_EQ(events[0].newValue.GET(), wxT("seconds"));
    EXPECT_EQ(events[1].type, ProjectNumericFormatsEvent::AudioTimeFormatChanged);
    EXPECT_EQ(events[1].oldValue.GET(), wxT("hh:mm:ss"));
    EXPECT_EQ(events[2].type, ProjectNumericFormatsEvent::FrequencyFormatChanged);
    EXPECT_EQ(events[3].type, ProjectNumericFormatsEvent::BandwidthFormatChanged);
    EXPECT_EQ(formats.GetSelectionFormat().GET(), wxT("seconds"));
    // The preferences are read only at construction and never written
    EXPECT_FALSE(settings.Store().HasEntry(wxT("/SelectionFormat")));
}
