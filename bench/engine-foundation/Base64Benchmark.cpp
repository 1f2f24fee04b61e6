// Base64 encode and decode of 100 MB: the engine's Base64 in memory beside coreutils `base64`
// and `base64 -d` on the same bytes in a temporary folder. Both figures are wall-clock times
// of one encode and one decode; repetitions of the two interleave in random order, so a change
// in machine load falls on each alike. The engine's 533 MB wide-character text is fresh memory
// every time, so its page faults are counted too.
#include "Base64.h"

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr size_t Bytes = 100ull * 1000 * 1000;

struct Input
{
    Input()
    {
        data.resize(Bytes);
        std::mt19937_64 gen(3);
        for (size_t i = 0; i + 8 <= data.size(); i += 8) {
            const uint64_t word = gen();
            std::memcpy(data.data() + i, &word, 8);
        }
        char pattern[] = "/tmp/mg-base64-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        FILE* f = std::fopen((folder + "/input.bin").c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    ~Input() { std::filesystem::remove_all(folder); }

    std::vector<unsigned char> data;
    std::string folder;
};

const Input& TheInput()
{
    static Input input;
    return input;
}

long MinorFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void EngineBase64(benchmark::State& state)
{
    const Input& input = TheInput();
    std::vector<unsigned char> decoded(Bytes);
    const long faultsBefore = MinorFaults();
    for (auto _ : state) {
        const wxString text = Base64::Encode(input.data.data(), int(input.data.size()));
        const int count = Base64::Decode(text, decoded.data(), decoded.size());
        if (size_t(count) != Bytes) {
            state.SkipWithError("round trip lost bytes");
            return;
        }
        benchmark::DoNotOptimize(decoded.data());
    }
    state.counters["page_faults"] = double(MinorFaults() - faultsBefore) / double(state.iterations());
    if (decoded != input.data) {
        state.SkipWithError("round trip changed bytes");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Bytes));
}

// Runs `base64 [args] input > output`; true when it exited 0.
bool RunBase64(const std::vector<const char*>& args, const std::string& input, const std::string& output)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::close(out);
        std::vector<const char*> argv { "base64" };
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(input.c_str());
        argv.push_back(nullptr);
        ::execvp("base64", const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CoreutilsBase64(benchmark::State& state)
{
    const Input& input = TheInput();
    const std::string in = input.folder + "/input.bin";
    const std::string text = input.folder + "/encoded.txt";
    const std::string back = input.folder + "/decoded.bin";
    for (auto _ : state) {
        // -w 0: one line, like the engine's text.
        if (!RunBase64({ "-w", "0" }, in, text) || !RunBase64({ "-d" }, text, back)) {
            state.SkipWithError("base64 failed or is not installed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Bytes));
}

void Register()
{
    const auto setUp = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(7)
            ->ComputeStatistics(
                "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->DisplayAggregatesOnly(true);
    };
    setUp(benchmark::RegisterBenchmark("Base64/engine_encode_decode", EngineBase64));
    setUp(benchmark::RegisterBenchmark("Base64/peer_coreutils_base64", CoreutilsBase64));
}
} // namespace

namespace {
// Row of the bench table: coreutils encodes and decodes the same bytes through files.
[[maybe_unused]] const bool compared = mgbench::Compare(
    "Base64: encode and decode, beside coreutils", "Base64/engine_encode_decode", "Base64/peer_coreutils_base64");
} // namespace

int main(int argc, char** argv)
{
    // Interleaving is the default here; a later flag on the command line still overrides it.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
