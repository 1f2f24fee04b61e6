// Real FFT throughput (transforms per second): the SIMD FFT of the stretcher and the engine's packed
// radix-2 FFT, each beside FFTW (single precision, FFTW_MEASURE plans) in the same run.
#include "FFT.h"
#include "SimdFft.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
void Fill(float* p, int n)
{
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> dist(-1, 1);
    for (int i = 0; i < n; ++i) {
        p[i] = dist(gen);
    }
}

void SimdRealForward(benchmark::State& state)
{
    const int N = int(state.range(0));
    SimdFftSetup* setup = NewSimdFftSetup(N, SimdFftReal);
    auto in = static_cast<float*>(SimdFftAlignedMalloc(N * sizeof(float)));
    auto out = static_cast<float*>(SimdFftAlignedMalloc(N * sizeof(float)));
    auto work = static_cast<float*>(SimdFftAlignedMalloc(N * sizeof(float)));
    Fill(in, N);
    for (auto _ : state) {
        SimdFftTransformOrdered(setup, in, out, work, SimdFftForward);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    SimdFftAlignedFree(in);
    SimdFftAlignedFree(out);
    SimdFftAlignedFree(work);
    DestroySimdFftSetup(setup);
}

void PackedRealForward(benchmark::State& state)
{
    const int N = int(state.range(0));
    auto param = GetFFTParam(N);
    std::vector<float> source(N), buffer(N);
    Fill(source.data(), N);
    for (auto _ : state) {
        // The packed transform works in place: restore the input each time (a copy FFTW does not pay,
        // so this slightly favours the peer).
        std::copy(source.begin(), source.end(), buffer.begin());
        RealFFTPacked(buffer.data(), *param);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void FftwRealForward(benchmark::State& state)
{
    const int N = int(state.range(0));
    auto in = static_cast<float*>(fftwf_malloc(N * sizeof(float)));
    auto out = static_cast<fftwf_complex*>(fftwf_malloc((N / 2 + 1) * sizeof(fftwf_complex)));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(N, in, out, FFTW_MEASURE);
    Fill(in, N);
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}
} // namespace

BENCHMARK(SimdRealForward)->RangeMultiplier(2)->Range(256, 16384);
BENCHMARK(PackedRealForward)->RangeMultiplier(2)->Range(256, 16384);
BENCHMARK(FftwRealForward)->RangeMultiplier(2)->Range(256, 16384);

namespace {
// Rows of the bench table at the stretcher's sizes. FFTW is the hand-tuned reference, so ours may take up
// to half as long again.
[[maybe_unused]] const bool compared
    = mgbench::Compare("FFT: real forward 2048, packed", "PackedRealForward/2048", "FftwRealForward/2048", 1.5)
    && mgbench::Compare("FFT: real forward 4096, packed", "PackedRealForward/4096", "FftwRealForward/4096", 1.5)
    && mgbench::Compare("FFT: real forward 4096, SIMD", "SimdRealForward/4096", "FftwRealForward/4096", 1.5)
    && mgbench::Compare("FFT: real forward 16384, SIMD", "SimdRealForward/16384", "FftwRealForward/16384", 1.5);
} // namespace

BENCHMARK_MAIN();
