#include <gtest/gtest.h>

#include "ComponentInterface.h"
#include "EffectInterface.h"
#include "SettingsVisitor.h"
#include "WxPrinters.h"

namespace {
struct Gain
{
    double dB = 0;
};

// The least an effect must say about itself; everything else comes from the interfaces.
class TestEffect final : public EffectInstanceFactory
{
public:
    explicit TestEffect(EffectType type)
        : mType { type }
    { }
    ::PluginPath PluginPath() const override { return "Built-in Effect: Test"; }
    ComponentInterfaceSymbol GetSymbol() const override
    {
        return { "Test", TranslatableString("components-test", "Test") };
    }
    VendorSymbol GetVendor() const override { return {}; }
    wxString GetVersion() const override { return "4.0.2"; }
    TranslatableString GetDescription() const override { return {}; }
    EffectType GetType() const override { return mType; }
    EffectFamilySymbol GetFamily() const override { return {}; }
    bool IsInteractive() const override { return false; }
    bool IsDefault() const override { return true; }
    int RealtimeSupport() const override { return 0; }
    bool SupportsAutomation() const override { return true; }
    bool VisitSettings(SettingsVisitor&, EffectSettings&) override { return true; }
    bool VisitSettingsConst(ConstSettingsVisitor&, const EffectSettings&) const override { return true; }
    RegistryPaths GetFactoryPresets() const override { return {}; }
    OptionalMessage LoadUserPreset(const RegistryPath&, EffectSettings&) const override { return {}; }
    bool SaveUserPreset(const RegistryPath&, const EffectSettings&) const override { return false; }
    OptionalMessage LoadFactoryPreset(int, EffectSettings&) const override { return {}; }
    OptionalMessage LoadFactoryDefaultSettings(EffectSettings&) const override { return {}; }
    std::shared_ptr<EffectInstance> MakeInstance() const override;

private:
    EffectType mType;
};

class TestInstance final : public EffectInstanceWithBlockSize
{
public:
    unsigned GetAudioInCount() const override { return 1; }
    unsigned GetAudioOutCount() const override { return 1; }
    bool ProcessInitialize(EffectSettings&, double, ChannelNames) override { return true; }
    bool ProcessFinalize() noexcept override { return true; }
    size_t ProcessBlock(EffectSettings&, const float* const*, float* const*, size_t length) override { return length; }
};

std::shared_ptr<EffectInstance> TestEffect::MakeInstance() const
{
    return std::make_shared<TestInstance>();
}

class OtherAccess final : public EffectSettingsAccess
{
public:
    const EffectSettings& Get() override { return mSettings; }
    void Set(EffectSettings&&, std::unique_ptr<Message>) override { }
    void Set(std::unique_ptr<Message>) override { }
    void Flush() override { }
    bool IsSameAs(const EffectSettingsAccess& other) const override { return &other == this; }

private:
    EffectSettings mSettings;
};

// Sets the optional flag the way the automation reader does.
class OptionalReader final : public SettingsVisitor
{
public:
    SettingsVisitor& Optional(bool& flag) override
    {
        mpOptional = &flag;
        return *this;
    }
};
} // namespace

TEST(EffectInterface, DefaultsOfTheInterfaces)
{
    const TestEffect generator { EffectTypeGenerate }, processor { EffectTypeProcess };
    EXPECT_FALSE(generator.ProcessesExistingAudio());
    EXPECT_TRUE(processor.ProcessesExistingAudio());
    EXPECT_EQ(processor.GetClassification(), EffectTypeProcess);
    EXPECT_EQ(processor.GetEffectGroup(), -1);
    EXPECT_FALSE(processor.EnablesDebug());
    EXPECT_TRUE(processor.ManualPage().empty());
    EXPECT_FALSE(processor.IsHiddenFromMenus());
    EXPECT_EQ(processor.DisplayName().message(), "Test");

    const EffectSettings settings = processor.MakeSettings();
    EXPECT_FALSE(settings.has_value());
    EXPECT_TRUE(settings.extra.active);
    EXPECT_EQ(settings.extra.duration, 0.0);
    EXPECT_TRUE(settings.extra.durationFormat.empty());
    EffectSettings target;
    EXPECT_TRUE(processor.CopySettingsContents(settings, target));
    EXPECT_EQ(processor.MakeOutputs(), nullptr);

    auto instance = processor.MakeInstance();
    EffectSettings work;
    EXPECT_FALSE(instance->RealtimeInitialize(work, 44100));
    EXPECT_EQ(instance->RealtimeProcess(0, work, nullptr, nullptr, 64), 0u);
    EXPECT_EQ(instance->GetLatency(work, 44100).as_long_long(), 0);
    EXPECT_TRUE(instance->OutputNeedsDither());
    EXPECT_EQ(instance->GetOptionalResult(), nullptr);
    EXPECT_EQ(instance->ChangeBlockSize(512), 512u);
    EXPECT_EQ(instance->BlockSize(), 512u);
}

