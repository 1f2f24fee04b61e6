#pragma once

#include <QString>

#include "framework/ui/tests/xserver.h"

namespace uicomponentstest {
// A private X desktop for the life of the object: the UI core's private X server with the openbox window
// manager on it, so that windows get real frames, transient parents and focus.
class XDesktop
{
public:
    XDesktop();
    ~XDesktop();

    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool isRunning() const { return m_server.isRunning() && m_windowManagerPid > 0; }
    const QString& display() const { return m_server.display(); }

private:
    uitest::XServer m_server;
    long m_windowManagerPid = -1;
};
} // namespace uicomponentstest
