#include "xdesktop.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QThread>

namespace uicomponentstest {
XDesktop::XDesktop()
{
    if (!m_server.isRunning()) {
        return;
    }
    const QByteArray display = m_server.display().toLocal8Bit();
    const pid_t wm = ::fork();
    if (wm == 0) {
        ::setenv("DISPLAY", display.constData(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (wm > 0) {
        m_windowManagerPid = wm;
        // openbox has no ready signal, but it names itself on the root window once it manages the screen.
        // Windows made before that are taken over later, and the focus changes of the take-over close popups.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QProcess probe;
            probe.start("xprop", { "-display", QString::fromLocal8Bit(display), "-root", "_NET_SUPPORTING_WM_CHECK" });
            if (probe.waitForFinished(2000) && probe.readAllStandardOutput().contains("window id")) {
                break;
            }
            QThread::msleep(50);
        }
    }
}

XDesktop::~XDesktop()
{
    if (m_windowManagerPid > 0) {
        ::kill(static_cast<pid_t>(m_windowManagerPid), SIGTERM);
        int status = 0;
        ::waitpid(static_cast<pid_t>(m_windowManagerPid), &status, 0);
    }
}
} // namespace uicomponentstest
