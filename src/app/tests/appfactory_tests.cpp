#include <gtest/gtest.h>

#include <cstdlib>

#include "app/appfactory.h"
#include "app/internal/guiapp.h"
#include "app/internal/pluginregistrationapp.h"
#include "app/internal/qtenvironment.h"

using namespace mg::app;
using loom::IApplication;

TEST(AppFactoryTests, RunModeChoosesTheApplication)
{
    const AppFactory factory;
    EXPECT_EQ(factory.newApp(nullptr), nullptr);

    struct Case
    {
        IApplication::RunMode mode;
        bool gui;
    };
    for (const Case c :
        { Case { IApplication::RunMode::GuiApp, true }, Case { IApplication::RunMode::ConsoleApp, true },
            Case { IApplication::RunMode::AudioPluginRegistration, false } }) {
        auto options = std::make_shared<MarigoldCmdOptions>();
        options->runMode = c.mode;
        const std::shared_ptr<IApplication> app = factory.newApp(options);
        ASSERT_TRUE(app);
        EXPECT_EQ(dynamic_cast<GuiApp*>(app.get()) != nullptr, c.gui) << static_cast<int>(c.mode);
        EXPECT_EQ(dynamic_cast<PluginRegistrationApp*>(app.get()) != nullptr, !c.gui) << static_cast<int>(c.mode);
    }
}

// An exit status keeps 8 bits: 256 would read as success and 351 as 95.
TEST(PluginRegistrationAppTests, ExitCodeNeverWrapsIntoAnotherCode)
{
    struct Case
    {
        int ret;
        int exit;
    };
    for (const Case c : { Case { 0, 0 }, Case { 1, 1 }, Case { 95, 95 }, Case { 255, 255 }, Case { 256, 255 },
             Case { 351, 255 }, Case { 512, 255 }, Case { -1, 255 } }) {
        EXPECT_EQ(PluginRegistrationApp::exitCodeFor(c.ret), c.exit) << c.ret;
    }
}

namespace {
class QtEnvironmentTests : public ::testing::Test
{
protected:
    static constexpr const char* NAMES[] = { "QT_STYLE_OVERRIDE", "QML_DISABLE_DISK_CACHE", "QV4_GC_TIMELIMIT",
        "QT_QUICK_FLICKABLE_WHEEL_DECELERATION", "MG_QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_QPA_PLATFORM" };

    void SetUp() override
    {
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    static std::optional<std::string> env(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
} // namespace

TEST_F(QtEnvironmentTests, UserValuesKeptOrReplaced)
{
    setenv("QT_STYLE_OVERRIDE", "Windows", 1);
    setenv("QML_DISABLE_DISK_CACHE", "false", 1);
    setenv("QV4_GC_TIMELIMIT", "12", 1);
    setenv("QT_QUICK_FLICKABLE_WHEEL_DECELERATION", "", 1);

    prepareQtEnvironment();

    EXPECT_EQ(env("QT_STYLE_OVERRIDE"), "Fusion");
    EXPECT_EQ(env("QML_DISABLE_DISK_CACHE"), "true");
    EXPECT_EQ(env("QV4_GC_TIMELIMIT"), "12");
    // Set, even empty, counts as the user's choice.
    EXPECT_EQ(env("QT_QUICK_FLICKABLE_WHEEL_DECELERATION"), "");
}

TEST_F(QtEnvironmentTests, DefaultsWhenUnset)
{
    prepareQtEnvironment();
    EXPECT_EQ(env("QV4_GC_TIMELIMIT"), "0");
    EXPECT_EQ(env("QT_QUICK_FLICKABLE_WHEEL_DECELERATION"), "5000");
}

TEST_F(QtEnvironmentTests, PlatformFollowsMarigoldPlatform)
{
    struct Case
    {
        std::optional<std::string> mgPlatform;
        std::optional<std::string> userPlatform;
        std::optional<std::string> platform;
        std::optional<std::string> theme;
    };
    const std::vector<Case> cases = {
        { std::nullopt, "wayland", "xcb", "gtk3" },
        { "", std::nullopt, "xcb", "gtk3" },
        { "offscreen", "offscreen", "offscreen", std::nullopt },
        { "offscreen", std::nullopt, std::nullopt, std::nullopt },
        { "xcb", "wayland", "wayland", "gtk3" },
        // Case-sensitive: only "offscreen" keeps the theme away.
        { "Offscreen", std::nullopt, std::nullopt, "gtk3" },
    };
    for (const Case& c : cases) {
        for (const char* name : { "MG_QT_QPA_PLATFORM", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME" }) {
            unsetenv(name);
        }
        if (c.mgPlatform) {
            setenv("MG_QT_QPA_PLATFORM", c.mgPlatform->c_str(), 1);
        }
        if (c.userPlatform) {
            setenv("QT_QPA_PLATFORM", c.userPlatform->c_str(), 1);
        }

        prepareQtEnvironment();

        const std::string label = c.mgPlatform.value_or("(unset)");
        EXPECT_EQ(env("QT_QPA_PLATFORM"), c.platform) << label;
        EXPECT_EQ(env("QT_QPA_PLATFORMTHEME"), c.theme) << label;
        EXPECT_EQ(env("MG_QT_QPA_PLATFORM"), c.mgPlatform) << label;
    }
}
