#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QCoreApplication>
#include <QFile>

#include <wx/string.h>

#include "framework/global/settings.h"

#include "mg3wrap/internal/mg3commonsettings.h"
#include "mg3wrap/mg3settings.h"

using namespace mg::mg3;

namespace {
// Before anything reads a settings or data folder: this process gets a home of its own, so the
// reset below empties nothing of the user's. Removed when the process ends.
struct OwnHome
{
    OwnHome()
    {
        char pattern[] = "/tmp/mg3wrap-settings-XXXXXX";
        path = ::mkdtemp(pattern);
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
    }
    ~OwnHome() { std::filesystem::remove_all(path); }
    std::string path;
};
const OwnHome home;

class SettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "mg_mg3wrap_settings_tests";
            static char* argv[] = { name, nullptr };
            new QCoreApplication(argc, argv);
            QCoreApplication::setOrganizationName("MarigoldTests");
            QCoreApplication::setApplicationName("mg3wrap");
        }
        loom::settingsInstance()->load();
    }

    Mg3CommonSettings settings;
};
} // namespace

TEST_F(SettingsTest, EnginePathsAreFrameworkKeysWithoutTheirFirstSlash)
{
    ASSERT_TRUE(settings.Write("/AudioIO/Microfades", true));
    bool flag = false;
    EXPECT_TRUE(settings.Read("AudioIO/Microfades", &flag));
    EXPECT_TRUE(flag);
    wxString text;
    EXPECT_TRUE(settings.Read("/AudioIO/Microfades", &text));
    EXPECT_EQ(text, "true");

    loom::settingsInstance()->setLocalValue(loom::Settings::Key("mg3audio", "AudioIO/Host"), loom::Val("JACK"));
    EXPECT_TRUE(settings.Read("/AudioIO/Host", &text));
    EXPECT_EQ(text, "JACK");

    settings.Write("//Twice", 3);
    EXPECT_EQ(loom::settingsInstance()->value(loom::Settings::Key("other", "/Twice")).toInt(), 3);
    EXPECT_TRUE(loom::settingsInstance()->value(loom::Settings::Key("other", "Twice")).isNull());

    // Written to the file at once.
    QFile file(QString::fromStdString(loom::settingsInstance()->filePath().toStdString()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Microfades"));
}

TEST_F(SettingsTest, ReadsConvertWhatIsStoredAndLeaveAbsentValuesAlone)
{
    settings.Write("/Ratio", 0.5);
    int i = 7;
    long l = 7;
    long long ll = 7;
    float f = 0;
    wxString text;
    EXPECT_TRUE(settings.Read("/Ratio", &i));
    EXPECT_TRUE(settings.Read("/Ratio", &l));
    EXPECT_TRUE(settings.Read("/Ratio", &ll));
    EXPECT_TRUE(settings.Read("/Ratio", &f));
    EXPECT_TRUE(settings.Read("/Ratio", &text));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(ll, 0);
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_EQ(text, "0.5");

    settings.Write("/Big", 5000000000LL);
    EXPECT_TRUE(settings.Read("/Big", &ll));
    EXPECT_EQ(ll, 5000000000LL);
    settings.Write("/Name", wxString::FromUTF8("Grüße"));
    EXPECT_TRUE(settings.Read("/Name", &text));
    EXPECT_EQ(text, wxString::FromUTF8("Grüße"));

    ASSERT_TRUE(settings.Remove("/Ratio"));
    EXPECT_FALSE(settings.HasEntry("/Ratio"));
    EXPECT_FALSE(settings.Exists("/Ratio"));
    double d = 9.0;
    EXPECT_FALSE(settings.Read("/Ratio", &d));
    EXPECT_FALSE(settings.Read("/Never/Written", &d));
    EXPECT_EQ(d, 9.0);
    EXPECT_EQ(settings.ReadWithDefault("/Never/Written", 2.5), 2.5);
}

TEST_F(SettingsTest, GroupsAreNotSupported)
{
    {
        auto scope = settings.EnterGroup("/Group");
        settings.Write("Inside", 1);
        EXPECT_EQ(settings.GetGroup(), "mock_group");
        EXPECT_TRUE(settings.GetChildKeys().empty());
    }
    EXPECT_TRUE(settings.HasEntry("Inside")) << "stored under the relative path alone";
    EXPECT_FALSE(settings.HasGroup("/Group"));
    EXPECT_TRUE(settings.Flush());
}

TEST_F(SettingsTest, ClearResetsEveryFrameworkSetting)
{
    const loom::Settings::Key frameworkKey("ui", "ui/theme");
    loom::settingsInstance()->registerDefault(frameworkKey, loom::Val("light"));
    loom::settingsInstance()->setLocalValue(frameworkKey, loom::Val("dark"));
    settings.Write("/GUI/BPM", 140);
    settings.Clear();
    EXPECT_EQ(loom::settingsInstance()->value(frameworkKey).toString(), "light");
    QFile file(QString::fromStdString(loom::settingsInstance()->filePath().toStdString()));
    if (file.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(file.readAll().contains("BPM")) << "the settings file is emptied";
    }
}
