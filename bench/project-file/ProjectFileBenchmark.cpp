// The project file with real data: writing an hour of stereo float as ~1 MB blocks with their
// summaries in one transaction, opening that project until its content is ready, and closing a
// 1 GB project half of whose blocks are unused. Each beside the sqlite3 program doing the same
// work on the same file: inserting the same blobs with readfile() under the same page size and
// journal, reading the document and every block's format, minimum, maximum, RMS and length, and
// "VACUUM INTO" the project. The disk's own rate (dd with fdatasync) is reported as the limit.
// MG_BENCH_PROJECT_SECONDS shortens the hour (and the 1 GB project with it) for a quick run.
#include "DBConnection.h"
#include "MarigoldProject.h"
#include "ProjectFileIO.h"
#include "ProjectHistory.h"
#include "TestProjectContent.h"
#include "TransactionScope.h"
#include "UndoManager.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

[[maybe_unused]] const bool compared = mgbench::Compare("project file: write 1 h stereo float in 1 MB blocks",
                                           "WriteHour_Ours", "WriteHour_Sqlite3", 1.2)
    && mgbench::Compare("project file: open until the content is ready", "OpenHour_Ours", "OpenHour_Sqlite3", 1.5)
    && mgbench::Compare(
        "project file: close 1 GB, half unused", "CloseHalfUnused_Ours", "CloseHalfUnused_Sqlite3", 1.0);

constexpr size_t BlockSamples = 262144; // 1 MiB of float

double Seconds()
{
    const char* text = std::getenv("MG_BENCH_PROJECT_SECONDS");
    return text ? std::atof(text) : 3600.0;
}

size_t BlockCount()
{
    return static_cast<size_t>(Seconds() * 44100 * 2 / BlockSamples) + 1;
}

