#pragma once

#include <functional>

#include <QPoint>
#include <QString>

namespace loom::uicomponents::platform {
// What the views ask of the desktop, behind one seam so that tests can answer instead of the session.

// Qt's platform plug-in name ("xcb", "wayland", "offscreen"...).
QString platformName();
bool isWayland();
// Read once per process from XDG_CURRENT_DESKTOP, failing that XDG_SESSION_DESKTOP.
bool isKdeDesktop();
// The mouse cursor in screen coordinates.
QPoint cursorPos();

// Test overrides; an empty function restores the real answer.
void setPlatformNameOverride(std::function<QString()> name);
void setCursorPosOverride(std::function<QPoint()> pos);
} // namespace loom::uicomponents::platform
