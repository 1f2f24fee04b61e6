#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"

#include "framework/global/internal/globalconfiguration.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/multiprocessprovider.h"
#include "framework/global/settings.h"
#include "framework/global/tests/apptestutils.h"
#include "project/internal/projectconfiguration.h"
#include "project/internal/recentfilescontroller.h"

using namespace mg::project;
namespace apptest = loom::apptest;

namespace {
const loom::Settings::Key LEGACY_LIST("project", "project/recentList");

// The services the list lives on, registered once for the process (a child registers its own).
void registerServices(const std::string& owner)
{
    auto* ioc = brio::modularity::globalIoc();
    ioc->registerService<loom::IGlobalConfiguration>(owner, std::make_shared<loom::GlobalConfiguration>());
    ioc->registerService<loom::io::IFileSystem>(owner, std::make_shared<loom::io::FileSystem>());
    auto configuration = std::make_shared<ProjectConfiguration>();
    configuration->init();
    ioc->registerService<IProjectConfiguration>(owner, configuration);
}

QString jsonPath()
{
    return brio::modularity::globalIoc()->resolve<IProjectConfiguration>("test")->recentFilesJsonPath().asQString();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The text the JSON writer gives for a path (it escapes slashes).
QString js(const QString& path)
{
    return QString(path).replace("/", "\\/");
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        brio::async::threadQueuePool().drainCurrent();
    }
    return done();
}

// A second running instance: prepends the path given (a display name may follow) through its own
// controller and exits. First argument: the folder where the instances find each other.
int prependInstanceMain(const QStringList& args)
{
    apptest::ensureApp();
    auto provider = std::make_shared<loom::mi::MultiProcessProvider>(args.value(0));
    if (!provider->start()) {
        return 2;
    }
    brio::modularity::globalIoc()->registerService<loom::mi::IMultiWindowsProvider>("instance", provider);
    registerServices("instance");
    RecentFilesController controller;
    controller.init();
    controller.prependRecentFile({ loom::io::path_t(args.value(1)), args.value(2), std::nullopt });
    brio::modularity::globalIoc()->reset();
    return 0;
}

// An instance that dies holding the list's lock.
int dieHoldingLockMain(const QStringList& args)
{
    apptest::ensureApp();
    loom::mi::MultiProcessProvider provider(args.value(0));
    provider.lockResource("RECENT_FILES");
    ::raise(SIGKILL);
    return 0;
}

const apptest::ChildRole s_prepend("recentfiles-prepend", prependInstanceMain);
const apptest::ChildRole s_dieHoldingLock("recentfiles-die-holding-lock", dieHoldingLockMain);

class RecentFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        apptest::ensureApp();
        registerServices("test");
        instances = apptest::makeTempDir("recent-instances");
        provider = std::make_shared<loom::mi::MultiProcessProvider>(instances);
        ASSERT_TRUE(provider->start());
        brio::modularity::globalIoc()->registerService<loom::mi::IMultiWindowsProvider>("test", provider);
    }

    void SetUp() override
    {
        QFile::remove(jsonPath());
        QDir().mkpath(QFileInfo(jsonPath()).absolutePath());
        loom::settingsInstance()->setLocalValue(LEGACY_LIST, loom::Val(std::string()));
        m_dir = apptest::makeTempDir("recent");
        m_controller.recentFilesListChanged().onReceive(&m_receiver, [this]() { ++m_notices; });
    }

    // A project file that exists.
    QString project(const QString& name) const
    {
        const QString path = m_dir + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    std::vector<std::string> paths()
    {
        std::vector<std::string> result;
        for (const RecentFile& file : m_controller.recentFilesList()) {
            result.push_back(file.path.toStdString());
        }
        return result;
    }

    static RecentFile entry(const QString& path, const QString& name = {})
    {
        return { loom::io::path_t(path), name, std::nullopt };
    }

    static inline QString instances;
    static inline std::shared_ptr<loom::mi::MultiProcessProvider> provider;

    QString m_dir;
    RecentFilesController m_controller;
    brio::async::Asyncable m_receiver;
    int m_notices = 0;
};
} // namespace