TEST(EffectInterface, InstancesAreNumberedInOrderOfCreation)
{
    const TestEffect effect { EffectTypeProcess };
    const auto first = effect.MakeInstance();
    const auto second = effect.MakeInstance();
    EXPECT_EQ(second->GetInstanceNumber(), first->GetInstanceNumber() + 1);
    // Each test runs in a process of its own, where the first instance is number 1.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        EXPECT_EQ(first->GetInstanceNumber(), 1);
    }
}

TEST(EffectSettings, MovingTakesTheValueAndTheFormat)
{
    EffectSettings source;
    source = Gain { 6.0 };
    source.extra = { "hh:mm:ss", 2.5, false };
    EffectSettings moved = std::move(source);
    ASSERT_NE(moved.cast<Gain>(), nullptr);
    EXPECT_EQ(moved.cast<Gain>()->dB, 6.0);
    EXPECT_EQ(moved.extra.durationFormat, "hh:mm:ss");
    EXPECT_EQ(moved.extra.duration, 2.5);
    EXPECT_FALSE(moved.extra.active);
    EXPECT_TRUE(source.extra.durationFormat.empty());
    EXPECT_EQ(source.extra.duration, 2.5) << "copied, not moved";
}

TEST(EffectSettings, SimpleAccess)
{
    EffectSettings settings, other;
    SimpleEffectSettingsAccess access { settings }, same { settings }, different { other };
    OtherAccess realtime;
    EXPECT_TRUE(access.IsSameAs(same));
    EXPECT_FALSE(access.IsSameAs(different));
    EXPECT_FALSE(access.IsSameAs(realtime));

    EffectSettings replacement;
    replacement = Gain { -3 };
    access.Set(std::move(replacement));
    EXPECT_EQ(settings.cast<Gain>()->dB, -3);
    access.Set(std::unique_ptr<EffectSettingsAccess::Message> {});
    EXPECT_EQ(access.GetModificationCount(), 2u);
    EXPECT_EQ(&access.Get(), &settings);
    EXPECT_EQ(realtime.GetModificationCount(), 0u);
}

TEST(EffectSettings, NamesOfGroupsAndKeys)
{
    EXPECT_EQ(UserPresetGroupPath(""), "UserPresets");
    EXPECT_EQ(UserPresetGroupPath("Warm"), "UserPresets/Warm");
    EXPECT_EQ(CurrentSettingsGroupName(), "CurrentSettings");
    EXPECT_EQ(FactoryDefaultsGroupName(), "FactoryDefaults");
    EXPECT_EQ(LastUsedDurationKey(), "LastUsedDuration");
}

TEST(SettingsVisitor, OptionalFlagIsAnsweredOnce)
{
    OptionalReader reader;
    EXPECT_TRUE(reader.ShouldSet());
    bool present = false;
    reader.Optional(present);
    EXPECT_FALSE(reader.ShouldSet());
    EXPECT_TRUE(reader.ShouldSet()) << "the flag applied to one parameter only";

    SettingsVisitor plain;
    plain.OptionalOn(present);
    EXPECT_TRUE(plain.ShouldSet()) << "the base visitor drops optional flags";
}

TEST(ComponentInterface, CamelCaseName)
{
    struct Case
    {
        const char* name;
        const char* result;
    };
    for (const auto& c : { Case { "  bass   AND treble ", "BassAndTreble" }, Case { "", "" }, Case { "   ", "" },
             Case { "Echo", "Echo" } })
        EXPECT_EQ(CamelCaseName(c.name), c.result);
}
