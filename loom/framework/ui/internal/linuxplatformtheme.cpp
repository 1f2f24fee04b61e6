#include "framework/ui/internal/linuxplatformtheme.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

using namespace loom::ui;

namespace {
const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SETTINGS_INTERFACE = QStringLiteral("org.freedesktop.portal.Settings");
const QString SETTING_CHANGED = QStringLiteral("SettingChanged");
const QString READ_METHOD = QStringLiteral("Read");
const QString APPEARANCE_NAMESPACE = QStringLiteral("org.freedesktop.appearance");
const QString COLOR_SCHEME_KEY = QStringLiteral("color-scheme");
constexpr uint PREFERS_DARK = 1;

QDBusReply<QVariant> readColorScheme()
{
    QDBusMessage call = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, READ_METHOD);
    call << APPEARANCE_NAMESPACE << COLOR_SCHEME_KEY;
    return QDBusConnection::sessionBus().call(call, QDBus::Block);
}

// A value that is no unsigned integer reads as 0: not dark.
bool isDark(const QVariant& value)
{
    return value.toUInt() == PREFERS_DARK;
}

QVariant unwrap(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}
} // namespace

void LinuxPlatformTheme::startListening()
{
    QDBusConnection::sessionBus().connect(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, SETTING_CHANGED, this,
        SLOT(processSettingChange(QString, QString, QDBusVariant)));
    m_cachedPrefersDark = readSystemPrefersDark();
    m_isWatching = true;
}

void LinuxPlatformTheme::stopListening()
{
    QDBusConnection::sessionBus().disconnect(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, SETTING_CHANGED, this,
        SLOT(processSettingChange(QString, QString, QDBusVariant)));
    m_isWatching = false;
}

bool LinuxPlatformTheme::isFollowSystemThemeAvailable() const
{
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered(PORTAL_SERVICE).value()) {
        return false;
    }
    return readColorScheme().isValid();
}

bool LinuxPlatformTheme::readSystemPrefersDark() const
{
    const QDBusReply<QVariant> reply = readColorScheme();
    if (!reply.isValid()) {
        return false;
    }
    // The portal answers a variant inside a variant.
    return isDark(unwrap(reply.value()));
}

bool LinuxPlatformTheme::isSystemThemeDark() const
{
    return m_isWatching ? m_cachedPrefersDark : readSystemPrefersDark();
}

brio::async::Notification LinuxPlatformTheme::platformThemeChanged() const
{
    return m_systemThemeChanged;
}

bool LinuxPlatformTheme::isGlobalMenuAvailable() const
{
    static const QString registrar = QStringLiteral("com.canonical.AppMenu.Registrar");
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) {
        return false;
    }
    const QDBusReply<bool> registered = bus->isServiceRegistered(registrar);
    return registered.isValid() && registered.value();
}

void LinuxPlatformTheme::applyAppStyle(const std::string&)
{ }

void LinuxPlatformTheme::applyWindowStyle(QWindow*, const std::string&)
{ }

void LinuxPlatformTheme::processSettingChange(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != APPEARANCE_NAMESPACE || key != COLOR_SCHEME_KEY) {
        return;
    }
    m_cachedPrefersDark = isDark(value.variant());
    m_systemThemeChanged.send();
}
