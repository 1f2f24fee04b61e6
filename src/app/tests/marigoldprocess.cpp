#include "marigoldprocess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mg::app::test {
namespace fs = std::filesystem;

UserFolders::UserFolders()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/mg-app-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_root = pattern;
    for (const std::string& dir : { home(), tmpDir(), dataHome(), configHome() }) {
        fs::create_directories(dir);
    }
    fs::create_directories(runtimeDir());
    chmod(runtimeDir().c_str(), 0700);
}

UserFolders::~UserFolders()
{
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

std::map<std::string, std::string> UserFolders::environment() const
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env.erase("MG_ALLOW_MULTIPLE_PROCESSES");
    env.erase("XDG_CACHE_HOME");
    env["HOME"] = home();
    env["XDG_RUNTIME_DIR"] = runtimeDir();
    env["TMPDIR"] = tmpDir();
    env["XDG_DATA_HOME"] = dataHome();
    env["XDG_CONFIG_HOME"] = configHome();
    env["MG_QT_QPA_PLATFORM"] = "offscreen";
    env["QT_QPA_PLATFORM"] = "offscreen";
    return env;
}

MarigoldProcess::MarigoldProcess(const UserFolders& folders, std::vector<std::string> args,
    std::map<std::string, std::optional<std::string>> envChanges)
{
    static int counter = 0;
    const std::string stem = folders.root() + "/proc" + std::to_string(++counter);
    m_outPath = stem + ".out";
    m_errPath = stem + ".err";

    std::map<std::string, std::string> env = folders.environment();
    for (const auto& [name, value] : envChanges) {
        if (value) {
            env[name] = *value;
        } else {
            env.erase(name);
        }
    }

    std::vector<std::string> envStrings;
    for (const auto& [name, value] : env) {
        envStrings.push_back(name + "=" + value);
    }
    args.insert(args.begin(), MARIGOLD_BIN);

    // Everything the child needs is built before the fork.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    const int outFd = open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        if (chdir(folders.home().c_str()) != 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outFd);
    close(errFd);
}

MarigoldProcess::~MarigoldProcess()
{
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::optional<ExitStatus> MarigoldProcess::wait(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!m_status) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            ExitStatus s;
            s.exited = WIFEXITED(status);
            s.code = s.exited ? WEXITSTATUS(status) : -1;
            s.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            m_status = s;
            break;
        }
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return m_status;
}

bool MarigoldProcess::isRunning()
{
    return !wait(0ms).has_value();
}

void MarigoldProcess::signal(int sig)
{
    if (!m_status) {
        kill(m_pid, sig);
    }
}

std::optional<ExitStatus> MarigoldProcess::terminate(std::chrono::milliseconds timeout)
{
    signal(SIGTERM);
    return wait(timeout);
}

std::string MarigoldProcess::out() const
{
    return readFile(m_outPath);
}

std::string MarigoldProcess::err() const
{
    return readFile(m_errPath);
}

bool MarigoldProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (out().find(text) != std::string::npos) {
            return true;
        }
        if (!isRunning()) {
            return out().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

ExitStatus runMarigold(const UserFolders& folders, std::vector<std::string> args,
    std::map<std::string, std::optional<std::string>> envChanges, std::string* out, std::string* err)
{
    MarigoldProcess process(folders, std::move(args), std::move(envChanges));
    const std::optional<ExitStatus> status = process.wait();
    if (out) {
        *out = process.out();
    }
    if (err) {
        *err = process.err();
    }
    return status.value_or(ExitStatus {});
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string logText(const UserFolders& folders, const std::string& prefix)
{
    const std::vector<std::string> files = filesIn(folders.logsDir(), prefix);
    return files.empty() ? std::string() : readFile(files.front());
}

size_t find(const std::string& in, const std::string& text, size_t from)
{
    return in.find(text, from);
}
} // namespace mg::app::test
