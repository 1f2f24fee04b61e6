#include "ProjectFileFixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>

#include <unistd.h>

#include "brio/modularity/ioc.h"

#include "mg3wrap/internal/mg3projectcreator.h"
#include "project/internal/marigoldproject.h"
#include "project/projectmodule.h"

using namespace mg::project;

namespace {
class CountingTrackedit : public mg::trackedit::ITrackeditProject
{
public:
    void reload() override { ++reloads; }
    int reloads = 0;
};

// The editing model is not built yet: a view that counts its reloads stands in for it.
class CountingTrackeditCreator : public mg::trackedit::ITrackeditProjectCreator
{
public:
    mg::trackedit::ITrackeditProjectPtr create(const std::shared_ptr<mg::mg3::IMg3Project>&) const override
    {
        last = std::make_shared<CountingTrackedit>();
        return last;
    }
    mutable std::shared_ptr<CountingTrackedit> last;
};

class ProjectObjectTest : public ProjectFileFixture
{
protected:
    ProjectObjectTest()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "project_tests";
            static char* argv[] = { name, nullptr };
            new QCoreApplication(argc, argv);
        }
        brio::modularity::globalIoc()->registerService<mg::mg3::IMg3ProjectCreator>(
            "test", std::make_shared<mg::mg3::Mg3ProjectCreator>());
        brio::modularity::globalIoc()->registerService<mg::trackedit::ITrackeditProjectCreator>("test", trackedit);
        ctx->id = 23;
        windowSetup.reset(ProjectModule().createContextSetup(ctx));
        windowSetup->registerServices();
        thumbnails = brio::modularity::contextIoc(ctx)->resolve<IThumbnailCreator>("test");
        // The track view answers each capture with a small picture, from the event loop.
        thumbnails->captureThumbnailRequested().onReceive(&view, [this]() {
            QTimer::singleShot(0, [this]() { thumbnails->onThumbnailCreated(picture); });
        });
    }

    ~ProjectObjectTest() override
    {
        for (auto& p : opened)
            p->close();
        ui.RunPending();
        windowSetup.reset();
        brio::modularity::removeContextIoc(ctx);
        brio::modularity::globalIoc()->reset();
    }

    std::shared_ptr<Marigold4Project> make()
    {
        opened.push_back(std::make_shared<Marigold4Project>(ctx));
        return opened.back();
    }

    static MarigoldProject& engine(const IMarigoldProject& project)
    {
        return *static_cast<MarigoldProject*>(project.mg3ProjectPtr());
    }

    void edit(const IMarigoldProject& project, const std::string& label)
    {
        auto& history = ProjectHistory::Get(engine(project));
        history.StartHistory();
        Edit(engine(project), label, { 0.5f });
        ui.RunPending();
    }

    static int count(brio::async::Notification n, brio::async::Asyncable& receiver, int& counter)
    {
        n.onReceive(&receiver, [&counter]() { ++counter; });
        return 0;
    }

    brio::modularity::ContextPtr ctx = std::make_shared<brio::modularity::Context>();
    std::shared_ptr<CountingTrackeditCreator> trackedit = std::make_shared<CountingTrackeditCreator>();
    std::unique_ptr<loom::modularity::IContextSetup> windowSetup;
    std::shared_ptr<IThumbnailCreator> thumbnails;
    std::vector<uint8_t> picture { 0x89, 'P', 'N', 'G', 1, 2, 3 };
    brio::async::Asyncable view;
    brio::async::Asyncable receiver;
    std::vector<std::shared_ptr<Marigold4Project>> opened;
};
} // namespace