double Run(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

//! A scratch folder and the samples of every block, for the whole program
struct Environment
{
    Environment()
    {
        char pattern[] = "/tmp/mg-project-bench-XXXXXX";
        path = ::mkdtemp(pattern);
        ProjectFileIO::InitializeSQL();
        std::mt19937 random { 7 };
        samples.resize(BlockSamples);
        for (auto& s : samples)
            s = std::uniform_real_distribution { -1.0f, 1.0f }(random);
    }
    ~Environment() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
    std::vector<float> samples;
};

Environment& Env()
{
    static Environment environment;
    return environment;
}

//! Writes `blocks` blocks in one transaction into a new project saved at path; the time of the
//! writing alone
double WriteProject(const std::string& path, size_t blocks, bool keepHalf = false)
{
    auto project = MarigoldProject::Make();
    auto& io = ProjectFileIO::Get(*project);
    io.OpenProject();
    ProjectHistory::Get(*project).StartHistory();
    auto& content = TestContent::Get(*project);
    const auto start = std::chrono::steady_clock::now();
    {
        TransactionScope transaction { *project, "Bench" };
        for (size_t i = 0; i < blocks; ++i) {
            Env().samples[0] = static_cast<float>(i) / blocks;
            auto block = MakeBlock(*project, Env().samples);
            if (!keepHalf || i % 2 == 0)
                content.blocks.push_back(block);
            else
                block->KeepOnClose();
        }
        transaction.Commit();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(path);
    io.SaveProject(wxString::FromUTF8(path), nullptr);
    io.PrepareShutdown();
    UndoManager::Get(*project).ClearAll();
    content.blocks.clear();
    io.CloseProject();
    return seconds;
}

void WriteHour_Ours(benchmark::State& state)
{
    const auto blocks = BlockCount();
    const auto path = Env() / "ours.mgp4";
    for (auto _ : state)
        state.SetIterationTime(WriteProject(path, blocks));
    state.counters["MBps"]
        = benchmark::Counter(blocks * BlockSamples * 4.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // The disk's own limit, measured in the same run
    const auto dd = Env() / "dd";
    const double ddSeconds = Run("dd if=/dev/zero of=" + Quoted(dd) + " bs=1M count=512 conv=fdatasync 2>/dev/null");
    std::filesystem::remove(dd);
    state.counters["disk_MBps"] = 512 * 1048576.0 / 1e6 / ddSeconds;
}

void WriteHour_Sqlite3(benchmark::State& state)
{
    const auto blocks = BlockCount();
    auto& folder = Env();
    // The same blobs our blocks store: samples and their two summaries
    {
        std::ofstream { folder / "samples.bin", std::ios::binary }.write(
            reinterpret_cast<const char*>(Env().samples.data()), BlockSamples * 4);
        std::ofstream { folder / "s256.bin", std::ios::binary } << std::string(3072, '\1');
        std::ofstream { folder / "s64k.bin", std::ios::binary } << std::string(12, '\1');
    }
    const auto script = folder / "write.sql";
    {
        std::ofstream sql { script };
        sql << "PRAGMA page_size = 65536; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
               "PRAGMA wal_autocheckpoint = 0;"
               "CREATE TABLE sampleblocks(blockid INTEGER PRIMARY KEY AUTOINCREMENT, sampleformat INTEGER,"
               " summin REAL, summax REAL, sumrms REAL, summary256 BLOB, summary64k BLOB, samples BLOB);"
               "BEGIN;\n";
        for (size_t i = 0; i < blocks; ++i)
            sql << "INSERT INTO sampleblocks(sampleformat, summin, summax, sumrms, summary256, summary64k, samples)"
                   " VALUES(262159, -1, 1, 0.5, readfile('"
                << folder / "s256.bin"
                << "'), readfile('" << folder / "s64k.bin"
                << "'), readfile('" << folder / "samples.bin"
                << "'));\n";
        sql << "COMMIT;\n";
    }
    const auto path = folder / "peer.db";
    for (auto _ : state) {
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        state.SetIterationTime(Run("sqlite3 " + Quoted(path) + " < " + Quoted(script) + " > /dev/null"));
    }
    state.counters["MBps"]
        = benchmark::Counter(blocks * BlockSamples * 4.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

std::string HourProject()
{
    static const std::string path = [] {
        const auto p = Env() / "hour.mgp4";
        WriteProject(p, BlockCount());
        return p;
    }();
    return path;
}

void OpenHour_Ours(benchmark::State& state)
{
    const auto path = HourProject();
    for (auto _ : state) {
        auto project = MarigoldProject::Make();
        auto& io = ProjectFileIO::Get(*project);
        const auto start = std::chrono::steady_clock::now();
        auto pending = io.LoadProject(wxString::FromUTF8(path), false);
        if (pending)
            pending->Commit();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!pending || TestContent::Get(*project).blocks.size() != BlockCount())
            state.SkipWithError("the project did not load whole");
        io.PrepareShutdown();
        TestContent::Get(*project).blocks.clear();
        io.CloseProject();
    }
}

void OpenHour_Sqlite3(benchmark::State& state)
{
    const auto path = HourProject();
    for (auto _ : state)
        state.SetIterationTime(Run("sqlite3 " + Quoted(path)
            + " 'SELECT length(dict), length(doc) FROM project; SELECT sampleformat, summin, summax, sumrms, "
              "length(samples) FROM sampleblocks;' > /dev/null"));
}

//! A saved project of about 1 GB whose document names half of its blocks
std::string HalfUnusedProject()
{
    static const std::string path = [] {
        const auto p = Env() / "half.mgp4";
        // About 1 GB; MG_BENCH_PROJECT_SECONDS scales it down with the hour
        const double scale = std::min(1.0, Seconds() / 3600.0);
        WriteProject(p, std::max<size_t>(4, static_cast<size_t>(1000 * scale)), true);
        return p;
    }();
    return path;
}

void CloseHalfUnused_Ours(benchmark::State& state)
{
    const auto original = HalfUnusedProject();
    const auto path = Env() / "closing.mgp4";
    for (auto _ : state) {
        std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
        auto project = MarigoldProject::Make();
        auto& io = ProjectFileIO::Get(*project);
        auto pending = io.LoadProject(wxString::FromUTF8(path), false);
        if (!pending) {
            state.SkipWithError("the project did not load");
            break;
        }
        pending->Commit();
        const auto start = std::chrono::steady_clock::now();
        io.Compact({}, true);
        io.PrepareShutdown();
        TestContent::Get(*project).blocks.clear();
        io.CloseProject();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void CloseHalfUnused_Sqlite3(benchmark::State& state)
{
    const auto original = HalfUnusedProject();
    const auto target = Env() / "vacuumed.mgp4";
    for (auto _ : state) {
        std::filesystem::remove(target);
        state.SetIterationTime(Run("sqlite3 " + Quoted(original) + " \"VACUUM INTO '" + target + "'\""));
    }
}

} // namespace

BENCHMARK(WriteHour_Ours)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteHour_Sqlite3)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenHour_Ours)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenHour_Sqlite3)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseHalfUnused_Ours)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseHalfUnused_Sqlite3)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
