#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

#include "framework/ui/internal/linuxplatformtheme.h"

using namespace loom::ui;

namespace {
void ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "loom_ui_platformtheme_tests";
        static char* argv[] = { name, nullptr };
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
}

bool privateBus()
{
    return qEnvironmentVariableIsSet("MG_PRIVATE_SESSION_BUS");
}

template<class F>
bool waitFor(F done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

const QString PORTAL = "org.freedesktop.portal.Desktop";
const QString PATH = "/org/freedesktop/portal/desktop";
const QString SETTINGS = "org.freedesktop.portal.Settings";

// A stand-in desktop portal on its own connection and thread, so that the blocking reads of the
// theme get their answers.
class Portal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariant scheme = 1u;
    bool failReads = false;

public slots:
    QDBusVariant Read(const QString& ns, const QString& key)
    {
        if (failReads || ns != "org.freedesktop.appearance" || key != "color-scheme") {
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return QDBusVariant();
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

class PortalHost
{
public:
    PortalHost()
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal-helper"))
    {
        thread.start();
        portal.moveToThread(&thread);
        connection.registerObject(PATH, &portal, QDBusConnection::ExportAllSlots);
        connection.registerService(PORTAL);
    }
    ~PortalHost()
    {
        connection.unregisterService(PORTAL);
        connection.unregisterObject(PATH);
        thread.quit();
        thread.wait();
        portal.moveToThread(QThread::currentThread());
        QDBusConnection::disconnectFromBus("portal-helper");
    }

    void emitChange(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(PATH, SETTINGS, "SettingChanged");
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        connection.send(signal);
    }

    QDBusConnection connection;
    QThread thread;
    Portal portal;
};
} // namespace

TEST(LinuxPlatformTheme, WithoutASessionBusEverythingIsFalse)
{
    if (privateBus()) {
        GTEST_SKIP() << "runs without a bus";
    }
    ensureApp();
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
    LinuxPlatformTheme theme;
    EXPECT_FALSE(theme.isFollowSystemThemeAvailable());
    EXPECT_FALSE(theme.isSystemThemeDark());
    EXPECT_FALSE(theme.isGlobalMenuAvailable());
    theme.startListening();
    EXPECT_FALSE(theme.isSystemThemeDark());
    theme.stopListening();
}

TEST(LinuxPlatformTheme, FollowsThePortalOnAPrivateBus)
{
    if (!privateBus()) {
        GTEST_SKIP() << "needs a private session bus (dbus-run-session)";
    }
    ensureApp();
    LinuxPlatformTheme theme;
    EXPECT_FALSE(theme.isFollowSystemThemeAvailable()); // no portal yet

    PortalHost host;
    ASSERT_TRUE(
        waitFor([]() { return QDBusConnection::sessionBus().interface()->isServiceRegistered(PORTAL).value(); }));
    EXPECT_TRUE(theme.isFollowSystemThemeAvailable());
    EXPECT_TRUE(theme.isSystemThemeDark());

    brio::async::Asyncable receiver;
    int notified = 0;
    theme.platformThemeChanged().onReceive(&receiver, [&notified]() { ++notified; });
    theme.startListening();
    EXPECT_TRUE(theme.isSystemThemeDark());

    // Other keys and namespaces change nothing; the colour scheme is followed, also when unchanged.
    host.emitChange("org.freedesktop.appearance", "accent-color", 2u);
    host.emitChange("org.other", "color-scheme", 2u);
    host.emitChange("org.freedesktop.appearance", "color-scheme", 2u);
    ASSERT_TRUE(waitFor([&notified]() { return notified == 1; }));
    EXPECT_FALSE(theme.isSystemThemeDark());
    host.emitChange("org.freedesktop.appearance", "color-scheme", 1u);
    ASSERT_TRUE(waitFor([&notified]() { return notified == 2; }));
    EXPECT_TRUE(theme.isSystemThemeDark());
    host.emitChange("org.freedesktop.appearance", "color-scheme", QString("dark"));
    ASSERT_TRUE(waitFor([&notified]() { return notified == 3; }));
    EXPECT_FALSE(theme.isSystemThemeDark()); // not an unsigned integer: not dark

    // Not watching: every query reads the portal again, and signals are no longer followed.
    theme.stopListening();
    host.portal.scheme = 1u;
    EXPECT_TRUE(theme.isSystemThemeDark());
    host.portal.scheme = 0u;
    EXPECT_FALSE(theme.isSystemThemeDark());
    host.emitChange("org.freedesktop.appearance", "color-scheme", 1u);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(notified, 3);

    // A portal that answers with an error: unavailable and not dark.
    host.portal.scheme = 1u;
    host.portal.failReads = true;
    EXPECT_FALSE(theme.isFollowSystemThemeAvailable());
    EXPECT_FALSE(theme.isSystemThemeDark());
}

TEST(LinuxPlatformTheme, GlobalMenuFollowsTheRegistrarName)
{
    if (!privateBus()) {
        GTEST_SKIP() << "needs a private session bus (dbus-run-session)";
    }
    ensureApp();
    LinuxPlatformTheme theme;
    EXPECT_FALSE(theme.isGlobalMenuAvailable());
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "registrar-owner");
    ASSERT_TRUE(owner.registerService("com.canonical.AppMenu.Registrar"));
    EXPECT_TRUE(theme.isGlobalMenuAvailable());
    owner.unregisterService("com.canonical.AppMenu.Registrar");
    EXPECT_FALSE(theme.isGlobalMenuAvailable());
    QDBusConnection::disconnectFromBus("registrar-owner");
}

#include "linuxplatformtheme_tests.moc"
