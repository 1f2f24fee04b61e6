// Messages from a worker thread to the main thread, three ways, in the same run:
//  - a brio channel, the main thread draining its queues from a timer of its Qt event loop the way
//    the framework's ticker does; the timer runs at 0 ms so the figure is the mechanism's, and
//    BrioChannelTick16ms shows the framework's real 16 ms tick;
//  - Qt's queued QMetaObject::invokeMethod to a QObject living on the main thread;
//  - a std::mutex + std::deque queue drained by the same 0 ms timer.
// Every variant keeps a 0 ms timer on the main loop, so all loops turn alike.
// "burst": the worker sends as fast as it can (throughput, and latency under load);
// "paced": one message every 20 us (latency of a lone message).
// Counters: msgs_per_s, and p50_us / p99_us from send to handler over all iterations.

#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "brio/async/channel.h"
#include "brio/async/threadqueuepool.h"

using namespace brio::async;

namespace {
constexpr int64_t BURST_MESSAGES = 200000;
constexpr int64_t PACED_MESSAGES = 10000;
constexpr auto PACE = std::chrono::microseconds(20);

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What every receiver does with a message: one latency sample, and the end of the run.
struct Sink
{
    Sink(int64_t expected, QEventLoop* loop)
        : expected(expected)
        , loop(loop)
    {
        latencies.reserve(expected);
    }

    void onMessage(int64_t sentNs)
    {
        latencies.push_back(nowNs() - sentNs);
        if (static_cast<int64_t>(latencies.size()) == expected) {
            loop->quit();
        }
    }

    int64_t expected;
    QEventLoop* loop;
    std::vector<int64_t> latencies;
};

// The worker's sending loop; `send` takes the time stamp.
template<typename Send>
void produce(int64_t count, bool paced, Send&& send)
{
    int64_t next = nowNs();
    const int64_t step = std::chrono::duration_cast<std::chrono::nanoseconds>(PACE).count();
    for (int64_t i = 0; i < count; ++i) {
        if (paced) {
            next += step;
            while (nowNs() < next) { }
        }
        send(nowNs());
    }
}

struct Results
{
    std::vector<int64_t> latencies;
    double seconds = 0;
    int64_t messages = 0;

    void add(const Sink& sink, double s)
    {
        latencies.insert(latencies.end(), sink.latencies.begin(), sink.latencies.end());
        seconds += s;
        messages += sink.expected;
    }

    void report(benchmark::State& state)
    {
        auto percentileUs = [this](double p) {
            if (latencies.empty()) {
                return 0.0;
            }
            size_t k = std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()));
            std::nth_element(latencies.begin(), latencies.begin() + k, latencies.end());
            return latencies[k] / 1000.0;
        };
        state.counters["msgs_per_s"] = seconds > 0 ? messages / seconds : 0;
        state.counters["p50_us"] = percentileUs(0.50);
        state.counters["p99_us"] = percentileUs(0.99);
        state.SetItemsProcessed(messages);
    }
};

template<typename RunOnce>
void runBenchmark(benchmark::State& state, RunOnce&& runOnce)
{
    const bool paced = state.range(0) != 0;
    const int64_t count = paced ? PACED_MESSAGES : BURST_MESSAGES;
    Results results;
    {
        // One untimed round first: pools, rings and the allocator are warm for every variant alike.
        QEventLoop loop;
        Sink sink(count, &loop);
        runOnce(sink, loop, count, paced);
    }
    for (auto _ : state) {
        QEventLoop loop;
        Sink sink(count, &loop);
        const int64_t start = nowNs();
        runOnce(sink, loop, count, paced);
        const double seconds = (nowNs() - start) / 1e9;
        state.SetIterationTime(seconds);
        results.add(sink, seconds);
    }
    results.report(state);
}

