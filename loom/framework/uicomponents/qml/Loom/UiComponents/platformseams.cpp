#include "platformseams.h"

#include <QCursor>
#include <QGuiApplication>

namespace loom::uicomponents::platform {
namespace {
std::function<QString()>& nameOverride()
{
    static std::function<QString()> f;
    return f;
}

std::function<QPoint()>& cursorOverride()
{
    static std::function<QPoint()> f;
    return f;
}

bool desktopNamesKde()
{
    const QString current = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower();
    if (current.contains("kde")) {
        return true;
    }
    return qEnvironmentVariable("XDG_SESSION_DESKTOP").toLower().contains("kde");
}
} // namespace

QString platformName()
{
    return nameOverride() ? nameOverride()() : QGuiApplication::platformName();
}

bool isWayland()
{
    return platformName().contains("wayland");
}

bool isKdeDesktop()
{
    static const bool kde = desktopNamesKde();
    return kde;
}

QPoint cursorPos()
{
    return cursorOverride() ? cursorOverride()() : QCursor::pos();
}

void setPlatformNameOverride(std::function<QString()> name)
{
    nameOverride() = std::move(name);
}

void setCursorPosOverride(std::function<QPoint()> pos)
{
    cursorOverride() = std::move(pos);
}
} // namespace loom::uicomponents::platform
