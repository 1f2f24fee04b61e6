// Writing and reading back a 200 MB archive of 50 files, beside the zip and unzip programs on the same files.
// Both sides read their input from the page cache and write to the same folder; times are wall-clock.

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "brio/modularity/ioc.h"

#include "framework/global/io/file.h"
#include "framework/global/io/filestream.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/serialization/zipoutput.h"
#include "framework/global/serialization/zipreader.h"

using namespace loom;
namespace fs = std::filesystem;

namespace {
constexpr int FileCount = 50;
constexpr size_t FileSize = 4u << 20; // 50 x 4 MiB = 200 MiB

// Project-like content: a third text (logs, XML, JSON), a third 16-bit PCM audio (a noisy tone), a third
// already-compressed bytes.
std::string fileContent(int index)
{
    std::mt19937 gen(static_cast<unsigned>(index + 1));
    std::string out;
    out.reserve(FileSize);
    switch (index % 3) {
    case 0: {
        static const char* const words[] = { "<clip start=\"", "0.25", "\" gain=\"", "-3.5", "\"/>\n", "track", "label",
            "effect", "reverb", "44100", "stereo", "\xC3\xA9t\xC3\xA9" };
        while (out.size() < FileSize) {
            out += words[gen() % 12];
            out += ' ';
        }
        break;
    }
    case 1: {
        std::normal_distribution<double> noise(0.0, 200.0);
        for (size_t i = 0; out.size() < FileSize; ++i) {
            const double sample = 8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0) + noise(gen);
            const int16_t value = static_cast<int16_t>(sample);
            out.push_back(static_cast<char>(value & 0xFF));
            out.push_back(static_cast<char>((value >> 8) & 0xFF));
        }
        break;
    }
    default:
        while (out.size() < FileSize) {
            const uint32_t word = gen();
            out.append(reinterpret_cast<const char*>(&word), sizeof(word));
        }
        break;
    }
    out.resize(FileSize);
    return out;
}

struct Workspace
{
    std::string dir;
    std::vector<std::string> names;
    std::string zipArchive; // made by the zip program, read by both sides

    Workspace()
    {
        auto* ioc = brio::modularity::globalIoc();
        if (!ioc->resolve<io::IFileSystem>("bench")) {
            ioc->registerService<io::IFileSystem>("bench", std::make_shared<io::FileSystem>());
        }
        std::string pattern = (fs::temp_directory_path() / "loom-zip-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        fs::create_directories(dir + "/in");
        for (int i = 0; i < FileCount; ++i) {
            names.push_back("file" + std::to_string(i) + (i % 3 == 0 ? ".xml" : i % 3 == 1 ? ".pcm" : ".bin"));
            std::ofstream(dir + "/in/" + names.back(), std::ios::binary) << fileContent(i);
        }
        zipArchive = dir + "/peer.zip";
        runZip(zipArchive);
    }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void runZip(const std::string& archive) const
    {
        fs::remove(archive);
        const std::string command = "cd " + dir + "/in && zip -q " + archive + " *";
        if (std::system(command.c_str()) != 0) {
            std::abort();
        }
    }
};

Workspace& workspace()
{
    static Workspace ws;
    return ws;
}

void BM_ZipWrite_Ours(benchmark::State& state)
{
    Workspace& ws = workspace();
    const std::string archive = ws.dir + "/ours.zip";
    for (auto _ : state) {
        fs::remove(archive);
        io::FileStream device(archive);
        ZipOutput zip(&device);
        for (const std::string& name : ws.names) {
            ByteArray data;
            io::File::loadBytes(ws.dir + "/in/" + name, data);
            zip.putEntry(name, data);
        }
        zip.close();
        if (zip.failed()) {
            state.SkipWithError("writing failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * int64_t(FileSize));
    state.counters["archive_MB"] = double(fs::file_size(archive)) / 1e6;
}

void BM_ZipWrite_ZipProgram(benchmark::State& state)
{
    Workspace& ws = workspace();
    const std::string archive = ws.dir + "/peer-write.zip";
    for (auto _ : state) {
        ws.runZip(archive);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * int64_t(FileSize));
    state.counters["archive_MB"] = double(fs::file_size(archive)) / 1e6;
}

// Inflating every entry and checking its CRC-32, nothing written: the work of "unzip -t".
void BM_ZipRead_Ours(benchmark::State& state)
{
    Workspace& ws = workspace();
    for (auto _ : state) {
        ZipReader reader(ws.zipArchive);
        size_t total = 0;
        for (const ZipReader::EntryInfo& info : reader.entries()) {
            total += reader.entryBytes(info.path.toStdString()).size();
        }
        if (reader.failed() || total != FileCount * FileSize) {
            state.SkipWithError("reading failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * int64_t(FileSize));
}

void BM_ZipRead_UnzipTest(benchmark::State& state)
{
    Workspace& ws = workspace();
    const std::string command = "unzip -tqq " + ws.zipArchive;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip -t failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * int64_t(FileSize));
}

// Extracting every entry to a file.
void BM_ZipExtract_Ours(benchmark::State& state)
{
    Workspace& ws = workspace();
    const std::string target = ws.dir + "/out-ours";
    for (auto _ : state) {
        fs::remove_all(target);
        fs::create_directories(target);
        ZipReader reader(ws.zipArchive);
        for (const ZipReader::EntryInfo& info : reader.entries()) {
            const std::string name = info.path.toStdString();
            io::File::storeBytes(target + "/" + name, reader.entryBytes(name));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * int64_t(FileSize));
}

void BM_ZipExtract_Unzip(benchmark::State& state)
{
    Workspace& ws = workspace();
    const std::string target = ws.dir + "/out-unzip";
    const std::string command = "unzip -qq -o " + ws.zipArchive + " -d " + target;
    for (auto _ : state) {
        fs::remove_all(target);
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * int64_t(FileSize));
}
} // namespace

BENCHMARK(BM_ZipWrite_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipWrite_ZipProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipRead_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipRead_UnzipTest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipExtract_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipExtract_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

namespace {
// Rows of the bench table: the zip programs on the same files.
[[maybe_unused]] const bool compared
    = mgbench::Compare("zip: write an archive", "BM_ZipWrite_Ours", "BM_ZipWrite_ZipProgram")
    && mgbench::Compare("zip: read and check every entry", "BM_ZipRead_Ours", "BM_ZipRead_UnzipTest")
    && mgbench::Compare("zip: extract every entry", "BM_ZipExtract_Ours", "BM_ZipExtract_Unzip");
} // namespace

BENCHMARK_MAIN();
