#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "brio/modularity/ioc.h"

#include "framework/global/internal/globalconfiguration.h"
#include "framework/global/settings.h"
#include "framework/global/tests/apptestutils.h"
#include "project/internal/projectconfiguration.h"
#include "project/projectmodule.h"

using namespace mg::project;

namespace {
// A project whose state the test sets: only its path, title and never-saved flag matter here.
class SavedProject : public IMarigoldProject
{
public:
    SavedProject(std::string path, bool newlyCreated, std::string title = {})
        : m_path(std::move(path)), m_new(newlyCreated), m_title(std::move(title))
    { }
    void close() override { }
    mg::trackedit::ITrackeditProjectPtr trackeditProject() const override { return nullptr; }
    bool isNewlyCreated() const override { return m_new; }
    loom::io::path_t path() const override { return m_path; }
    loom::String title() const override { return loom::String::fromStdString(m_title); }

private:
    std::string m_path;
    bool m_new;
    std::string m_title;
};

class ProjectConfigurationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        loom::apptest::ensureApp();
        brio::modularity::globalIoc()->registerService<loom::IGlobalConfiguration>(
            "test", std::make_shared<loom::GlobalConfiguration>());
        module = new ProjectModule();
        module->registerServices();
        module->onInit(loom::IApplication::RunMode::Gui);
        config = brio::modularity::globalIoc()->resolve<IProjectConfiguration>("test");
    }

    static loom::io::path_t userData()
    {
        return loom::GlobalConfiguration().userDataPath();
    }
    static QString appData() { return loom::GlobalConfiguration().userAppDataPath().asQString(); }

    static inline ProjectModule* module = nullptr;
    static inline std::shared_ptr<IProjectConfiguration> config;
};
} // namespace

TEST_F(ProjectConfigurationTest, DefaultsAndFolders)
{
    const std::string projects = userData().toStdString() + "/Projects";
    EXPECT_EQ(config->userProjectsPath().toStdString(), projects);
    EXPECT_EQ(config->lastSavedProjectsPath().toStdString(), projects);
    EXPECT_EQ(config->defaultUserProjectsPath().toStdString(), projects);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(projects)).isDir());
    EXPECT_TRUE(config->lastOpenedProjectsPath().empty());
    EXPECT_TRUE(config->shouldAskSaveLocationType());
    EXPECT_EQ(config->lastUsedSaveLocationType(), SaveLocationType::Undefined);
    EXPECT_TRUE(config->isAutoSaveEnabled());
    EXPECT_EQ(config->autoSaveInterval(), 5);
    EXPECT_EQ(config->homeProjectsPageViewType(), 0);
    EXPECT_EQ(config->recentFilesJsonPath().asQString(), appData() + "/recent_files.json");

    // Unsaved projects live in the session folder, which only its owner may enter.
    const QString session = appData() + "/SessionData";
    EXPECT_EQ(config->temporaryDir().asQString(), session);
    EXPECT_EQ(QFileInfo(session).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST_F(ProjectConfigurationTest, SettersAndTheirNotices)
{
    brio::async::Asyncable receiver;
    std::vector<std::string> sentPaths;
    std::vector<int> sentIntervals;
    config->userProjectsPathChanged().onReceive(&receiver, [&](const loom::io::path_t& p) { sentPaths.push_back(p.toStdString()); });
    config->autoSaveIntervalChanged().onReceive(&receiver, [&](int v) { sentIntervals.push_back(v); });

    const auto defaults = config->defaultUserProjectsPath();
    config->setUserProjectsPath("/p");
    EXPECT_EQ(config->userProjectsPath().toStdString(), "/p");
    EXPECT_EQ(config->defaultUserProjectsPath(), defaults);
    // Through the store directly the folder sends nothing; the interval does.
    loom::settingsInstance()->setSharedValue({ "project", "project/paths/myprojects" }, loom::Val("/q"));
    loom::settingsInstance()->setSharedValue({ "project", "project/autoSaveInterval" }, loom::Val(7));
    EXPECT_EQ(sentPaths, std::vector<std::string> { "/p" });
    EXPECT_EQ(sentIntervals, std::vector<int> { 7 });

    config->setLastUsedSaveLocationType(SaveLocationType::Cloud);
    EXPECT_EQ(config->lastUsedSaveLocationType(), SaveLocationType::Cloud);
    config->setHomeProjectsPageTabIndex(2);
    EXPECT_EQ(config->homeProjectsPageTabIndex(), 2);
    // A path setting holding something else than text is no path.
    loom::settingsInstance()->setLocalValue({ "project", "project/paths/lastprojects" }, loom::Val(3));
    EXPECT_TRUE(config->lastOpenedProjectsPath().empty());

    config->setUserProjectsPath(defaults);
    config->setAutoSaveInterval(5);
    config->setLastUsedSaveLocationType(SaveLocationType::Undefined);
}

TEST_F(ProjectConfigurationTest, TheProposedSavingPath)
{
    config->setLastSavedProjectsPath("/a");
    struct Case
    {
        std::shared_ptr<SavedProject> project;
        std::string addition, suffix, expected;
    };
    const std::vector<Case> cases = {
        { std::make_shared<SavedProject>("", true), "", "", "/a/Untitled.mgp4" },
        { std::make_shared<SavedProject>("", true, "Tune"), "", "", "/a/Tune.mgp4" },
        { std::make_shared<SavedProject>("/x/My Song.mgp3", false), " - copy", "", "/x/My Song - copy.mgp3" },
        { std::make_shared<SavedProject>("/x/My Song.mgp3", false), " - copy", "mgp4", "/x/My Song - copy.mgp4" },
        { std::make_shared<SavedProject>("/x/My Song.mgp3", false), " - copy", ".mgp4", "/x/My Song - copy.mgp4" },
        { std::make_shared<SavedProject>("/x/My.Song.MGP3", false), "", "", "/x/My.Song.mgp3" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config->defaultSavingFilePath(c.project, c.addition, c.suffix).toStdString(), c.expected)
            << c.project->path().toStdString();
    }

    // Both folder settings empty: the registered default folder.
    config->setLastSavedProjectsPath("");
    const auto defaults = config->userProjectsPath();
    config->setUserProjectsPath("");
    EXPECT_EQ(config->defaultSavingFilePath(std::make_shared<SavedProject>("", true), "", "").toStdString(),
        config->defaultUserProjectsPath().toStdString() + "/Untitled.mgp4");
    config->setUserProjectsPath(defaults);
}
