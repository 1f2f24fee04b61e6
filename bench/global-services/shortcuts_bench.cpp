#include <memory>

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include "brio/modularity/ioc.h"

#include "framework/global/filesystemshortcuts.h"
#include "framework/global/io/internal/filesystem.h"

// A shortcut keeps the service it found: beside it, the same call with a container lookup each time.
// Both call the service's absolutePath on an absolute path, which touches no disk.
namespace {
const loom::io::path_t PATH = "/usr/share/marigold/presets/default.json";

void registerFileSystem()
{
    if (!brio::modularity::globalIoc()->resolve<loom::io::IFileSystem>("")) {
        brio::modularity::globalIoc()->registerService<loom::io::IFileSystem>(
            "global", std::make_shared<loom::io::FileSystem>());
    }
}

void BM_Shortcut(benchmark::State& state)
{
    registerFileSystem();
    for (auto _ : state) {
        benchmark::DoNotOptimize(loom::absolutePathThroughFileSystem(PATH));
    }
}

void BM_LookupPerCall(benchmark::State& state)
{
    registerFileSystem();
    for (auto _ : state) {
        auto fs = brio::modularity::globalIoc()->resolve<loom::io::IFileSystem>("");
        benchmark::DoNotOptimize(fs->absolutePath(PATH));
    }
}
} // namespace

BENCHMARK(BM_Shortcut);
BENCHMARK(BM_LookupPerCall);
namespace {
// Row of the bench table: the shortcut exists to beat a container lookup per call.
[[maybe_unused]] const bool compared
    = mgbench::Compare("file system shortcut, beside a lookup per call", "BM_Shortcut", "BM_LookupPerCall");
} // namespace

BENCHMARK_MAIN();