TEST_F(RecentFilesTest, FileFormatReadsAndWritesBack)
{
    const QString a = project("a.mgp4");
    const QString b = project("b.mgp4");
    writeFile(jsonPath(), QString("[\"%1\", {\"path\": \"%2\", \"displayName\": \"Bee\"}, 7, null, [\"x\"]]").arg(a, b).toUtf8());

    const RecentFilesList& list = m_controller.recentFilesList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], entry(a));
    EXPECT_EQ(list[1], entry(b, "Bee"));
    EXPECT_EQ(m_notices, 0);

    const QString c = project("c.mgp4");
    m_controller.prependRecentFile(entry(c));
    EXPECT_EQ(apptest::readTextFile(jsonPath()),
        QString("[\n  \"%1\",\n  \"%2\",\n  {\n    \"displayName\": \"Bee\",\n    \"path\": \"%3\"\n  }\n]\n")
            .arg(js(c), js(a), js(b)).toStdString());
    EXPECT_EQ(m_notices, 1);

    // A cleared display name goes back to a plain string.
    m_controller.replaceRecentFile(loom::io::path_t(b), entry(b));
    EXPECT_EQ(apptest::readTextFile(jsonPath()), QString("[\n  \"%1\",\n  \"%2\",\n  \"%3\"\n]\n").arg(js(c), js(a), js(b)).toStdString());
}