TEST_F(ProjectObjectTest, ANewProjectNeedsSavingAndTakesItsNameWhenSaved)
{
    auto project = make();
    EXPECT_FALSE(project->needSave().val);
    ASSERT_TRUE(project->createNew());
    EXPECT_TRUE(project->isNewlyCreated());
    EXPECT_TRUE(project->needSave().val);
    EXPECT_TRUE(project->trackeditProject());
    // A never-saved project shows its temporary file's name with the suffix.
    EXPECT_EQ(project->displayName(), QString::fromStdString(std::filesystem::path(project->path().toStdString()).filename()));

    int pathChanges = 0, needSaves = 0, changes = 0;
    count(project->pathChanged(), receiver, pathChanges);
    count(project->needSave().notification, receiver, needSaves);
    count(project->projectChanged(), receiver, changes);
    edit(*project, "first");
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(project->needAutoSave());

    const auto target = folder / "Song.mgp4";
    ASSERT_TRUE(project->save(target, SaveMode::SaveAs));
    EXPECT_FALSE(project->isNewlyCreated());
    EXPECT_FALSE(project->needSave().val);
    EXPECT_FALSE(project->needAutoSave());
    EXPECT_EQ(project->path().toStdString(), target);
    EXPECT_EQ(project->displayName(), "Song");
    EXPECT_EQ(pathChanges, 1);
    EXPECT_EQ(Sqlite3(target, "PRAGMA integrity_check; SELECT count(*) FROM project;"), "ok\n1");

    // Saving again to its own path changes no path.
    edit(*project, "second");
    EXPECT_TRUE(project->needSave().val);
    ASSERT_TRUE(project->save({}, SaveMode::Save));
    EXPECT_EQ(pathChanges, 1);
    EXPECT_FALSE(project->needSave().val);
    project->close();
    opened.clear();
    ui.RunPending();

    // The saved thumbnail is the view's picture, read back without opening the project.
    EXPECT_EQ(mg::mg3::Mg3ProjectReader().readThumbnail(target), picture);

    auto reopened = make();
    ASSERT_TRUE(reopened->load(target));
    EXPECT_EQ(TestContent::Get(engine(*reopened)).label, "second");
    EXPECT_FALSE(reopened->isNewlyCreated());
    EXPECT_FALSE(reopened->needSave().val);
    EXPECT_EQ(reopened->displayName(), "Song");
}

TEST_F(ProjectObjectTest, RefusedSavesWriteNothingAndChangeNothing)
{
    const auto readOnly = folder / "locked.mgp4";
    {
        std::ofstream(readOnly) << "x";
        std::filesystem::permissions(std::filesystem::path(readOnly), std::filesystem::perms::owner_read);
    }
    struct Case
    {
        std::string name;
        loom::io::path_t path;
        SaveMode mode;
        int code;
    };
    std::vector<Case> cases = {
        { "own path of an unnamed project", {}, SaveMode::Save, 1 },
        { "selection", folder / "s.mgp4", SaveMode::SaveSelection, 3000 },
        { "mode out of range", folder / "s.mgp4", static_cast<SaveMode>(7), 3000 },
        { "exact path left empty", {}, SaveMode::SaveToPathOnly, 401 },
    };
    // The superuser writes any file: the read-only case needs an ordinary user.
    if (geteuid() != 0)
        cases.push_back({ "read-only target", readOnly, SaveMode::SaveAs, 407 });
    auto project = make();
    ASSERT_TRUE(project->createNew());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pathBefore = project->path();
        // An object that was never given a file has no own path to fall back on.
        const loom::Ret ret = c.path.empty() && c.mode == SaveMode::Save ? Marigold4Project(ctx).save({}, c.mode)
                                                                           : project->save(c.path, c.mode);
        EXPECT_EQ(ret.code(), c.code);
        EXPECT_EQ(project->path(), pathBefore);
        EXPECT_TRUE(project->isNewlyCreated());
    }
    EXPECT_FALSE(Exists(folder / "s.mgp4"));
    EXPECT_TRUE(Bytes(readOnly) == "x");
}

