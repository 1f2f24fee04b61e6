// A child process writes a project in a loop and is killed at a random moment; the file must
// then open with its last save or a newer autosave.
#include "ProjectFileFixture.h"

#include <csignal>
#include <cstring>
#include <map>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto ChildVariable = "MG_PROJECT_FILE_CRASH_CHILD";

enum class Mode { Autosave, Save, SaveAs, CloseWithCompaction };

//! Written only once the save it names has returned
void RecordSaved(const std::string& marker, int number, const std::string& path)
{
    const std::string line = std::to_string(number) + " " + path + "\n";
    const int fd = ::open(marker.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        [[maybe_unused]] auto written = ::write(fd, line.data(), line.size());
        ::fsync(fd);
        ::close(fd);
    }
}

using ProjectFileCrashTest = ProjectFileFixture;

} // namespace

TEST_F(ProjectFileCrashTest, ChildWritingUntilKilled)
{
    const char* setting = std::getenv(ChildVariable);
    if (!setting)
        GTEST_SKIP() << "runs only as the child of the crash test";
    const std::string dir = std::string { setting }.substr(2);
    const auto mode = static_cast<Mode>(setting[0] - '0');
    const std::string marker = dir + "/saved";
    const std::string paths[] = { dir + "/a.mgp4", dir + "/b.mgp4" };

    auto* project = &NewProject();
    auto* io = &ProjectFileIO::Get(*project);
    ASSERT_TRUE(io->OpenProject());
    ProjectHistory::Get(*project).StartHistory();
    ASSERT_TRUE(io->SaveProject(wxString::FromUTF8(paths[0]), nullptr));
    RecordSaved(marker, 0, paths[0]);
    for (int n = 1;; ++n) {
        Edit(*project, std::to_string(n), std::vector<float>(1000 + n % 7 * 5000, 0.001f * n));
        switch (mode) {
        case Mode::Autosave:
            break;
        case Mode::Save:
            ASSERT_TRUE(io->SaveProject(io->GetFileName(), nullptr));
            RecordSaved(marker, n, io->GetFileName().utf8_string());
            break;
        case Mode::SaveAs: {
            // Over the other file, saved earlier
            const auto& target = paths[n % 2];
            ASSERT_TRUE(io->SaveProject(wxString::FromUTF8(target), nullptr));
            RecordSaved(marker, n, target);
            break;
        }
        case Mode::CloseWithCompaction: {
            ASSERT_TRUE(io->SaveProject(io->GetFileName(), nullptr));
            RecordSaved(marker, n, io->GetFileName().utf8_string());
            // Older blocks go unused: undo history is dropped, as closing does
            TestContent::Get(*project).blocks.erase(TestContent::Get(*project).blocks.begin());
            UndoManager::Get(*project).ClearAll();
            io->Compact({}, true);
            const auto path = io->GetFileName().utf8_string();
            Close(*project);
            project = Open(path);
            ASSERT_NE(project, nullptr);
            io = &ProjectFileIO::Get(*project);
            break;
        }
        }
    }
}

TEST_F(ProjectFileCrashTest, AKilledWriterLeavesAFileThatOpensWithItsLastSaveOrNewer)
{
    std::mt19937 random { 20261218 };
    int runs = 0;
    for (int mode = 0; mode < 4; ++mode)
        for (int run = 0; run < 50; ++run, ++runs) {
            testsupport::TempFolder dir;
            const std::string setting = std::string(1, char('0' + mode)) + ":" + dir.Path();
            const std::string variable = std::string { ChildVariable } + "=" + setting;
            std::vector<std::string> env { variable, "ASAN_OPTIONS=detect_leaks=0" };
            for (char** e = environ; *e; ++e)
                if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
                    env.emplace_back(*e);
            std::vector<char*> envp;
            for (auto& e : env)
                envp.push_back(e.data());
            envp.push_back(nullptr);
            std::string self = "/proc/self/exe";
            std::string filter = "--gtest_filter=ProjectFileCrashTest.ChildWritingUntilKilled";
            char* argv[] = { self.data(), filter.data(), nullptr };
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t child = 0;
            ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
            posix_spawn_file_actions_destroy(&actions);

            // Kill it only once it saved something, then somewhere in its loop
            const auto marker = dir / "saved";
            for (int i = 0; i < 20000 && !Exists(marker); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds { 1 });
            std::this_thread::sleep_for(std::chrono::milliseconds { std::uniform_int_distribution { 0, 400 }(random) });
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, mode " << mode;

            // The last save each file was told of
            std::map<std::string, int> lastSaved;
            std::ifstream saved { marker };
            int number;
            std::string path;
            while (saved >> number >> path)
                lastSaved[path] = number;
            ASSERT_FALSE(lastSaved.empty());
            for (const auto& [file, saveNumber] : lastSaved) {
                ASSERT_EQ(Sqlite3(file, "PRAGMA integrity_check;"), "ok") << "mode " << mode << " run " << run;
                auto* project = Open(file);
                ASSERT_NE(project, nullptr) << "mode " << mode << " run " << run << " " << file;
                EXPECT_GE(std::stoi(TestContent::Get(*project).label.empty() ? "0" : TestContent::Get(*project).label),
                    saveNumber)
                    << "mode " << mode << " run " << run << " " << file;
                Close(*project);
                projects.clear();
            }
        }
    EXPECT_EQ(runs, 200);
}