TEST_F(RecentFilesTest, ShapesOfTheFile)
{
    const QString a = project("a.mgp4");
    const QString legacy = QString("[\"%1\"]").arg(a);
    struct Case
    {
        const char* name;
        std::optional<QByteArray> file;
        QString legacy;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        { "no file, settings key used", std::nullopt, legacy, { a.toStdString() } },
        { "empty file, settings key used", QByteArray(), legacy, { a.toStdString() } },
        { "empty array, settings key not used", QByteArray("[]"), legacy, {} },
        { "not JSON", QByteArray("[\"unterminated"), legacy, {} },
        { "object at top", QByteArray("{\"path\": \"x\"}"), {}, {} },
        { "number at top", QByteArray("42"), {}, {} },
        { "binary", QByteArray("\x00\xff\xfe[", 4), {}, {} },
        { "object without path", QByteArray("[{\"displayName\": \"n\"}]"), {}, {} },
        { "members of wrong types", QByteArray("[{\"path\": 3, \"displayName\": []}]"), {}, {} },
        { "gone file", QByteArray("[\"/nonexistent/gone.mgp4\"]"), {}, {} },
        { "deeply nested", QByteArray(100000, '['), {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(jsonPath());
        if (c.file) {
            writeFile(jsonPath(), *c.file);
        }
        loom::settingsInstance()->setLocalValue(LEGACY_LIST, loom::Val(c.legacy.toStdString()));
        RecentFilesController controller;
        std::vector<std::string> got;
        for (const RecentFile& file : controller.recentFilesList()) {
            got.push_back(file.path.toStdString());
        }
        EXPECT_EQ(got, c.expected);
        // A load alone never writes the file.
        if (!c.file) {
            EXPECT_FALSE(QFile::exists(jsonPath()));
        }
    }
}

TEST_F(RecentFilesTest, BadJsonIsLoggedAndKeptUntilTheNextChange)
{
    writeFile(jsonPath(), "[oops");
    apptest::LogCapture log;
    EXPECT_TRUE(paths().empty());
    EXPECT_TRUE(log.contains("Loading JSON failed: "));
    EXPECT_EQ(apptest::readTextFile(jsonPath()), "[oops");
}

TEST_F(RecentFilesTest, ChangesWriteOnlyWhenTheListChanges)
{
    const QString a = project("a.mgp4");
    const QString b = project("b.mgp4");

    m_controller.prependRecentFile(entry(""));
    m_controller.clearRecentFiles();
    m_controller.replaceRecentFile(loom::io::path_t(a), entry(b));
    EXPECT_FALSE(QFile::exists(jsonPath()));
    EXPECT_EQ(m_notices, 0);

    m_controller.prependRecentFile(entry(a));
    m_controller.prependRecentFile(entry(b));
    m_controller.prependRecentFile(entry(a));
    EXPECT_EQ(paths(), (std::vector<std::string> { a.toStdString(), b.toStdString() }));
    EXPECT_EQ(m_notices, 3);
    m_controller.prependRecentFile(entry(a));
    EXPECT_EQ(m_notices, 3);

    // Byte for byte: another spelling of the same file is another entry.
    const QString other = m_dir + "/./a.mgp4";
    m_controller.prependRecentFile(entry(other));
    EXPECT_EQ(paths().size(), 3u);

    m_controller.clearRecentFiles();
    EXPECT_EQ(apptest::readTextFile(jsonPath()), "[]\n");
    EXPECT_EQ(m_notices, 5);
}

TEST_F(RecentFilesTest, AGoneFileIsDroppedAndTheFileRewrittenLater)
{
    const QString a = project("a.mgp4");
    const QString b = project("b.mgp4");
    writeFile(jsonPath(), QString("[\"%1\", \"%2\"]").arg(a, b).toUtf8());
    ASSERT_EQ(paths().size(), 2u);

    QFile::remove(b);
    EXPECT_EQ(paths(), std::vector<std::string> { a.toStdString() });
    // The rewrite is queued, never done inside the read.
    EXPECT_NE(apptest::readTextFile(jsonPath()).find("b.mgp4"), std::string::npos);
    EXPECT_TRUE(waitFor([&]() { return m_notices == 1; }));
    EXPECT_EQ(apptest::readTextFile(jsonPath()), QString("[\n  \"%1\"\n]\n").arg(js(a)).toStdString());
}

TEST_F(RecentFilesTest, APrependBeforeTheFirstReadKeepsTheStoredEntries)
{
    const QString a = project("a.mgp4");
    const QString b = project("b.mgp4");
    writeFile(jsonPath(), QString("[\"%1\"]").arg(a).toUtf8());
    m_controller.prependRecentFile(entry(b));
    EXPECT_EQ(paths(), (std::vector<std::string> { b.toStdString(), a.toStdString() }));
}

TEST_F(RecentFilesTest, AnUnwritableFileKeepsTheChangeAndNotifies)
{
    const QString a = project("a.mgp4");
    // A folder where the file should be cannot be written over.
    QDir().mkpath(jsonPath());
    apptest::LogCapture log;
    m_controller.prependRecentFile(entry(a));
    QDir(jsonPath()).removeRecursively();
    EXPECT_TRUE(log.contains("Failed to save recent files list: ["));
    EXPECT_EQ(m_notices, 1);
    EXPECT_EQ(paths(), std::vector<std::string> { a.toStdString() });
}

TEST_F(RecentFilesTest, AnotherInstancesChangeIsReadHere)
{
    RecentFilesController controller;
    controller.init();
    int notices = 0;
    controller.recentFilesListChanged().onReceive(&m_receiver, [&notices]() { ++notices; });

    const QString a = project("a.mgp4");
    const QString b = project("b.mgp4");
    controller.prependRecentFile(entry(a));
    ASSERT_EQ(notices, 1);
    // A notice for another resource changes nothing.
    provider->resourceChanged().send("SETTINGS");
    EXPECT_EQ(notices, 1);

    // A holder that died with the lock hangs nobody.
    const apptest::ChildResult killed = apptest::runChild("recentfiles-die-holding-lock", { instances }, QDir::homePath());
    EXPECT_TRUE(killed.crashed);

    const apptest::ChildResult child
        = apptest::runChild("recentfiles-prepend", { instances, b, "Bee" }, QDir::homePath());
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    ASSERT_TRUE(waitFor([&]() { return notices == 2; }));
    const RecentFilesList& list = controller.recentFilesList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], entry(b, "Bee"));
    EXPECT_EQ(list[1], entry(a));
}
