#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "marigoldprocess.h"

using namespace mg::app::test;

namespace {
const std::string ACTIVATED = "existing Marigold instance activated";
const std::string HANDED_OFF = "second instance handed off args: ";

// A running first instance, ready to take hand-offs.
class FirstInstance
{
public:
    explicit FirstInstance(const UserFolders& folders, std::vector<std::string> args = {},
        std::map<std::string, std::optional<std::string>> env = {})
        : process(folders, std::move(args), std::move(env))
    { }

    bool ready() { return process.waitForOutput("Creating new context with id: 1"); }

    // The output this instance wrote after `mark`.
    std::string outputAfter(size_t mark) const { return process.out().substr(mark); }

    MarigoldProcess process;
};

int connectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One package: the body's length as a 32-bit big-endian number, then the body.
std::string package(const std::string& body, uint32_t declaredLength)
{
    std::string p(4, '\0');
    p[0] = static_cast<char>(declaredLength >> 24);
    p[1] = static_cast<char>(declaredLength >> 16);
    p[2] = static_cast<char>(declaredLength >> 8);
    p[3] = static_cast<char>(declaredLength);
    return p + body;
}

std::string package(const std::string& body)
{
    return package(body, static_cast<uint32_t>(body.size()));
}

void sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// Reads what the peer answers within the time given (the peer may also close).
std::string receive(int fd, std::chrono::milliseconds timeout)
{
    timeval tv {};
    tv.tv_sec = timeout.count() / 1000;
    tv.tv_usec = (timeout.count() % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char buf[256];
    const ssize_t n = recv(fd, buf, sizeof(buf), 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string activation(const std::string& argsJson)
{
    return R"({"args":)" + argsJson + R"(,"destID":"","method":"single_instance_activate","srcID":"","type":1})";
}
} // namespace

TEST(SingleInstanceTests, SecondStartHandsItsArgumentsOver)
{
    UserFolders folders;
    FirstInstance first(folders);
    ASSERT_TRUE(first.ready()) << first.process.out();

    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> dispatched; // in this order
        std::vector<std::string> notDispatched;
        bool mediaKept = false;
    };
    const std::vector<Case> cases = {
        // The project empties the media list.
        { { "/p/song.mgp3", "/p/take.wav" }, { "file-open" }, { "project-import-startup-media", "open-url" } },
        { { "/p/song.mgp3", "-u", "marigold://x" }, { "open-url", "file-open" }, { "project-import-startup-media" } },
        // Another process can ask for an import, never for removing the files afterwards.
        { { "/p/a.wav", "--remove-media-after-import" }, { "project-import-startup-media" }, { "file-open" }, true },
        // Help requests and unknown options are handed over too, and ignored there.
        { { "--help", "--no-such-option" }, {}, { "file-open", "open-url", "project-import-startup-media" } },
    };

    for (const Case& c : cases) {
        const std::string label = c.args.front();
        const size_t mark = first.process.out().size();

        std::string out;
        const ExitStatus status = runMarigold(folders, c.args, {}, &out);
        EXPECT_EQ(status.code, 0) << label;
        EXPECT_NE(out.find(ACTIVATED), std::string::npos) << label << "\n" << out;
        EXPECT_EQ(out.find("=== Started"), std::string::npos) << label;

        ASSERT_TRUE(first.process.waitForOutput(HANDED_OFF + "QVariant(QStringList, QList(\"" + c.args.front()))
            << label << "\n"
            << first.outputAfter(mark);
        // The actions follow the hand-off line in the same turn; a short wait covers a slow machine.
        std::this_thread::sleep_for(300ms);
        const std::string after = first.outputAfter(mark);

        size_t at = 0;
        for (const std::string& action : c.dispatched) {
            const size_t found = find(after, "not a registered action: " + action, at);
            EXPECT_NE(found, std::string::npos) << label << ": " << action << "\n" << after;
            at = found == std::string::npos ? at : found;
        }
        for (const std::string& action : c.notDispatched) {
            EXPECT_EQ(after.find("not a registered action: " + action), std::string::npos) << label << ": " << action;
        }
        EXPECT_EQ(
            after.find("media handed over by another process are kept after import") != std::string::npos, c.mediaKept)
            << label;
    }

    EXPECT_EQ(first.process.terminate()->code, 0);
}

// An empty hand-off raises the window and opens nothing, in particular not what the running instance was
// started with.
TEST(SingleInstanceTests, EmptyHandOffOpensNothingAgain)
{
    UserFolders folders;
    FirstInstance first(folders, { "/p/first.mgp3" });
    ASSERT_TRUE(first.process.waitForOutput("not a registered action: file-open")) << first.process.out();
    const size_t mark = first.process.out().size();

    EXPECT_EQ(runMarigold(folders, {}).code, 0);
    ASSERT_TRUE(first.process.waitForOutput(HANDED_OFF + "QVariant(QStringList, QList())"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(first.outputAfter(mark).find("not a registered action"), std::string::npos) << first.outputAfter(mark);
}

TEST(SingleInstanceTests, MultipleProcessesAllowed)
{
    UserFolders folders;
    FirstInstance first(folders);
    ASSERT_TRUE(first.ready());

    // Present, even empty, is enough.
    MarigoldProcess second(folders, { "/p/song.mgp3" }, { { "MG_ALLOW_MULTIPLE_PROCESSES", "" } });
    ASSERT_TRUE(second.waitForOutput("not a registered action: file-open")) << second.out();
    EXPECT_EQ(second.out().find(ACTIVATED), std::string::npos);
    EXPECT_EQ(second.out().find("single-instance listener"), std::string::npos);
    EXPECT_EQ(first.process.out().find(HANDED_OFF), std::string::npos);

    EXPECT_EQ(second.terminate()->code, 0);
    EXPECT_EQ(first.process.terminate()->code, 0);
}

TEST(SingleInstanceTests, EndpointIsPrivateToTheUser)
{
    struct Case
    {
        std::optional<mode_t> runtimeDirMode; // nullopt: XDG_RUNTIME_DIR unset
        bool endpointInRuntimeDir;
    };
    for (const Case c : { Case { 0700, true }, Case { std::nullopt, false }, Case { 0777, false } }) {
        UserFolders folders;
        std::map<std::string, std::optional<std::string>> env;
        if (c.runtimeDirMode) {
            chmod(folders.runtimeDir().c_str(), *c.runtimeDirMode);
        } else {
            env["XDG_RUNTIME_DIR"] = std::nullopt;
        }

        FirstInstance first(folders, {}, env);
        ASSERT_TRUE(first.ready()) << first.process.out();

        const std::string ownDir = folders.tmpDir() + "/marigold-" + std::to_string(geteuid());
        const std::string dir = c.endpointInRuntimeDir ? folders.runtimeDir() : ownDir;
        struct stat st
        {
        };
        ASSERT_EQ(stat((dir + "/Marigold4").c_str(), &st), 0) << dir;
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);
        EXPECT_EQ(st.st_uid, geteuid());
        if (!c.endpointInRuntimeDir) {
            ASSERT_EQ(stat(ownDir.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }

        // The hand-off finds it where the listener put it.
        EXPECT_EQ(runMarigold(folders, { "/p/a.mgp3" }, env).code, 0);
        EXPECT_TRUE(first.process.waitForOutput(HANDED_OFF));
        first.process.terminate();
    }
}

TEST(SingleInstanceTests, BadMessagesAreDroppedAndTheListenerGoesOn)
{
    UserFolders folders;
    FirstInstance first(folders);
    ASSERT_TRUE(first.ready());
    const std::string endpoint = folders.runtimeDir() + "/Marigold4";

    struct Case
    {
        std::string bytes;
        std::string logLine;
    };
    const std::vector<Case> cases = {
        { package(std::string(5000, 'x'), 5000), "found package size 5000 that exceeds limit of 4096 bytes" },
        { package("", 0xFFFFFFF0u), "found package size 4294967280 that exceeds limit of 4096 bytes" },
        { package("{not json"), "ignoring malformed message of 9 bytes" },
        { package("[1,2,3]"), "ignoring malformed message of 7 bytes" },
        { package(R"({"args":[],"method":"ipc_whois","type":1})"), "ignoring unexpected method: ipc_whois" },
    };
    for (const Case& c : cases) {
        const int fd = connectTo(endpoint);
        ASSERT_GE(fd, 0);
        sendAll(fd, c.bytes);
        // Nothing is acknowledged.
        EXPECT_EQ(receive(fd, 500ms), "") << c.logLine;
        close(fd);
        EXPECT_TRUE(first.process.waitForOutput(c.logLine, 10s)) << c.logLine << "\n" << first.process.out();
    }
    EXPECT_EQ(first.process.out().find(HANDED_OFF), std::string::npos);

    // A well-formed activation sent by hand is acknowledged with the seven bytes.
    const int fd = connectTo(endpoint);
    ASSERT_GE(fd, 0);
    sendAll(fd, package(activation(R"(["/p/by-hand.mgp3"])")));
    EXPECT_EQ(receive(fd, 10s), "ipc_ack");
    close(fd);
    EXPECT_TRUE(first.process.waitForOutput("not a registered action: file-open"));

    // And the program's own hand-off still works.
    EXPECT_EQ(runMarigold(folders, { "/p/late.mgp3" }).code, 0);
    EXPECT_EQ(first.process.terminate()->code, 0);
}

TEST(SingleInstanceTests, OtherUsersAreRefused)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);

    UserFolders folders;
    FirstInstance first(folders);
    ASSERT_TRUE(first.ready());
    const std::string endpoint = folders.runtimeDir() + "/Marigold4";

    // Open the way that folder and endpoint permissions normally bar, to reach the check behind them.
    chmod(folders.root().c_str(), 0755);
    chmod(folders.runtimeDir().c_str(), 0755);
    chmod(endpoint.c_str(), 0777);

    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const std::string message = package(activation(R"(["/p/intruder.mgp3"])"));

    const pid_t child = fork();
    if (child == 0) {
        if (setgid(gid) != 0 || setuid(uid) != 0) {
            _exit(2);
        }
        const int fd = connectTo(endpoint);
        if (fd < 0) {
            _exit(3);
        }
        sendAll(fd, message);
        const std::string reply = receive(fd, 2s);
        _exit(reply.empty() ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no setuid, 3: no connection, 4: acknowledged";

    EXPECT_TRUE(first.process.waitForOutput("refusing connection from another user (uid " + std::to_string(uid) + ")"))
        << first.process.out();
    EXPECT_EQ(first.process.out().find(HANDED_OFF), std::string::npos);
    EXPECT_EQ(first.process.terminate()->code, 0);
}

// A live endpoint that does not acknowledge (an instance hung in a long task) is left alone: the new
// process starts on its own and does not take the endpoint over.
TEST(SingleInstanceTests, NoAcknowledgementNoTakeOver)
{
    UserFolders folders;
    const std::string endpoint = folders.runtimeDir() + "/Marigold4";

    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, endpoint.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(server, 8), 0);

    MarigoldProcess marigold(folders, { "/p/song.mgp3" });
    ASSERT_TRUE(marigold.waitForOutput("no ack from existing instance within 5000ms", 30s)) << marigold.out();
    ASSERT_TRUE(marigold.waitForOutput("failed to listen on Marigold4: a running instance holds the endpoint"))
        << marigold.out();
    ASSERT_TRUE(marigold.waitForOutput("not a registered action: file-open")) << marigold.out();

    // Still ours: a new connection reaches this server.
    const int probe = connectTo(endpoint);
    EXPECT_GE(probe, 0);
    close(probe);

    EXPECT_EQ(marigold.terminate()->code, 0);
    close(server);
}

// An endpoint left behind by a crashed instance is taken over.
TEST(SingleInstanceTests, StaleEndpointIsReplaced)
{
    UserFolders folders;
    const std::string endpoint = folders.runtimeDir() + "/Marigold4";
    {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, endpoint.c_str(), sizeof(addr.sun_path) - 1);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        close(s);
    }

    FirstInstance first(folders);
    ASSERT_TRUE(first.process.waitForOutput("single-instance listener bound: Marigold4")) << first.process.out();
    EXPECT_NE(first.process.out().find("stale endpoint for Marigold4, removing"), std::string::npos);

    EXPECT_EQ(runMarigold(folders, { "/p/a.mgp3" }).code, 0);
    EXPECT_TRUE(first.process.waitForOutput(HANDED_OFF));
    EXPECT_EQ(first.process.terminate()->code, 0);
}

// Several starts at once while one instance runs: each is handed over, one after the other.
TEST(SingleInstanceTests, SimultaneousStartsAreAllHandedOver)
{
    UserFolders folders;
    FirstInstance first(folders);
    ASSERT_TRUE(first.ready());

    std::vector<std::unique_ptr<MarigoldProcess>> starts;
    for (int i = 0; i < 3; ++i) {
        starts.push_back(std::make_unique<MarigoldProcess>(
            folders, std::vector<std::string> { "/p/song" + std::to_string(i) + ".mgp3" }));
    }
    for (auto& start : starts) {
        const std::optional<ExitStatus> status = start->wait();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->code, 0);
        EXPECT_NE(start->out().find(ACTIVATED), std::string::npos) << start->out();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(first.process.waitForOutput("/p/song" + std::to_string(i) + ".mgp3")) << i;
    }
    EXPECT_EQ(first.process.terminate()->code, 0);
}

// Arguments too long for one package are not handed over: the new process runs on its own and leaves the
// running instance's endpoint alone.
TEST(SingleInstanceTests, OversizedArgumentsStartAnInstanceOfTheirOwn)
{
    UserFolders folders;
    FirstInstance first(folders);
    ASSERT_TRUE(first.ready());

    MarigoldProcess second(folders, { "/p/" + std::string(5000, 'a') + ".mgp3" });
    ASSERT_TRUE(second.waitForOutput("not a registered action: file-open")) << second.out();
    const std::string out = second.out();
    EXPECT_NE(out.find("exceeds limit of 4096 bytes, message won't be sent"), std::string::npos) << out;
    EXPECT_NE(out.find("failed to write activation message"), std::string::npos);
    EXPECT_NE(out.find("failed to listen on Marigold4: a running instance holds the endpoint"), std::string::npos);
    EXPECT_EQ(second.terminate()->code, 0);

    // The first instance still takes hand-offs.
    EXPECT_EQ(runMarigold(folders, { "/p/short.mgp3" }).code, 0);
    EXPECT_TRUE(first.process.waitForOutput(HANDED_OFF));
    EXPECT_EQ(first.process.terminate()->code, 0);
}
