#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace mg::app::test {
using namespace std::chrono_literals;

// A private set of user folders (home, runtime, temporary, data, configuration) under a fresh temporary
// folder, removed at the end. Every process started with it sees only these.
class UserFolders
{
public:
    UserFolders();
    ~UserFolders();

    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    const std::string& root() const { return m_root; }
    std::string home() const { return m_root + "/home"; }
    std::string runtimeDir() const { return m_root + "/run"; }
    std::string tmpDir() const { return m_root + "/tmp"; }
    std::string dataHome() const { return m_root + "/home/.local/share"; }
    std::string configHome() const { return m_root + "/home/.config"; }
    std::string appDataDir() const { return dataHome() + "/Marigold/Marigold4"; }
    std::string logsDir() const { return appDataDir() + "/logs"; }

    // The environment of a process run with these folders, offscreen, on its own unless told otherwise.
    std::map<std::string, std::string> environment() const;

private:
    std::string m_root;
};

struct ExitStatus
{
    bool exited = false;
    int code = -1;
    int signal = 0;
};

// The real marigold binary, run as a child process with its output kept in files.
class MarigoldProcess
{
public:
    MarigoldProcess(const UserFolders& folders, std::vector<std::string> args,
        std::map<std::string, std::optional<std::string>> envChanges = {});
    ~MarigoldProcess();

    MarigoldProcess(const MarigoldProcess&) = delete;
    MarigoldProcess& operator=(const MarigoldProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Empty while the process runs past the timeout.
    std::optional<ExitStatus> wait(std::chrono::milliseconds timeout = 60s);
    bool isRunning();
    void signal(int sig);
    // SIGTERM, then the exit status.
    std::optional<ExitStatus> terminate(std::chrono::milliseconds timeout = 60s);

    std::string out() const;
    std::string err() const;

    // Waits until the standard output holds `text`; false when the process ended or time ran out first.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = 60s);

private:
    pid_t m_pid = -1;
    std::optional<ExitStatus> m_status;
    std::string m_outPath;
    std::string m_errPath;
};

// Runs to the end and returns the exit status.
ExitStatus runMarigold(const UserFolders& folders, std::vector<std::string> args,
    std::map<std::string, std::optional<std::string>> envChanges = {}, std::string* out = nullptr,
    std::string* err = nullptr);

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The files in a folder whose names start with `prefix`, sorted.
std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix = std::string());
// The text of the first log file whose name starts with `prefix`; empty when there is none.
std::string logText(const UserFolders& folders, const std::string& prefix);
// Position of `text` in `in`, or npos.
size_t find(const std::string& in, const std::string& text, size_t from = 0);
} // namespace mg::app::test
