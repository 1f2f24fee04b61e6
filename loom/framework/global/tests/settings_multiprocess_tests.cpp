#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/multiprocessprovider.h"
#include "framework/global/serialization/valjson.h"
#include "framework/global/settings.h"

#include "apptestutils.h"

using namespace loom;

namespace {
// A running instance as far as the settings go: the process-wide store over the shared file, joined to the
// other instances. It reads commands on stdin, one per line, and answers each on a stdout line that begins
// with "> " (other lines are the log's):
//   set <key> <value as valToJson text>   -> "ok"
//   get <key>                             -> the value as valToJson text
//   lock <resource> / unlock <resource>   -> "ok"
//   quit
int settingsInstanceMain(const QStringList&)
{
    int argc = 1;
    char arg0[] = "settings-instance";
    char* argv[] = { arg0, nullptr };
    QCoreApplication::setOrganizationName("MarigoldTests");
    QCoreApplication::setApplicationName("SharedSettings");
    QCoreApplication app(argc, argv);

    auto provider = std::make_shared<mi::MultiProcessProvider>();
    if (!provider->start()) {
        return 2;
    }
    brio::modularity::globalIoc()->registerService<mi::IMultiWindowsProvider>("tests", provider);
    settingsInstance()->load();

    QTextStream out(stdout);
    QByteArray pending;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&]() {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const QString command = line.section(' ', 0, 0);
            const std::string key = line.section(' ', 1, 1).toStdString();
            const std::string rest = line.section(' ', 2).toStdString();
            if (command == "set") {
                settingsInstance()->setSharedValue(Settings::Key("tests", key), valFromJson(rest));
                out << "> ok" << Qt::endl;
            } else if (command == "get") {
                out << "> " << QString::fromStdString(valToJson(settingsInstance()->value(Settings::Key("tests", key))))
                    << Qt::endl;
            } else if (command == "lock") {
                provider->lockResource(key);
                out << "> ok" << Qt::endl;
            } else if (command == "unlock") {
                provider->unlockResource(key);
                out << "> ok" << Qt::endl;
            } else if (command == "quit") {
                app.quit();
            }
        }
    });

    out << "> ready" << Qt::endl;
    const int code = app.exec();
    brio::modularity::globalIoc()->reset();
    return code;
}

const apptest::ChildRole s_settingsInstance("settings-instance", settingsInstanceMain);

// One running instance, driven over its standard input and output.
class Instance
{
public:
    explicit Instance(const QString& home)
    {
        QStringList env = apptest::childEnvironment(home);
        env << "LOOM_GLOBAL_TEST_CHILD_ROLE=settings-instance";
        m_process.setEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        m_started = m_process.waitForStarted(10000) && readLine() == "ready";
    }

    ~Instance()
    {
        if (m_process.state() != QProcess::NotRunning) {
            quit();
        }
    }

    bool started() const { return m_started; }

    QString command(const QString& line)
    {
        m_process.write((line + "\n").toUtf8());
        m_process.waitForBytesWritten(5000);
        return readLine();
    }

    Val get(const std::string& key) { return valFromJson(command("get " + QString::fromStdString(key)).toStdString()); }

    // The value once the notice of another instance has arrived; null when it did not within ten seconds.
    Val waitFor(const std::string& key, const std::function<bool(const Val&)>& arrived)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const Val value = get(key);
            if (arrived(value)) {
                return value;
            }
            QThread::msleep(20);
        }
        return Val();
    }

    int quit()
    {
        m_process.write("quit\n");
        m_process.waitForBytesWritten(5000);
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QString readLine()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith("> ")) {
                    return line.mid(2);
                }
            }
            if (!m_process.waitForReadyRead(1000) && m_process.state() == QProcess::NotRunning) {
                break;
            }
        }
        return QString();
    }

    QProcess m_process;
    bool m_started = false;
};

QString settingsFile(const QString& home)
{
    return home + "/.config/MarigoldTests/SharedSettings.ini";
}
} // namespace

class SharedSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::ensureApp();
        m_home = apptest::makeTempDir("shared-settings");
    }

    QString m_home;
};

