#include <cstdlib>
#include <vector>

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include "framework/global/objectallocator.h"

// Many small objects made and dropped in waves, as clip and label items are: the pool beside the
// system allocator.
namespace {
constexpr size_t OBJECT_SIZE = 48;

void BM_PoolAllocFree(benchmark::State& state)
{
    loom::ObjectAllocator pool("bench", "items", nullptr);
    std::vector<void*> slots(size_t(state.range(0)));
    for (auto _ : state) {
        for (void*& s : slots) {
            s = pool.alloc(OBJECT_SIZE);
        }
        benchmark::DoNotOptimize(slots.data());
        for (void* s : slots) {
            pool.free(s);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_MallocFree(benchmark::State& state)
{
    std::vector<void*> slots(size_t(state.range(0)));
    for (auto _ : state) {
        for (void*& s : slots) {
            s = std::malloc(OBJECT_SIZE);
        }
        benchmark::DoNotOptimize(slots.data());
        for (void* s : slots) {
            std::free(s);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
} // namespace

BENCHMARK(BM_PoolAllocFree)->Arg(1000)->Arg(100000);
BENCHMARK(BM_MallocFree)->Arg(1000)->Arg(100000);
namespace {
// Rows of the bench table: a pool that is slower than the system allocator has no reason to exist.
[[maybe_unused]] const bool compared
    = mgbench::Compare("pools: 1000 objects, beside malloc", "BM_PoolAllocFree/1000", "BM_MallocFree/1000")
    && mgbench::Compare("pools: 100000 objects, beside malloc", "BM_PoolAllocFree/100000", "BM_MallocFree/100000");
} // namespace

BENCHMARK_MAIN();
