#include "process.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include "brio/logger/log.h"

using namespace loom;

namespace {
constexpr int START_TIMEOUT_MS = 30000;
constexpr int KILL_WAIT_MS = 3000;
constexpr int POLL_INTERVAL_MS = 50;

QStringList toQStringList(const std::vector<std::string>& args)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(args.size()));
    for (const std::string& arg : args) {
        list.append(QString::fromStdString(arg));
    }
    return list;
}
} // namespace

int Process::execute(const std::string& program, const std::vector<std::string>& args)
{
    return QProcess::execute(QString::fromStdString(program), toQStringList(args));
}

int Process::execute(const std::string& program, const std::vector<std::string>& args, int timeoutMs)
{
    return execute(program, args, timeoutMs, nullptr);
}

int Process::execute(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
    const std::function<bool()>& cancelled)
{
    QProcess process;
    QElapsedTimer elapsed;
    elapsed.start();

    process.start(QString::fromStdString(program), toQStringList(args), QIODevice::ReadWrite);
    if (!process.waitForStarted(START_TIMEOUT_MS)) {
        return NotStarted;
    }

    for (;;) {
        if (cancelled && cancelled()) {
            process.kill();
            process.waitForFinished(KILL_WAIT_MS);
            return Cancelled;
        }

        int wait = POLL_INTERVAL_MS;
        if (timeoutMs >= 0) {
            wait = static_cast<int>(std::clamp<qint64>(timeoutMs - elapsed.elapsed(), 0, POLL_INTERVAL_MS));
        }

        if (process.waitForFinished(wait) || process.state() == QProcess::NotRunning) {
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : Crashed;
        }

        if (timeoutMs >= 0 && elapsed.elapsed() >= timeoutMs) {
            LOGW() << "Process timed out, killing: " << program;
            process.kill();
            if (!process.waitForFinished(KILL_WAIT_MS)) {
                LOGW() << "Timed-out process did not finish after kill: " << program;
            }
            return TimedOut;
        }
    }
}

bool Process::startDetached(const std::string& program, const std::vector<std::string>& args)
{
    return QProcess::startDetached(QString::fromStdString(program), toQStringList(args), QString());
}
