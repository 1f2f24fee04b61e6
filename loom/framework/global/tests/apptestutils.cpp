#include "apptestutils.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace loom::apptest {
namespace {
const char* const CHILD_ROLE_VAR = "LOOM_GLOBAL_TEST_CHILD_ROLE";
const char* const CHILD_ARGS_VAR = "LOOM_GLOBAL_TEST_CHILD_ARGS";

std::map<std::string, ChildMain>& roles()
{
    static std::map<std::string, ChildMain> roles;
    return roles;
}

QStringList homeVariables(const QString& home)
{
    return { "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_CACHE_HOME=" + home + "/.cache", "XDG_STATE_HOME=" + home + "/.local/state",
        "XDG_RUNTIME_DIR=" + home + "/runtime", "TMPDIR=" + home + "/tmp" };
}

void prepareHome(const QString& home)
{
    for (const char* dir : { "/.config", "/.local/share", "/.cache", "/.local/state", "/runtime", "/tmp" }) {
        QDir().mkpath(home + dir);
    }
    // Qt only trusts a runtime folder that is private to its owner.
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs the role of a child process once the whole program is initialised, before any test.
class ChildRunner : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* role = std::getenv(CHILD_ROLE_VAR);
        if (!role) {
            return;
        }
        auto it = roles().find(role);
        if (it == roles().end()) {
            std::exit(120);
        }
        const QString args = QString::fromUtf8(std::getenv(CHILD_ARGS_VAR) ? std::getenv(CHILD_ARGS_VAR) : "");
        const QStringList list = args.isEmpty() ? QStringList() : args.split(QChar(u'\x1f'));
        std::exit(it->second(list));
    }
};

[[maybe_unused]] ::testing::Environment* const s_childRunner = ::testing::AddGlobalTestEnvironment(new ChildRunner);
} // namespace

void setHomeEnvironment(const QString& home)
{
    prepareHome(home);
    for (const QString& var : homeVariables(home)) {
        const qsizetype eq = var.indexOf('=');
        qputenv(var.left(eq).toLocal8Bit().constData(), var.mid(eq + 1).toLocal8Bit());
    }
}

const QString& testHome()
{
    static const QString home = []() {
        // A child works in the home its parent gave it.
        if (std::getenv(CHILD_ROLE_VAR)) {
            return QString::fromLocal8Bit(qgetenv("HOME"));
        }
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/loom-global-tests-XXXXXX";
        const char* dir = mkdtemp(pattern.data());
        const QString path = QString::fromLocal8Bit(dir ? dir : "");
        setHomeEnvironment(path);
        std::atexit([]() { QDir(testHome()).removeRecursively(); });
        return path;
    }();
    return home;
}

void ensureApp()
{
    testHome();
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char arg0[] = "loom_global_tests";
    static char* argv[] = { arg0, nullptr };
    QCoreApplication::setOrganizationName("MarigoldTests");
    QCoreApplication::setApplicationName("GlobalTests");
    new QApplication(argc, argv);
}

QString makeTempDir(const QString& name)
{
    static int counter = 0;
    const QString path = testHome() + "/work/" + name + "-" + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

LogCapture::LogCapture()
{
    brio::logger::Logger* logger = brio::logger::loggerInstance();
    logger->clearDests();
    m_dest = new brio::logger::MemLogDest(brio::logger::LogLayout("${type}|${tag}|${message}"));
    logger->addDest(m_dest);
}

LogCapture::~LogCapture()
{
    brio::logger::loggerInstance()->setupDefault();
}

ChildRole::ChildRole(const char* name, ChildMain main)
{
    roles()[name] = std::move(main);
}

QStringList childEnvironment(const QString& home)
{
    prepareHome(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& var : homeVariables(home)) {
        const qsizetype eq = var.indexOf('=');
        env.insert(var.left(eq), var.mid(eq + 1));
    }
    return env.toStringList();
}

ChildResult runChild(const QString& role, const QStringList& args, const QString& home, int timeoutMs)
{
    QStringList env = childEnvironment(home);
    env << QString(CHILD_ROLE_VAR) + "=" + role << QString(CHILD_ARGS_VAR) + "=" + args.join(QChar(u'\x1f'));

    QProcess process;
    process.setEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {});

    ChildResult result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.output = process.readAll();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

std::string readTextFile(const QString& path)
{
    std::ifstream file(path.toStdString());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace loom::apptest
