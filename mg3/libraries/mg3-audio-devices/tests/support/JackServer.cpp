#include "JackServer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "PortAudioSeam.h"

extern char** environ;

namespace testsupport {

namespace {

pid_t Spawn(const std::vector<std::string>& arguments, bool quiet)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits up to timeout for the child; true when it has ended (and is reaped).
bool WaitFor(pid_t pid, std::chrono::milliseconds timeout, int* status = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int local = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &local, WNOHANG);
        if (done == pid || done < 0) {
            if (status)
                *status = local;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string UniqueName()
{
    static std::atomic<int> counter { 0 };
    return "mgtest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace

JackServer::JackServer(int rate)
    : mName(UniqueName())
    , mRate(rate)
{
    MakeDefault();
    mPid = Spawn(
        { "jackd", "--no-realtime", "-n", mName, "-d", "dummy", "-r", std::to_string(rate), "-p",
            std::to_string(period), "-C", std::to_string(captureChannels), "-P", std::to_string(playbackChannels) },
        true);
    if (mPid < 0)
        return;
    // A whole test suite runs in parallel beside this server, under sanitizers: give it time to come up
    const pid_t waiter = Spawn({ "jack_wait", "-s", mName, "-w", "-t", "30" }, true);
    int status = 0;
    if (waiter > 0 && WaitFor(waiter, std::chrono::seconds(35), &status))
        mReady = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    else if (waiter > 0) {
        ::kill(waiter, SIGKILL);
        WaitFor(waiter, std::chrono::seconds(1));
    }
}

void JackServer::MakeDefault() const
{
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ::setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
}

JackServer::~JackServer()
{
    Stop();
    RemoveShmFiles();
}

void JackServer::Stop()
{
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGTERM);
    if (!WaitFor(mPid, std::chrono::seconds(5))) {
        ::kill(mPid, SIGKILL);
        WaitFor(mPid, std::chrono::seconds(5));
    }
    mPid = -1;
    mReady = false;
}

void JackServer::Kill()
{
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGKILL);
    WaitFor(mPid, std::chrono::seconds(5));
    mPid = -1;
    mReady = false;
}

void JackServer::Shutdown()
{
    Stop();
    RemoveShmFiles();
}

void JackServer::RemoveShmFiles() const
{
    DIR* folder = ::opendir("/dev/shm");
    if (!folder)
        return;
    std::vector<std::string> doomed;
    while (auto entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.rfind("jack", 0) == 0 && name.find(mName) != std::string::npos)
            doomed.push_back("/dev/shm/" + name);
    }
    ::closedir(folder);
    for (const auto& path : doomed)
        ::unlink(path.c_str());
}

PortAudioSession::PortAudioSession()
    : mOk(PortAudio().Initialize() == paNoError)
{ }

PortAudioSession::~PortAudioSession()
{
    if (mOk)
        PortAudio().Terminate();
}

const char* JackHostName()
{
    return "JACK Audio Connection Kit";
}

int JackHostIndex()
{
    auto& pa = PortAudio();
    for (int i = 0, n = pa.GetHostApiCount(); i < n; ++i)
        if (auto host = pa.GetHostApiInfo(i); host && host->type == paJACK)
            return i;
    return -1;
}

} // namespace testsupport
