#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "framework/global/internal/globalconfiguration.h"
#include "framework/global/settings.h"

#include "apptestutils.h"

using namespace loom;

class GlobalConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override { apptest::ensureApp(); }

    GlobalConfiguration configuration;
};

TEST_F(GlobalConfigurationTest, PortablePathsOfTheInstallation)
{
    // The test binary's folder stands in for the installation's bin folder.
    const std::string root = GlobalConfiguration::installRoot().toStdString();
    ASSERT_EQ(root, QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..").toStdString());

    struct Case
    {
        std::string path;
        bool inside;
        std::string portable;
    };
    const Case cases[] = {
        { root + "/share/a", true, "${INSTALL_ROOT}/share/a" },
        { root, true, "${INSTALL_ROOT}" },
        { root + "/bin/../share/a", true, "${INSTALL_ROOT}/share/a" },
        { root + "y/a", false, "" },
        { "share/a", false, "" },
        { "", false, "" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(configuration.isBundledWithApp(c.path), c.inside);
        if (c.inside) {
            const io::path_t portable = configuration.toBundledPath(c.path);
            EXPECT_EQ(portable.toStdString(), c.portable);
            EXPECT_TRUE(configuration.isBundledPath(portable));
            EXPECT_EQ(configuration.fromBundledPath(portable).toStdString(),
                QDir::cleanPath(QString::fromStdString(c.path)).toStdString());
        } else {
            apptest::LogCapture log;
            EXPECT_EQ(configuration.toBundledPath(c.path).toStdString(), c.path);
            EXPECT_TRUE(log.contains("ASSERT FAILED:    isBundledWithApp(path)"));
        }
    }

    // The placeholder is matched exactly.
    EXPECT_FALSE(configuration.isBundledPath("${install_root}/share/a"));
    apptest::LogCapture log;
    EXPECT_EQ(configuration.fromBundledPath("/elsewhere/a").toStdString(), "/elsewhere/a");
    EXPECT_TRUE(log.contains("ASSERT FAILED:    isBundledPath(path)"));
}

TEST_F(GlobalConfigurationTest, UserFoldersFollowTheApplicationNames)
{
    const QString names = "/" + QCoreApplication::organizationName() + "/" + QCoreApplication::applicationName();
    EXPECT_EQ(configuration.userAppDataPath().asQString(), apptest::testHome() + "/.local/share" + names);
    EXPECT_EQ(configuration.appConfigPath().asQString(), apptest::testHome() + "/.config");
    EXPECT_EQ(configuration.genericDataPath().asQString(), apptest::testHome() + "/.local/share");
    EXPECT_EQ(configuration.homePath().asQString(), apptest::testHome());
    EXPECT_TRUE(configuration.userDataPath().asQString().endsWith("/" + QCoreApplication::applicationName()));

    // No installed data beside the test binary: the configured prefix's folder.
    EXPECT_TRUE(configuration.appDataPath().asQString().endsWith("/share/marigold4portable-" MG_VERSION_MAJOR_MINOR "//"));
}

TEST_F(GlobalConfigurationTest, FlagsAndBackupFolderLiveInTheSettings)
{
    Settings* settings = settingsInstance();

    // Nothing stored: no backup folder, metric units off.
    EXPECT_TRUE(configuration.userBackupPath().empty());
    EXPECT_FALSE(configuration.metricUnit());

    configuration.init();
    EXPECT_EQ(settings->defaultValue(Settings::Key("global", "application/devModeEnabled")), Val(false));
    EXPECT_EQ(settings->defaultValue(Settings::Key("global", "application/highResolutionTimers")), Val(false));
    EXPECT_FALSE(configuration.devModeEnabled());

    configuration.setDevModeEnabled(true);
    configuration.setMetricUnit(true);
    settings->setLocalValue(Settings::Key("global", "application/backup/subfolder"), Val("/backups/marigold"));

    EXPECT_TRUE(configuration.devModeEnabled());
    EXPECT_TRUE(configuration.metricUnit());
    EXPECT_EQ(configuration.userBackupPath().toStdString(), "/backups/marigold");
}