// Drains the main thread from its event loop, as the framework's ticker callback does.
class MainDrainer
{
public:
    explicit MainDrainer(std::function<void()> drain, int intervalMs = 0)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(drain));
        m_timer.setInterval(intervalMs);
        m_timer.start();
    }

private:
    QTimer m_timer;
};

void channelRun(benchmark::State& state, ChannelOptions options, int tickMs = 0)
{
    const std::thread::id mainId = std::this_thread::get_id();
    runBenchmark(state, [&](Sink& sink, QEventLoop& loop, int64_t count, bool paced) {
        Channel<int64_t> channel(options);
        Asyncable receiver;
        channel.subscribe(&receiver, [&](int64_t sent) { sink.onMessage(sent); });
        MainDrainer drainer([mainId] { threadQueuePool().drain(mainId); }, tickMs);
        std::thread worker([&] { produce(count, paced, [&](int64_t t) { channel.send(t); }); });
        loop.exec();
        worker.join();
    });
}

void BM_BrioChannel(benchmark::State& state)
{
    channelRun(state, ChannelOptions());
}

void BM_BrioChannelNoWait(benchmark::State& state)
{
    ChannelOptions options;
    options.waitPendingOnSend = false;
    channelRun(state, options);
}

// The framework's own tick: latency is bounded by the 16 ms interval, not by the queues.
void BM_BrioChannelTick16ms(benchmark::State& state)
{
    channelRun(state, ChannelOptions(), 16);
}

void BM_QtQueuedInvoke(benchmark::State& state)
{
    runBenchmark(state, [&](Sink& sink, QEventLoop& loop, int64_t count, bool paced) {
        QObject receiver; // lives on the main thread
        MainDrainer spin([] {}); // the loop turns as often as in the other variants
        std::thread worker([&] {
            produce(count, paced, [&](int64_t t) {
                QMetaObject::invokeMethod(
                    &receiver, [&sink, t] { sink.onMessage(t); }, Qt::QueuedConnection);
            });
        });
        loop.exec();
        worker.join();
    });
}

void BM_MutexDeque(benchmark::State& state)
{
    runBenchmark(state, [&](Sink& sink, QEventLoop& loop, int64_t count, bool paced) {
        std::mutex mutex;
        std::deque<int64_t> queue;
        std::deque<int64_t> taken;
        MainDrainer drainer([&] {
            {
                std::lock_guard lock(mutex);
                taken.swap(queue);
            }
            for (int64_t t : taken) {
                sink.onMessage(t);
            }
            taken.clear();
        });
        std::thread worker([&] {
            produce(count, paced, [&](int64_t t) {
                std::lock_guard lock(mutex);
                queue.push_back(t);
            });
        });
        loop.exec();
        worker.join();
    });
}

void registerAll()
{
    for (auto* bm : { benchmark::RegisterBenchmark("BrioChannel", BM_BrioChannel),
             benchmark::RegisterBenchmark("BrioChannelNoWait", BM_BrioChannelNoWait),
             benchmark::RegisterBenchmark("QtQueuedInvoke", BM_QtQueuedInvoke),
             benchmark::RegisterBenchmark("MutexDeque", BM_MutexDeque) }) {
        bm->ArgName("paced")->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BrioChannelTick16ms", BM_BrioChannelTick16ms)
        ->ArgName("paced")
        ->Arg(1)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
}
} // namespace

namespace {
// Rows of the bench table: throughput flat out, and the latency of paced messages, beside Qt's queued calls.
[[maybe_unused]] const bool compared = mgbench::Compare("channel: messages flat out, beside Qt queued calls",
                                           "BrioChannel/paced:0", "QtQueuedInvoke/paced:0")
    && mgbench::Compare("channel: messages flat out, beside a mutex deque", "BrioChannel/paced:0", "MutexDeque/paced:0")
    && mgbench::Compare("channel: paced latency p99, beside Qt queued calls", "BrioChannel/paced:1",
        "QtQueuedInvoke/paced:1", 1.0, "p99_us");
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
