#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "brio/logger/logtypes.h"

namespace brio::profiler {
// Wall-clock stopwatch in milliseconds; a start value of 0 means stopped.
class ElapsedTimer
{
public:
    static int64_t nowNs();

    void start() { m_start = nowNs(); }
    void restart() { start(); }
    void startAt(int64_t ns) { m_start = ns; }
    void stop() { m_start = 0; }
    bool isRunning() const { return m_start > 0; }

    // 0 for a stopped timer.
    double mlsecsElapsed() const { return mlsecsElapsedAt(nowNs()); }
    double mlsecsElapsedAt(int64_t nowNs) const
    {
        return isRunning() ? static_cast<double>(nowNs - m_start) / 1000000.0 : 0.0;
    }

private:
    int64_t m_start = 0;
};

struct StepTimer
{
    ElapsedTimer begin;
    ElapsedTimer step;
};

struct FuncTimer
{
    const std::string* func = nullptr;
    ElapsedTimer timer;
    int64_t callcount = 0;
    double sumtime = 0.0;
};

struct FuncData
{
    std::string func;
    int64_t callcount = 0;
    double sumtime = 0.0;
};

struct ThreadsData
{
    std::thread::id mainThread;
    std::unordered_map<std::thread::id, std::unordered_map<std::string, FuncData>> threads;
};

enum class DataMode { All = 0, Main = 1, Other = 2 };

class Profiler
{
public:
    struct Options
    {
        bool traceFuncs = false;
        size_t maxThreads = 100;
        int topCount = 150;
    };

    // All output goes through the printer; replace printDebug/printInfo to redirect it.
    class Printer
    {
    public:
        virtual ~Printer() = default;

        virtual void printDebug(const std::string& str);
        virtual void printInfo(const std::string& str);
        virtual void printStep(const std::string& tag, const std::string& info, double beginMs, double stepMs);
        virtual void printTimer(const std::string& tag, double ms);
        virtual void printTraceBegin(const std::string& func, uint64_t depth);
        virtual void printTraceEnd(
            const std::string& func, int64_t callcount, uint64_t depth, double calltime, double sumtime);
        virtual void printThreadsData(const ThreadsData& data, DataMode mode, int maxRows);
        virtual std::string formatData(const ThreadsData& data, DataMode mode, int maxRows) const;
        virtual void funcsToStream(
            std::stringstream& stream, const std::string& title, const std::vector<FuncData>& funcs, int maxRows) const;
    };

    Profiler();
    ~Profiler();

    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    static Profiler* instance();

    // Makes the calling thread the main thread and forgets recorded function times.
    // A null printer keeps the current one; otherwise the profiler takes ownership.
    void setup(const Options& options, Printer* printer);
    void setup();

    static const Options& options();
    Printer* printer() const;

    static void print(const std::string& str);

    void stepTime(const std::string& tag, const std::string& info, bool restart = false);

    void beginTimer(const std::string& tag);
    void stopTimer(const std::string& tag);
    bool isTimerStarted(const std::string& tag) const;
    void printTimer(const std::string& tag);

    // A stable pointer to a stored copy of the name, for function timing.
    static const std::string* staticInfo(const std::string& name);

    // Null when the calling thread is beyond the first maxThreads threads.
    FuncTimer* beginFunc(const std::string* func);
    void endFunc(FuncTimer* timer, const std::string* func);

    ThreadsData threadsData(DataMode mode) const;
    std::string threadsDataString(DataMode mode) const;
    void printThreadsData(DataMode mode) const;
    bool save(const std::string& path) const;

    void clear();

private:
    // One per recorded thread. Its own thread is the only writer; the lock is uncontended except
    // while a report copies it, so a report never sees a half-updated map.
    struct ThreadSlot
    {
        mutable std::mutex mutex;
        std::unordered_map<const std::string*, std::unique_ptr<FuncTimer>> timers;
    };

    int threadIndex(std::thread::id id);
    void applyOptions(const Options& options);

    std::unique_ptr<Printer> m_printer;

    mutable std::mutex m_stepMutex;
    std::unordered_map<std::string, std::unique_ptr<StepTimer>> m_steps;

    mutable std::mutex m_threadsMutex;
    std::atomic<size_t> m_threadCount = 0;
    std::unique_ptr<std::atomic<std::thread::id>[]> m_threadIds;
    std::vector<std::unique_ptr<ThreadSlot>> m_slots;

    mutable std::mutex m_timersMutex;
    std::unordered_map<std::string, std::unique_ptr<ElapsedTimer>> m_timers;

    std::atomic<uint64_t> m_traceDepth = 0;
};

// Times the enclosing scope as one call of name (a pointer from Profiler::staticInfo).
class FuncMarker
{
public:
    explicit FuncMarker(const std::string* name)
        : m_name(name)
        , m_timer(Profiler::instance()->beginFunc(name))
    { }
    ~FuncMarker() { Profiler::instance()->endFunc(m_timer, m_name); }

    FuncMarker(const FuncMarker&) = delete;
    FuncMarker& operator=(const FuncMarker&) = delete;

private:
    const std::string* m_name;
    FuncTimer* m_timer;
};
} // namespace brio::profiler

// Times the enclosing function, named as in log tags ("Class::function").
#define TRACEFUNC                                                                                                      \
    static const std::string* _brio_funcName                                                                           \
        = brio::profiler::Profiler::staticInfo(std::string(brio::logger::funcInfo(__PRETTY_FUNCTION__)));              \
    brio::profiler::FuncMarker _brio_funcMarker(_brio_funcName)
