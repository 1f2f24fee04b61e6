// Lines per second of the logger writing INFO lines to a real file, beside a plain fprintf and
// a std::ofstream writing the same formatted line in the same run. Every writer flushes each
// line, as the log file does; "fprintf_buffered" shows the ceiling without that flush.

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "brio/logger/log.h"

using namespace brio::logger;

namespace {
constexpr int64_t TOTAL_LINES = 1000000;

std::string tempDir()
{
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brio-logbench-XXXXXX").string();
        return std::string(mkdtemp(tmpl.data()));
    }();
    return dir;
}

// The same text the file layout produces: date-time, type, thread, tag, message.
int formatLine(char* buf, size_t size, const char* tag, int64_t i)
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    std::thread::id id = std::this_thread::get_id();
    unsigned long tid = 0;
    static_assert(sizeof(id) == sizeof(tid));
    std::memcpy(&tid, &id, sizeof(tid));
    return std::snprintf(buf, size, "%d-%02d-%02dT%02d:%02d:%02d.%03ld | %-5s | %-15lu | %-15s | bench line %lld\n",
        tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ts.tv_nsec / 1000000, "INFO",
        tid, tag, static_cast<long long>(i));
}

void finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["lines_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Writer
{
    void write(int64_t i) { LOGI() << "bench line " << i; }
};

void BM_Logger(benchmark::State& state)
{
    const std::string path = tempDir() + "/logger.log";
    if (state.thread_index() == 0) {
        std::filesystem::remove(path);
        Logger* logger = loggerInstance();
        logger->clearDests();
        logger->addDest(new FileLogDest(path, LogLayout(Logger::DefaultFileLayout)));
    }
    Writer writer;
    int64_t i = 0;
    for (auto _ : state) {
        writer.write(i++);
    }
    finish(state);
    if (state.thread_index() == 0) {
        loggerInstance()->clearDests();
    }
}

FILE* s_file = nullptr;

void BM_Fprintf(benchmark::State& state, bool flushEachLine)
{
    const std::string path = tempDir() + "/fprintf.log";
    if (state.thread_index() == 0) {
        s_file = std::fopen(path.c_str(), "w");
    }
    char buf[256];
    int64_t i = 0;
    for (auto _ : state) {
        formatLine(buf, sizeof(buf), "Writer::write", i++);
        // FILE* locks internally; one fputs is one whole line.
        std::fputs(buf, s_file);
        if (flushEachLine) {
            std::fflush(s_file);
        }
    }
    finish(state);
    if (state.thread_index() == 0) {
        std::fclose(s_file);
    }
}

std::ofstream s_stream;
std::mutex s_streamMutex;

void BM_Ofstream(benchmark::State& state)
{
    const std::string path = tempDir() + "/ofstream.log";
    if (state.thread_index() == 0) {
        s_stream.open(path, std::ios::out | std::ios::trunc);
    }
    char buf[256];
    int64_t i = 0;
    for (auto _ : state) {
        const int n = formatLine(buf, sizeof(buf), "Writer::write", i++);
        std::lock_guard lock(s_streamMutex);
        s_stream.write(buf, n);
        s_stream.flush();
    }
    finish(state);
    if (state.thread_index() == 0) {
        s_stream.close();
    }
}

void registerAll()
{
    for (int threads : { 1, 4 }) {
        const int64_t perThread = TOTAL_LINES / threads;
        benchmark::RegisterBenchmark("logger_file", BM_Logger)->Threads(threads)->Iterations(perThread)->UseRealTime();
        benchmark::RegisterBenchmark("fprintf_flushed", BM_Fprintf, true)
            ->Threads(threads)
            ->Iterations(perThread)
            ->UseRealTime();
        benchmark::RegisterBenchmark("ofstream_flushed", BM_Ofstream)
            ->Threads(threads)
            ->Iterations(perThread)
            ->UseRealTime();
        benchmark::RegisterBenchmark("fprintf_buffered", BM_Fprintf, false)
            ->Threads(threads)
            ->Iterations(perThread)
            ->UseRealTime();
    }
}
} // namespace

namespace {
// Rows of the bench table: a line through the logger beside a flushed fprintf of an already made line.
[[maybe_unused]] const bool compared = mgbench::Compare("logger: a line to the file, 1 thread, beside fprintf",
                                           "logger_file/threads:1", "fprintf_flushed/threads:1")
    && mgbench::Compare(
        "logger: a line to the file, 4 threads, beside fprintf", "logger_file/threads:4", "fprintf_flushed/threads:4")
    && mgbench::Compare("logger: a line to the file, 4 threads, beside ofstream", "logger_file/threads:4",
        "ofstream_flushed/threads:4");
} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(tempDir());
    return 0;
}
