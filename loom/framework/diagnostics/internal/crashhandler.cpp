#include "framework/diagnostics/internal/crashhandler.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

using namespace loom::diagnostics;

namespace {
constexpr int FATAL_SIGNALS[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS };
constexpr size_t SIGNAL_COUNT = sizeof(FATAL_SIGNALS) / sizeof(FATAL_SIGNALS[0]);

// Filled by start() and only read by the handler.
char s_dumpsDir[4096];
char s_details[8192];
size_t s_detailsLength = 0;

struct sigaction s_previous[SIGNAL_COUNT];
bool s_started = false;
volatile sig_atomic_t s_handling = 0;

alignas(16) char s_altStack[64 * 1024];

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGSYS:
        return "SIGSYS";
    default:
        return "signal";
    }
}

// A tiny writer into a fixed buffer: nothing here may allocate or take a lock.
struct Text
{
    char* buf;
    size_t cap;
    size_t len = 0;

    void add(const char* s)
    {
        while (*s && len + 1 < cap) {
            buf[len++] = *s++;
        }
        buf[len] = '\0';
    }

    void addNumber(unsigned long long value, unsigned base = 10)
    {
        char digits[32];
        size_t n = 0;
        do {
            const unsigned d = static_cast<unsigned>(value % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            value /= base;
        } while (value != 0 && n < sizeof(digits));
        char out[34];
        size_t o = 0;
        while (n > 0) {
            out[o++] = digits[--n];
        }
        out[o] = '\0';
        add(out);
    }

    void addSigned(long long value)
    {
        if (value < 0) {
            add("-");
            addNumber(static_cast<unsigned long long>(-(value + 1)) + 1);
        } else {
            addNumber(static_cast<unsigned long long>(value));
        }
    }
};

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void writeReport(int sig, const siginfo_t* info)
{
    struct timespec now
    {
    };
    clock_gettime(CLOCK_REALTIME, &now);

    char path[4096 + 64];
    Text name { path, sizeof(path) };
    name.add(s_dumpsDir);
    name.add("/crash-");
    name.addNumber(static_cast<unsigned long long>(now.tv_sec));
    name.add("-");
    name.addNumber(static_cast<unsigned long long>(getpid()));
    name.add(".txt");

    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }

    char head[512];
    Text text { head, sizeof(head) };
    text.add("signal: ");
    text.addSigned(sig);
    text.add(" ");
    text.add(signalName(sig));
    text.add("\ncode: ");
    text.addSigned(info ? info->si_code : 0);
    text.add("\naddress: 0x");
    text.addNumber(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    text.add("\npid: ");
    text.addNumber(static_cast<unsigned long long>(getpid()));
    text.add("\ntime: ");
    text.addNumber(static_cast<unsigned long long>(now.tv_sec));
    text.add("\n");

    writeAll(fd, head, text.len);
    writeAll(fd, s_details, s_detailsLength);
    close(fd);
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    // A fault inside the report writer must not loop.
    if (!s_handling) {
        s_handling = 1;
        writeReport(sig, info);
    }

    // Let the signal do what it would have done: end the process, with a core dump where allowed.
    signal(sig, SIG_DFL);
    raise(sig);
}
} // namespace

bool CrashHandler::start(const CrashHandlerOptions& options)
{
    if (s_started) {
        stop();
    }

    if (options.dumpsDir.empty() || options.dumpsDir.size() >= sizeof(s_dumpsDir)) {
        return false;
    }
    if (!QDir().mkpath(QString::fromStdString(options.dumpsDir))) {
        return false;
    }

    std::memcpy(s_dumpsDir, options.dumpsDir.c_str(), options.dumpsDir.size() + 1);

    std::string details;
    details += "application: " + QCoreApplication::applicationName().toStdString() + " "
        + QCoreApplication::applicationVersion().toStdString() + "\n";
    if (!options.serverUrl.empty()) {
        details += "server: " + options.serverUrl + "\n";
    }
    for (const auto& [key, value] : options.annotations) {
        details += key + ": " + value + "\n";
    }
    s_detailsLength = std::min(details.size(), sizeof(s_details) - 1);
    std::memcpy(s_details, details.data(), s_detailsLength);
    s_details[s_detailsLength] = '\0';

    if (!options.forwardToSystem) {
        struct rlimit limit
        {
        };
        if (getrlimit(RLIMIT_CORE, &limit) == 0) {
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_CORE, &limit);
        }
    }

    // A stack overflow leaves no room on the faulting stack for the handler.
    stack_t stack {};
    stack.ss_sp = s_altStack;
    stack.ss_size = sizeof(s_altStack);
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);

    for (size_t i = 0; i < SIGNAL_COUNT; ++i) {
        if (sigaction(FATAL_SIGNALS[i], &action, &s_previous[i]) != 0) {
            for (size_t j = 0; j < i; ++j) {
                sigaction(FATAL_SIGNALS[j], &s_previous[j], nullptr);
            }
            return false;
        }
    }

    s_started = true;
    return true;
}

void CrashHandler::stop()
{
    if (!s_started) {
        return;
    }
    for (size_t i = 0; i < SIGNAL_COUNT; ++i) {
        sigaction(FATAL_SIGNALS[i], &s_previous[i], nullptr);
    }
    s_started = false;
}

bool CrashHandler::isStarted()
{
    return s_started;
}
