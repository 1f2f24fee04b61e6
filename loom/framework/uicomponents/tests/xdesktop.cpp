#include "xdesktop.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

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
        // openbox has no ready signal; it manages the screen well within this.
        QThread::msleep(700);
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
