#include "app/internal/terminationsignals.h"

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "brio/logger/log.h"

namespace {
int s_signalFds[2] = { -1, -1 };

void onTerminationSignal(int sig)
{
    // Only async-signal-safe work here: the event loop picks the byte up.
    const char byte = static_cast<char>(sig);
    const ssize_t unused = write(s_signalFds[0], &byte, 1);
    (void)unused;
}
} // namespace

void mg::app::quitOnTerminationSignals()
{
    if (s_signalFds[0] >= 0) {
        return;
    }
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_signalFds) != 0) {
        LOGE() << "cannot watch for termination signals";
        return;
    }

    auto* notifier = new QSocketNotifier(s_signalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, []() {
        char byte = 0;
        while (read(s_signalFds[1], &byte, 1) > 0) { }
        LOGI() << "termination requested by signal " << static_cast<int>(byte);
        QCoreApplication::quit();
    });

    struct sigaction action
    {
    };
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