TEST_F(ProjectObjectTest, ACopyIsWrittenWhileTheProjectKeepsItsFileAndUnsavedState)
{
    for (const SaveMode mode : { SaveMode::SaveCopy, SaveMode::SaveToPathOnly }) {
        auto project = make();
        ASSERT_TRUE(project->createNew());
        edit(*project, "edited");
        const auto own = project->path();
        int pathChanges = 0;
        count(project->pathChanged(), receiver, pathChanges);
        // An earlier file at the target is replaced.
        const auto target = folder / "copy.mgp4";
        std::ofstream(target) << "old";

        ASSERT_TRUE(project->save(target, mode));
        EXPECT_EQ(project->path(), own);
        EXPECT_EQ(pathChanges, 0);
        EXPECT_TRUE(project->isNewlyCreated());
        EXPECT_TRUE(project->needSave().val);
        // The engine still works in the project's own file: later edits stay out of the copy.
        EXPECT_EQ(ProjectFileIO::Get(engine(*project)).GetFileName().utf8_string(), own.toStdString());
        edit(*project, "after the copy");
        EXPECT_FALSE(Exists(target + ".part"));

        auto copy = make();
        ASSERT_TRUE(copy->load(target));
        EXPECT_EQ(TestContent::Get(engine(*copy)).label, "edited");
        copy->close();
        opened.pop_back();
        EXPECT_EQ(mg::mg3::Mg3ProjectReader().readThumbnail(target), picture);
        std::filesystem::remove(target);
    }
}

TEST_F(ProjectObjectTest, FilesThatCannotBeOpenedGiveTheirMessageAndKeepThePath)
{
    const auto missing = folder / "Missing.mgp4";
    const auto notSqlite = folder / "text.mgp4";
    std::ofstream(notSqlite) << "not a project";
    const auto aFolder = folder / "folder.mgp4";
    std::filesystem::create_directory(aFolder);

    struct Case
    {
        std::filesystem::path path;
        int code; // 0: any failure
    };
    for (const Case& c : std::vector<Case> { { missing, 3007 }, { notSqlite, 0 }, { aFolder, 0 } }) {
        SCOPED_TRACE(c.path.string());
        auto project = make();
        int pathChanges = 0;
        count(project->pathChanged(), receiver, pathChanges);
        const loom::Ret ret = project->load(c.path.string());
        EXPECT_FALSE(ret);
        if (c.code) {
            EXPECT_EQ(ret.code(), c.code);
            EXPECT_EQ(ret.data<std::string>("title"), "Cannot read file " + c.path.string());
            EXPECT_FALSE(project->mg3ProjectPtr());
        }
        EXPECT_EQ(project->path().toStdString(), c.path.string());
        EXPECT_EQ(pathChanges, 1);
        EXPECT_FALSE(project->trackeditProject());
        opened.pop_back();
    }
    EXPECT_EQ(Bytes(notSqlite), "not a project");
}

TEST_F(ProjectObjectTest, ANeverSavedProjectRestoredFromItsAutosaveIsNewlyCreated)
{
    std::string unsavedPath;
    {
        // A session that ends without closing leaves its autosave in the unsaved file.
        auto project = std::make_shared<Marigold4Project>(ctx);
        ASSERT_TRUE(project->createNew());
        edit(*project, "unsaved");
        unsavedPath = project->path().toStdString();
        auto& io = ProjectFileIO::Get(engine(*project));
        ASSERT_TRUE(io.AutoSave());
        io.CurrentConnection()->SetBypassFlag(true);
        UndoManager::Get(engine(*project)).ClearAll();
        TestContent::Get(engine(*project)).blocks.clear();
        io.CloseConnection();
    }
    auto restored = make();
    ASSERT_TRUE(restored->load(unsavedPath));
    EXPECT_TRUE(restored->isNewlyCreated());
    EXPECT_TRUE(restored->needSave().val);
    EXPECT_EQ(trackedit->last->reloads, 1);
    EXPECT_EQ(TestContent::Get(engine(*restored)).label, "unsaved");
}
