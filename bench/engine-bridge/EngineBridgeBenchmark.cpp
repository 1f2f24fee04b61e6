// Reading the thumbnails of 50 real project files without opening them, beside one sqlite3 process
// that opens each file by the same immutable URI and reads its whole project document.
#include "mg3wrap/internal/mg3projectaccessor.h"
#include "mg3wrap/internal/mg3projectcreator.h"

#include "ProjectFileIO.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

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

[[maybe_unused]] const bool compared = mgbench::Compare(
    "engine bridge: thumbnails of 50 projects", "ReadThumbnails_Ours", "ReadThumbnails_Sqlite3", 1.2);

constexpr int ProjectCount = 50;

//! 50 saved projects, each with a 64 KB thumbnail, in a scratch folder
struct Projects
{
    Projects()
    {
        char pattern[] = "/tmp/mg-bridge-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        ProjectFileIO::InitializeSQL();
        std::mt19937 random { 11 };
        std::vector<uint8_t> thumbnail(64 * 1024);
        for (int i = 0; i < ProjectCount; ++i) {
            for (auto& byte : thumbnail)
                byte = static_cast<uint8_t>(random());
            const std::string path = folder + "/project " + std::to_string(i) + ".mgp4";
            mg::mg3::Mg3ProjectAccessor project(nullptr);
            project.open();
            project.updateThumbnail(thumbnail);
            project.save(path);
            project.close();
            paths.push_back(path);
        }
        script = folder + "/read.sql";
        std::ofstream out(script);
        for (const auto& path : paths) {
            out << ".open 'file:" << path << "?immutable=1'\n";
            // Concatenating forces the whole document to be read, as the thumbnail reader does.
            out << "SELECT length(doc || x'00') FROM main.project WHERE id = 1;\n";
        }
    }

    ~Projects() { std::filesystem::remove_all(folder); }

    std::string folder;
    std::vector<std::string> paths;
    std::string script;
};

Projects& Env()
{
    static Projects projects;
    return projects;
}

void ReadThumbnails_Ours(benchmark::State& state)
{
    const auto& paths = Env().paths;
    const mg::mg3::Mg3ProjectReader reader;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        size_t bytes = 0;
        for (const auto& path : paths) {
            const auto thumbnail = reader.readThumbnail(path);
            bytes += thumbnail ? thumbnail->size() : 0;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (bytes != paths.size() * 64 * 1024)
            state.SkipWithError("a thumbnail was not read");
    }
}

void ReadThumbnails_Sqlite3(benchmark::State& state)
{
    const std::string command = "sqlite3 -batch < '" + Env().script + "' > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sqlite3 failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

} // namespace

BENCHMARK(ReadThumbnails_Ours)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadThumbnails_Sqlite3)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
