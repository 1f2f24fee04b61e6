#include "brio/profiler/profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>

namespace brio::profiler {
namespace {
Profiler::Options s_options;

std::string fixed3(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.3f", value);
    return buf;
}

std::string padded(std::string text, size_t width)
{
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::vector<FuncData> sortedBySum(std::vector<FuncData> rows)
{
    std::stable_sort(
        rows.begin(), rows.end(), [](const FuncData& a, const FuncData& b) { return a.sumtime > b.sumtime; });
    return rows;
}
} // namespace

int64_t ElapsedTimer::nowNs()
{
    // Monotonic: a clock adjustment must not turn an interval negative.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- Printer ----

void Profiler::Printer::printDebug(const std::string& str)
{
    std::cout << str << std::endl;
}

void Profiler::Printer::printInfo(const std::string& str)
{
    std::cout << str << std::endl;
}

void Profiler::Printer::printStep(const std::string& tag, const std::string& info, double beginMs, double stepMs)
{
    printDebug(tag + " : " + fixed3(beginMs) + "/" + fixed3(stepMs) + " ms: " + info);
}

void Profiler::Printer::printTimer(const std::string& tag, double ms)
{
    printDebug(tag + " : " + fixed3(ms) + " ms");
}

void Profiler::Printer::printTraceBegin(const std::string& func, uint64_t depth)
{
    printDebug(std::string(depth, ' ') + "-> " + func);
}

void Profiler::Printer::printTraceEnd(
    const std::string& func, int64_t callcount, uint64_t depth, double calltime, double sumtime)
{
    printDebug(std::string(depth, ' ') + "<- " + func + "  calltime: " + fixed3(calltime)
        + "  callcount: " + std::to_string(callcount) + "  sumtime: " + fixed3(sumtime));
}

void Profiler::Printer::printThreadsData(const ThreadsData& data, DataMode mode, int maxRows)
{
    printInfo(formatData(data, mode, maxRows));
}

std::string Profiler::Printer::formatData(const ThreadsData& data, DataMode mode, int maxRows) const
{
    std::stringstream stream;
    stream << "\n\n";

    auto titleFor = [maxRows](const std::string& what, size_t count) {
        return what + ". Top " + std::to_string(maxRows) + " by sum time (total count: " + std::to_string(count) + ")";
    };

    if (mode == DataMode::All || mode == DataMode::Main) {
        std::vector<FuncData> rows;
        auto it = data.threads.find(data.mainThread);
        if (it != data.threads.end()) {
            for (const auto& [name, row] : it->second) {
                rows.push_back(row);
            }
        }
        rows = sortedBySum(std::move(rows));
        funcsToStream(stream, titleFor("Main thread", rows.size()), rows, maxRows);
    }

    if (mode == DataMode::All || mode == DataMode::Other) {
        std::vector<FuncData> rows;
        for (const auto& [thread, funcs] : data.threads) {
            if (thread == data.mainThread) {
                continue;
            }
            for (const auto& [name, row] : funcs) {
                rows.push_back(row);
            }
        }
        rows = sortedBySum(std::move(rows));
        funcsToStream(stream, titleFor("Other threads", rows.size()), rows, maxRows);
    }

    return stream.str();
}

void Profiler::Printer::funcsToStream(
    std::stringstream& stream, const std::string& title, const std::vector<FuncData>& funcs, int maxRows) const
{
    stream << title << "\n";
    stream << padded("Function", 60) << padded("Call time", 18) << padded("Call count", 18) << padded("Sum time", 18)
           << "\n";

    const size_t limit = maxRows > 0 ? static_cast<size_t>(maxRows) : 0;
    for (size_t i = 0; i < funcs.size() && i < limit; ++i) {
        const FuncData& f = funcs[i];
        const double calltime = f.callcount > 0 ? f.sumtime / static_cast<double>(f.callcount) : 0.0;
        stream << padded(f.func, 60) << padded(fixed3(calltime) + " ms", 18) << padded(std::to_string(f.callcount), 18)
               << padded(fixed3(f.sumtime) + " ms", 18) << "\n";
    }
    stream << "\n\n";
}

// ---- Profiler ----

Profiler::Profiler()
    : m_printer(std::make_unique<Printer>())
{
    applyOptions(Options());
}

Profiler::~Profiler() = default;

Profiler* Profiler::instance()
{
    static Profiler profiler;
    return &profiler;
}

void Profiler::applyOptions(const Options& options)
{
    s_options = options;
    if (s_options.maxThreads == 0) {
        s_options.maxThreads = 1;
    }
    const size_t count = s_options.maxThreads;

    std::lock_guard lock(m_threadsMutex);
    m_slots.clear();
    m_slots.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        m_slots.push_back(std::make_unique<ThreadSlot>());
    }
    m_threadIds = std::make_unique<std::atomic<std::thread::id>[]>(count);
    m_threadIds[0].store(std::this_thread::get_id());
    m_threadCount.store(1, std::memory_order_release);
}

void Profiler::setup(const Options& options, Printer* printer)
{
    applyOptions(options);
    if (printer && printer != m_printer.get()) {
        m_printer.reset(printer);
    }
}

void Profiler::setup()
{
    applyOptions(Options());
}

const Profiler::Options& Profiler::options()
{
    return s_options;
}

Profiler::Printer* Profiler::printer() const
{
    return m_printer.get();
}

void Profiler::print(const std::string& str)
{
    instance()->printer()->printInfo(str);
}

void Profiler::stepTime(const std::string& tag, const std::string& info, bool restart)
{
    std::lock_guard lock(m_stepMutex);
    const int64_t now = ElapsedTimer::nowNs();
    auto& timer = m_steps[tag];
    if (!timer) {
        timer = std::make_unique<StepTimer>();
        timer->begin.startAt(now);
        timer->step.startAt(now);
    }
    if (restart) {
        timer->begin.startAt(now);
        timer->step.startAt(now);
    }
    m_printer->printStep(tag, info, timer->begin.mlsecsElapsedAt(now), timer->step.mlsecsElapsedAt(now));
    timer->step.restart();
}

void Profiler::beginTimer(const std::string& tag)
{
    std::lock_guard lock(m_timersMutex);
    auto& timer = m_timers[tag];
    if (!timer) {
        timer = std::make_unique<ElapsedTimer>();
    }
    timer->start();
}

void Profiler::stopTimer(const std::string& tag)
{
    std::lock_guard lock(m_timersMutex);
    auto it = m_timers.find(tag);
    if (it != m_timers.end()) {
        it->second->stop();
    }
}

bool Profiler::isTimerStarted(const std::string& tag) const
{
    std::lock_guard lock(m_timersMutex);
    auto it = m_timers.find(tag);
    return it != m_timers.end() && it->second->isRunning();
}

void Profiler::printTimer(const std::string& tag)
{
    std::lock_guard lock(m_timersMutex);
    auto it = m_timers.find(tag);
    if (it != m_timers.end()) {
        m_printer->printTimer(tag, it->second->mlsecsElapsed());
    }
}

const std::string* Profiler::staticInfo(const std::string& name)
{
    // Called once per timed function; the lock keeps first uses from several threads apart.
    static std::mutex mutex;
    static std::set<std::string> names;
    std::lock_guard lock(mutex);
    return &*names.insert(name).first;
}

int Profiler::threadIndex(std::thread::id id)
{
    const size_t count = m_threadCount.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i) {
        if (m_threadIds[i].load(std::memory_order_relaxed) == id) {
            return static_cast<int>(i);
        }
    }

