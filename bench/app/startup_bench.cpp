// Start-up of the program, each run a fresh process: from exec to the end of the module set-up (the first
// context is created right after the last module's initialisation), to the main window being up (the
// start-up scenario runs only then), and a whole plug-in registration self-test; beside a bare Qt Quick
// process that loads one empty window.
#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Private user folders for every process of the run.
class Folders
{
public:
    Folders()
    {
        std::string pattern = (fs::temp_directory_path() / "mg-startup-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        for (const char* sub : { "/home", "/run", "/tmp" }) {
            fs::create_directories(m_root + sub);
        }
        chmod((m_root + "/run").c_str(), 0700);
    }
    ~Folders() { fs::remove_all(m_root); }

    std::vector<std::string> environment() const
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
        env["HOME"] = m_root + "/home";
        env["XDG_RUNTIME_DIR"] = m_root + "/run";
        env["TMPDIR"] = m_root + "/tmp";
        env["XDG_DATA_HOME"] = m_root + "/home/.local/share";
        env["XDG_CONFIG_HOME"] = m_root + "/home/.config";
        env["MG_QT_QPA_PLATFORM"] = "offscreen";
        env["QT_QPA_PLATFORM"] = "offscreen";
        std::vector<std::string> out;
        for (const auto& [k, v] : env) {
            out.push_back(k + "=" + v);
        }
        return out;
    }

private:
    std::string m_root;
};

struct Run
{
    pid_t pid = -1;
    int outFd = -1;
};

Run start(const Folders& folders, std::vector<std::string> args)
{
    std::vector<std::string> env = folders.environment();
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::abort();
    }
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);

    Run run;
    run.pid = fork();
    if (run.pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    close(devnull);
    run.outFd = fds[0];
    return run;
}

// Reads the child's output until `marker` appears (true) or the output ends (false).
bool waitForMarker(const Run& run, const std::string& marker)
{
    std::string seen;
    char buf[4096];
    while (true) {
        pollfd p { run.outFd, POLLIN, 0 };
        if (poll(&p, 1, 60000) <= 0) {
            return false;
        }
        const ssize_t n = read(run.outFd, buf, sizeof(buf));
        if (n <= 0) {
            return false;
        }
        seen.append(buf, static_cast<size_t>(n));
        if (seen.find(marker) != std::string::npos) {
            return true;
        }
    }
}

int finish(Run& run, bool terminate)
{
    if (terminate) {
        kill(run.pid, SIGTERM);
    }
    // Drain so that the child never blocks on a full pipe while it shuts down.
    char buf[4096];
    while (read(run.outFd, buf, sizeof(buf)) > 0) { }
    close(run.outFd);
    int status = 0;
    waitpid(run.pid, &status, 0);
    return status;
}

void measureToMarker(benchmark::State& state, std::vector<std::string> args, const std::string& marker, bool terminate)
{
    Folders folders;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Run run = start(folders, args);
        const bool found = waitForMarker(run, marker);
        const auto t1 = Clock::now();
        finish(run, terminate);
        if (!found) {
            state.SkipWithError(("no \"" + marker + "\" in the output").c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

void measureWholeRun(benchmark::State& state, std::vector<std::string> args)
{
    Folders folders;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Run run = start(folders, args);
        const int status = finish(run, false);
        const auto t1 = Clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

void BM_BareQtQuickWindow(benchmark::State& state)
{
    measureToMarker(state, { QUICK_PEER_BIN }, "window loaded", false);
}

void BM_MarigoldGuiModulesInitialised(benchmark::State& state)
{
    measureToMarker(state, { MARIGOLD_BIN }, "Creating new context with id: 1", true);
}

void BM_MarigoldGuiMainWindowUp(benchmark::State& state)
{
    // The start-up scenario asks for "file-new" as soon as the main window has loaded.
    measureToMarker(
        state, { MARIGOLD_BIN, "--session-type", "start-with-new" }, "not a registered action: file-new", true);
}

void BM_MarigoldPluginRegistrationSelfTest(benchmark::State& state)
{
    measureWholeRun(state, { MARIGOLD_BIN, "--plugin-registration-self-test" });
}
} // namespace

BENCHMARK(BM_BareQtQuickWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MarigoldGuiModulesInitialised)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MarigoldGuiMainWindowUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MarigoldPluginRegistrationSelfTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

namespace {
// Row of the bench table: the whole program to its main window, beside a bare Qt Quick window. It loads
// some forty modules and its main window, so it may take twice as long.
[[maybe_unused]] const bool compared = mgbench::Compare("start-up: to the main window, beside a bare Qt Quick window",
    "BM_MarigoldGuiMainWindowUp", "BM_BareQtQuickWindow", 2.0);
} // namespace

BENCHMARK_MAIN();
