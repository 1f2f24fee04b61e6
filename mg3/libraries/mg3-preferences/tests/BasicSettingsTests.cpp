#include <gtest/gtest.h>

#include "BasicUI.h"
#include "IniSettings.h"
#include "Prefs.h"
#include "RecordingBasicUI.h"
#include "WxPrinters.h"

using testsupport::IniSettings;
using testsupport::InstalledIniSettings;
using testsupport::TempFolder;

TEST(BasicSettings, DefaultsOfTheInterface)
{
    TempFolder folder;
    IniSettings store(folder / "s.ini");
    store.Write("/Group/Entry", 1);

    EXPECT_TRUE(store.Exists("/Group/Entry"));
    EXPECT_TRUE(store.Exists("/Group")) << "a key that is only a group exists through HasGroup";
    EXPECT_FALSE(store.Exists("/Nothing"));

    float value = 7.5f;
    EXPECT_FALSE(store.Read("/Missing", &value));
    EXPECT_EQ(value, 7.5f) << "a missing float leaves the output alone";
    store.Write("/Float", 0.25f);
    EXPECT_TRUE(store.Read("/Float", &value));
    EXPECT_EQ(value, 0.25f);

    EXPECT_TRUE(store.Write("/Wide", static_cast<const wchar_t*>(nullptr)));
    EXPECT_TRUE(store.HasEntry("/Wide"));
    EXPECT_EQ(store.ReadWithDefault("/Wide", wxString("default")), "") << "a null wide text writes the empty text";
    EXPECT_TRUE(store.Write("/Narrow", "text"));
    EXPECT_EQ(store.ReadWithDefaultText("/Narrow", nullptr), "text");

    EXPECT_EQ(store.ReadWithDefaultText("/Missing", nullptr), "");
    EXPECT_EQ(store.ReadWithDefaultNarrowText("/Missing", "fallback"), "fallback");
    EXPECT_EQ(store.ReadWithDefault("/Missing", 42L), 42L);
    EXPECT_EQ(store.ReadWithDefault("/Missing", true), true);
    EXPECT_EQ(store.ReadWithDefault("/Missing", 2.5), 2.5);
    EXPECT_EQ(store.ReadWithDefault("/Group/Entry", 42L), 1L);
}

TEST(BasicSettings, RemoveIfPresentAsksRemoveOnlyForWhatExists)
{
    TempFolder folder;
    IniSettings store(folder / "s.ini");
    store.Write("/Group/Entry", 1);

    EXPECT_FALSE(store.RemoveIfPresent("/Missing"));
    EXPECT_FALSE(store.RemoveGroupIfPresent("/Group/Entry")) << "an entry is no group";
    EXPECT_EQ(store.removeCount, 0);

    EXPECT_TRUE(store.RemoveIfPresent("/Group/Entry"));
    EXPECT_EQ(store.removeCount, 1);
    EXPECT_FALSE(store.HasEntry("/Group/Entry"));
}

TEST(BasicSettings, GroupScopeEndsExactlyOneGroup)
{
    TempFolder folder;
    IniSettings store(folder / "s.ini");
    {
        auto outer = store.EnterGroup("/Outer");
        {
            auto inner = store.EnterGroup("Inner");
            EXPECT_EQ(store.groupDepth, 2);
            auto moved = std::move(inner);
            EXPECT_EQ(store.groupDepth, 2) << "moving a scope ends nothing";
        }
        EXPECT_EQ(store.groupDepth, 1);
    }
    EXPECT_EQ(store.groupDepth, 0);
}

namespace {
struct CountingListener final : PrefsListener
{
    void UpdatePreferences() override { ++updates; }
    void UpdateSelectedPreferences(int id) override { selected.push_back(id); }
    int updates = 0;
    std::vector<int> selected;
};

struct DestructionWatch final : IniSettings
{
    DestructionWatch(const std::string& path, bool& destroyed)
        : IniSettings(path)
        , mDestroyed { destroyed }
    { }
    ~DestructionWatch() override { mDestroyed = true; }
    bool& mDestroyed;
};
} // namespace

TEST(InstalledStore, InstallingReplacesDestroysAndBroadcasts)
{
    testsupport::RecordingBasicUI ui;
    CountingListener listener;
    TempFolder folder;
    EXPECT_EQ(CurrentSettingsStore(), nullptr);

    bool firstDestroyed = false;
    auto first = std::make_unique<DestructionWatch>(folder / "a.ini", firstDestroyed);
    auto firstPointer = first.get();
    InstallPreferences(std::move(first));
    EXPECT_EQ(CurrentSettingsStore(), firstPointer);
    EXPECT_EQ(listener.updates, 0) << "listeners hear of it later, on the main thread";
    ui.RunPending();
    EXPECT_EQ(listener.updates, 1);

    InstallPreferences(std::make_unique<IniSettings>(folder / "b.ini"));
    EXPECT_TRUE(firstDestroyed);
    EXPECT_NE(CurrentSettingsStore(), firstPointer);
    ui.RunPending();
    EXPECT_EQ(listener.updates, 2);

    ReleasePreferences();
    EXPECT_EQ(CurrentSettingsStore(), nullptr);
    ReleasePreferences(); // nothing installed: harmless
}