    std::lock_guard lock(m_threadsMutex);
    const size_t registered = m_threadCount.load(std::memory_order_relaxed);
    for (size_t i = count; i < registered; ++i) {
        if (m_threadIds[i].load(std::memory_order_relaxed) == id) {
            return static_cast<int>(i);
        }
    }
    if (registered >= m_slots.size()) {
        return -1;
    }
    m_threadIds[registered].store(id, std::memory_order_relaxed);
    m_threadCount.store(registered + 1, std::memory_order_release);
    return static_cast<int>(registered);
}

FuncTimer* Profiler::beginFunc(const std::string* func)
{
    const int index = threadIndex(std::this_thread::get_id());
    if (index < 0) {
        return nullptr;
    }

    ThreadSlot& slot = *m_slots[static_cast<size_t>(index)];
    FuncTimer* timer = nullptr;
    {
        std::lock_guard lock(slot.mutex);
        auto& entry = slot.timers[func];
        if (entry && entry->timer.isRunning()) {
            return entry.get();
        }
        if (!entry) {
            entry = std::make_unique<FuncTimer>();
            entry->func = func;
        }
        timer = entry.get();
        timer->timer.start();
    }

    if (s_options.traceFuncs) {
        const uint64_t depth = ++m_traceDepth;
        m_printer->printTraceBegin(*func, depth);
    }
    return timer;
}

void Profiler::endFunc(FuncTimer* timer, const std::string* func)
{
    if (!timer) {
        return;
    }
    const int index = threadIndex(std::this_thread::get_id());
    if (index < 0) {
        return;
    }

    ThreadSlot& slot = *m_slots[static_cast<size_t>(index)];
    int64_t callcount = 0;
    double calltime = 0.0;
    double sumtime = 0.0;
    {
        std::lock_guard lock(slot.mutex);
        // The timer may have been dropped by clear() while the function ran: only touch it when it
        // is still this thread's timer for the function.
        auto it = slot.timers.find(func);
        if (it == slot.timers.end() || it->second.get() != timer || !timer->timer.isRunning()) {
            return;
        }
        calltime = timer->timer.mlsecsElapsed();
        timer->callcount += 1;
        timer->sumtime += calltime;
        timer->timer.stop();
        callcount = timer->callcount;
        sumtime = timer->sumtime;
    }

    if (s_options.traceFuncs) {
        m_printer->printTraceEnd(*func, callcount, m_traceDepth.load(), calltime, sumtime);
        --m_traceDepth;
    }
}

ThreadsData Profiler::threadsData(DataMode mode) const
{
    std::vector<std::thread::id> ids;
    std::vector<std::unordered_map<std::string, FuncData>> funcs;
    {
        std::lock_guard lock(m_threadsMutex);
        ids.resize(m_slots.size());
        funcs.resize(m_slots.size());
        for (size_t i = 0; i < m_slots.size(); ++i) {
            ids[i] = m_threadIds[i].load(std::memory_order_relaxed);
            std::lock_guard slotLock(m_slots[i]->mutex);
            for (const auto& [name, timer] : m_slots[i]->timers) {
                funcs[i].emplace(*name, FuncData { *name, timer->callcount, timer->sumtime });
            }
        }
    }

    ThreadsData data;
    data.mainThread = ids.empty() ? std::thread::id() : ids[0];
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == std::thread::id()) {
            break;
        }
        if (mode == DataMode::Other && i == 0) {
            continue;
        }
        data.threads[ids[i]] = std::move(funcs[i]);
        if (mode == DataMode::Main) {
            break;
        }
    }
    return data;
}

std::string Profiler::threadsDataString(DataMode mode) const
{
    return m_printer->formatData(threadsData(mode), mode, s_options.topCount);
}

void Profiler::printThreadsData(DataMode mode) const
{
    m_printer->printThreadsData(threadsData(mode), mode, s_options.topCount);
}

bool Profiler::save(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        return false;
    }
    const std::string text = threadsDataString(DataMode::All);
    const size_t written = std::fwrite(text.data(), 1, text.size(), file);
    const bool closed = std::fclose(file) == 0;
    return written > 0 && closed;
}

void Profiler::clear()
{
    {
        std::lock_guard lock(m_threadsMutex);
        for (size_t i = 0; i < m_slots.size(); ++i) {
            std::lock_guard slotLock(m_slots[i]->mutex);
            m_slots[i]->timers.clear();
            m_threadIds[i].store(std::thread::id(), std::memory_order_relaxed);
        }
        m_threadIds[0].store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_threadCount.store(1, std::memory_order_release);
    }
    {
        std::lock_guard lock(m_stepMutex);
        m_steps.clear();
    }
    {
        std::lock_guard lock(m_timersMutex);
        m_timers.clear();
    }
}
} // namespace brio::profiler