TEST_F(SharedSettingsTest, InstancesSeeEachOthersSharedValuesAndTheFileKeepsThem)
{
    Instance first(m_home);
    Instance second(m_home);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());

    ASSERT_EQ(first.command("set volume " + QString::fromStdString(valToJson(Val(42)))), "ok");
    const Val volume = second.waitFor("volume", [](const Val& v) { return v.toInt() == 42; });
    EXPECT_EQ(volume.toInt(), 42);
    EXPECT_EQ(volume.type(), Val::Type::Int);

    // A double keeps every digit on the way.
    ASSERT_EQ(second.command("set gain " + QString::fromStdString(valToJson(Val(0.1 + 1e-12)))), "ok");
    const Val gain = first.waitFor("gain", [](const Val& v) { return !v.isNull(); });
    EXPECT_EQ(gain.toDouble(), 0.1 + 1e-12);

    EXPECT_EQ(first.quit(), 0);
    EXPECT_EQ(second.quit(), 0);

    // A new instance reads what the others left.
    Instance third(m_home);
    ASSERT_TRUE(third.started());
    EXPECT_EQ(third.get("volume").toInt(), 42);
    EXPECT_EQ(third.get("gain").toDouble(), 0.1 + 1e-12);
}

// A list or map used to reach the other instances as empty text, which they then wrote back over the
// file: the list was lost everywhere.
TEST_F(SharedSettingsTest, SharedListsAndMapsArriveWholeAndAreNotWrittenBackEmpty)
{
    Instance first(m_home);
    Instance second(m_home);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());

    const Val recent(ValList { Val("/music/a.mgp3"), Val("/music/b, c.mgp3") });
    const Val layout(ValMap { { "width", Val(800) }, { "panels", Val(ValList { Val("tracks"), Val(true) }) } });

    ASSERT_EQ(first.command("set recent " + QString::fromStdString(valToJson(recent))), "ok");
    ASSERT_EQ(first.command("set layout " + QString::fromStdString(valToJson(layout))), "ok");

    EXPECT_EQ(valToJson(second.waitFor("recent", [](const Val& v) { return !v.isNull(); })), valToJson(recent));
    EXPECT_EQ(valToJson(second.waitFor("layout", [](const Val& v) { return !v.isNull(); })), valToJson(layout));

    EXPECT_EQ(first.quit(), 0);
    EXPECT_EQ(second.quit(), 0);

    QSettings file(settingsFile(m_home), QSettings::IniFormat);
    EXPECT_EQ(file.value("recent").toStringList().join("|").toStdString(), "/music/a.mgp3|/music/b, c.mgp3");
    EXPECT_EQ(file.value("layout").toMap().value("width").toInt(), 800);
}

TEST_F(SharedSettingsTest, TheSettingsLockHoldsBetweenProcesses)
{
    Instance holder(m_home);
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.command("lock SETTINGS"), "ok");

    mi::MultiProcessProvider provider(m_home + "/runtime/SharedSettings-instances");
    std::atomic<bool> acquired = false;
    std::thread waiter([&]() {
        provider.lockResource(Settings::RESOURCE_NAME);
        acquired = true;
    });

    // Not a timing check: the waiter must not get the lock while the other process holds it.
    QThread::msleep(300);
    EXPECT_FALSE(acquired);

    ASSERT_EQ(holder.command("unlock SETTINGS"), "ok");
    waiter.join();
    EXPECT_TRUE(acquired);
    provider.unlockResource(Settings::RESOURCE_NAME);
    EXPECT_EQ(holder.quit(), 0);
}

// Notices come from outside the process: anything that is not a whole, well-formed message is dropped
// without harm to the instance.
TEST_F(SharedSettingsTest, MalformedNoticesAreIgnored)
{
    Instance instance(m_home);
    ASSERT_TRUE(instance.started());

    const QString dir = m_home + "/runtime/SharedSettings-instances";
    const QStringList sockets = QDir(dir).entryList({ "*.sock" }, QDir::System);
    ASSERT_EQ(sockets.size(), 1);

    auto send = [&](const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(dir + "/" + sockets.first());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        socket.disconnectFromServer();
    };
    using Message = mi::MultiProcessProvider::Message;

    send(QByteArray::fromHex("ffffffff") + QByteArray(64, 'x'));
    send(QByteArray::fromHex("00000004") + "junk");
    send(mi::MultiProcessProvider::encode(Message { "SETTINGS_SET_VALUE", { "short", "1" } }));
    send(mi::MultiProcessProvider::encode(Message { "SETTINGS_SET_VALUE", { "list", "[6,", "6" } }));
    send(mi::MultiProcessProvider::encode(Message { "SETTINGS_SET_VALUE", { "list", "[2,5]", "6" } }));
    send(mi::MultiProcessProvider::encode(Message { "SETTINGS_SET_VALUE", { "count", "12", "2" } }));

    const Val count = instance.waitFor("count", [](const Val& v) { return !v.isNull(); });
    EXPECT_EQ(count.toInt(), 12);
    EXPECT_EQ(count.type(), Val::Type::Int);
    EXPECT_TRUE(instance.get("short").isNull());
    EXPECT_TRUE(instance.get("list").isNull());
    EXPECT_EQ(instance.quit(), 0);
}
