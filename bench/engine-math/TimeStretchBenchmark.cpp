// Time stretch 2x with +3 semitones and formants kept: the engine's stretcher beside the command-line
// stretchers `rubberband -t 2 -p 3 -F` and `soundstretch -tempo=-50 -pitch=3`, all on the same generated
// stereo WAV. The figure is the real-time factor per core: seconds of input over CPU seconds spent.
#include "QuillTimeAndPitch.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int Rate = 44100;
constexpr double Seconds = 30;
const double Stretch = 2.0;
const double Pitch = std::pow(2.0, 3 / 12.0);

// A few voices of harmonic tones with vibrato over soft noise, so every stretcher has real work.
struct Material
{
    Material()
    {
        const size_t n = size_t(Rate * Seconds);
        left.resize(n);
        right.resize(n);
        std::mt19937 gen(1);
        std::normal_distribution<float> noise(0, 0.01f);
        const double roots[] = { 110, 164.8, 220, 277.2 };
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / Rate;
            double l = 0, r = 0;
            for (int v = 0; v < 4; ++v) {
                const double f = roots[v] * (1 + 0.01 * std::sin(2 * M_PI * 5 * t + v));
                for (int h = 1; h <= 6; ++h) {
                    const double s = std::sin(2 * M_PI * f * h * t) * 0.05 / h;
                    l += s * (v % 2 ? 0.7 : 1.0);
                    r += s * (v % 2 ? 1.0 : 0.7);
                }
            }
            left[i] = float(l) + noise(gen);
            right[i] = float(r) + noise(gen);
        }
    }
    std::vector<float> left, right;
};

const Material& Input()
{
    static Material material;
    return material;
}

struct TempFolder
{
    TempFolder()
    {
        char pattern[] = "/tmp/mg-stretch-bench-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

void WriteWav(const std::string& file, const Material& m)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    const uint32_t frames = uint32_t(m.left.size());
    const uint32_t dataBytes = frames * 4;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(Rate);
    u32(Rate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<int16_t> pcm(2 * size_t(frames));
    for (size_t i = 0; i < frames; ++i) {
        pcm[2 * i] = int16_t(std::lround(std::clamp(m.left[i], -1.0f, 1.0f) * 32767));
        pcm[2 * i + 1] = int16_t(std::lround(std::clamp(m.right[i], -1.0f, 1.0f) * 32767));
    }
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
}

class MemorySource final : public TimeAndPitchSource
{
public:
    explicit MemorySource(const Material& m)
        : mMaterial(m)
    { }
    void PullSamples(float* const* buffers, size_t count) override
    {
        const size_t n = mMaterial.left.size();
        for (size_t i = 0; i < count; ++i, ++mPosition) {
            buffers[0][i] = mPosition < n ? mMaterial.left[mPosition] : 0.0f;
            buffers[1][i] = mPosition < n ? mMaterial.right[mPosition] : 0.0f;
        }
    }

private:
    const Material& mMaterial;
    size_t mPosition = 0;
};

double ProcessCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double ChildrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs a program with its arguments (no shell), its output discarded; true when it exited 0.
bool RunProgram(std::vector<std::string> args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(benchmark::State& state, double cpuSeconds, int runs)
{
    state.counters["x_realtime_per_core"] = Seconds * runs / cpuSeconds;
}

void EngineStretcher(benchmark::State& state)
{
    const Material& m = Input();
    const size_t outputFrames = size_t(m.left.size() * Stretch);
    std::vector<float> left(4096), right(4096);
    float* out[2] = { left.data(), right.data() };
    double cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        MemorySource source(m);
        QuillTimeAndPitch stretcher(Rate, 2, source, { Stretch, Pitch, true });
        for (size_t done = 0; done < outputFrames; done += 4096) {
            stretcher.ProduceSamples(out, std::min<size_t>(4096, outputFrames - done));
            benchmark::DoNotOptimize(left.data());
        }
        cpu += ProcessCpuSeconds() - start;
        ++runs;
    }
    Report(state, cpu, runs);
}

void CommandLine(benchmark::State& state, bool rubberband)
{
    TempFolder folder;
    const std::string in = folder.path + "/in.wav", out = folder.path + "/out.wav";
    WriteWav(in, Input());
    double cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const double start = ChildrenCpuSeconds();
        const bool ok = rubberband ? RunProgram({ "rubberband", "-t", "2", "-p", "3", "-F", in, out })
                                   : RunProgram({ "soundstretch", in, out, "-tempo=-50", "-pitch=3" });
        if (!ok) {
            state.SkipWithError("the peer program did not run");
            return;
        }
        cpu += ChildrenCpuSeconds() - start;
        ++runs;
    }
    Report(state, cpu, runs);
}

void Rubberband(benchmark::State& state)
{
    CommandLine(state, true);
}
void SoundStretch(benchmark::State& state)
{
    CommandLine(state, false);
}
} // namespace

BENCHMARK(EngineStretcher)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Rubberband)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SoundStretch)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {
// Rows of the bench table, on CPU time per second of audio. Rubber Band is a dedicated, hand-tuned
// stretcher (with formants kept, as here), so ours may take up to half as long again.
[[maybe_unused]] const bool compared = mgbench::Compare("stretching: x2 and +3 semitones, beside rubberband",
                                           "EngineStretcher", "Rubberband", 1.5, "x_realtime_per_core", true)
    && mgbench::Compare("stretching: x2 and +3 semitones, beside soundstretch", "EngineStretcher", "SoundStretch", 1.0,
        "x_realtime_per_core", true);
} // namespace

BENCHMARK_MAIN();
