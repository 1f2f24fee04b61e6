#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <regex>
#include <sstream>
#include <thread>

#include "brio/profiler/profiler.h"
#include "recordingprinter.h"

using namespace brio::profiler;

namespace {
const std::string HEADER = "Function                                                    "
                           "Call time         Call count        Sum time          \n";

std::string row(const std::string& func, const std::string& calltime, const std::string& count, const std::string& sum)
{
    auto pad = [](std::string s, size_t w) { return s.append(s.size() < w ? w - s.size() : 0, ' '); };
    return pad(func, 60) + pad(calltime, 18) + pad(count, 18) + pad(sum, 18) + "\n";
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Exporter
{
    void run()
    {
        TRACEFUNC;
        sleepMs(1);
    }
};

class ProfilerTest : public testing::Test
{
protected:
    ProfilerTest() { profiler.setup(Profiler::Options(), printer); }

    Profiler profiler;
    RecordingPrinter* printer = new RecordingPrinter();
};
} // namespace

TEST_F(ProfilerTest, EmptyReports)
{
    EXPECT_EQ(profiler.threadsDataString(DataMode::Main),
        "\n\nMain thread. Top 150 by sum time (total count: 0)\n" + HEADER + "\n\n");
    EXPECT_EQ(profiler.threadsDataString(DataMode::All),
        "\n\nMain thread. Top 150 by sum time (total count: 0)\n" + HEADER
            + "\n\n"
              "Other threads. Top 150 by sum time (total count: 0)\n"
            + HEADER + "\n\n");

    profiler.printThreadsData(DataMode::Other);
    ASSERT_EQ(printer->info.size(), 1u);
    EXPECT_EQ(printer->info[0], "\n\nOther threads. Top 150 by sum time (total count: 0)\n" + HEADER + "\n\n");
}

TEST(Profiler_Printer, TablesAreSortedAndLimited)
{
    ThreadsData data;
    data.mainThread = std::this_thread::get_id();
    std::thread::id other;
    std::thread([&] { other = std::this_thread::get_id(); }).join();

    data.threads[data.mainThread] = {
        { "small", { "small", 4, 2.0 } },
        { "big", { "big", 3, 30.0 } },
        { "never", { "never", 0, 0.0 } },
        { "A::veryLongFunctionNameThatIsWiderThanTheSixtyCharacterColumn_x",
            { "A::veryLongFunctionNameThatIsWiderThanTheSixtyCharacterColumn_x", 1, 5.5 } },
    };
    data.threads[other] = { { "worker", { "worker", 2, 1.0 } } };

    Profiler::Printer printer;
    EXPECT_EQ(printer.formatData(data, DataMode::Main, 3),
        "\n\nMain thread. Top 3 by sum time (total count: 4)\n" + HEADER + row("big", "10.000 ms", "3", "30.000 ms")
            + row("A::veryLongFunctionNameThatIsWiderThanTheSixtyCharacterColumn_x", "5.500 ms", "1", "5.500 ms")
            + row("small", "0.500 ms", "4", "2.000 ms") + "\n\n");

    EXPECT_EQ(printer.formatData(data, DataMode::Other, 150),
        "\n\nOther threads. Top 150 by sum time (total count: 1)\n" + HEADER
            + row("worker", "0.500 ms", "2", "1.000 ms") + "\n\n");

    // A zero call count shows a call time of 0.000 ms; a limit of 0 keeps only title and header.
    std::stringstream s;
    printer.funcsToStream(s, "T", { { "never", 0, 0.0 } }, 5);
    EXPECT_EQ(s.str(), "T\n" + HEADER + row("never", "0.000 ms", "0", "0.000 ms") + "\n\n");
    EXPECT_EQ(printer.formatData(data, DataMode::Main, 0),
        "\n\nMain thread. Top 0 by sum time (total count: 4)\n" + HEADER + "\n\n");
}

TEST(Profiler_Printer, StepTimerAndTraceTexts)
{
    RecordingPrinter printer;
    printer.Profiler::Printer::printStep("load", "parsed", 12.3456, 1.0);
    printer.Profiler::Printer::printTimer("export", 0.5);
    printer.Profiler::Printer::printTraceBegin("A::f", 2);
    printer.Profiler::Printer::printTraceEnd("A::f", 3, 2, 1.25, 7.0);

    EXPECT_EQ(printer.debug,
        (std::vector<std::string> { "load : 12.346/1.000 ms: parsed", "export : 0.500 ms", "  -> A::f",
            "  <- A::f  calltime: 1.250  callcount: 3  sumtime: 7.000" }));
}

TEST_F(ProfilerTest, StepTimes)
{
    profiler.stepTime("open", "first");
    sleepMs(5);
    profiler.stepTime("open", "second");
    sleepMs(5);
    profiler.stepTime("open", "restarted", true);

    ASSERT_EQ(printer->debug.size(), 3u);
    const std::regex line(R"((\w+) : ([0-9.]+)/([0-9.]+) ms: (\w+))");
    std::vector<std::pair<double, double>> times;
    for (const std::string& text : printer->debug) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        times.emplace_back(std::stod(m[2]), std::stod(m[3]));
    }
    // First use: both timers start together.
    EXPECT_EQ(times[0].first, times[0].second);
    EXPECT_LT(times[0].first, 5.0);
    // The step time counts from the previous step, the begin time from the first.
    EXPECT_GE(times[1].first, 5.0);
    EXPECT_GE(times[1].second, 5.0);
    EXPECT_LT(times[1].second, times[1].first + 0.001);
    EXPECT_EQ(times[2].first, times[2].second);
    EXPECT_LT(times[2].first, 5.0);
}

TEST_F(ProfilerTest, NamedTimers)
{
    EXPECT_FALSE(profiler.isTimerStarted("t"));
    profiler.stopTimer("t");
    profiler.printTimer("t");
    EXPECT_TRUE(printer->debug.empty());

    profiler.beginTimer("t");
    EXPECT_TRUE(profiler.isTimerStarted("t"));
    sleepMs(2);
    profiler.printTimer("t");
    profiler.stopTimer("t");
    EXPECT_FALSE(profiler.isTimerStarted("t"));
    profiler.printTimer("t");

    ASSERT_EQ(printer->debug.size(), 2u);
    EXPECT_GE(std::stod(printer->debug[0].substr(4)), 2.0);
    EXPECT_EQ(printer->debug[1], "t : 0.000 ms");
}

TEST_F(ProfilerTest, FunctionTimesAndNestedCalls)
{
    const std::string* fast = Profiler::staticInfo("Model::fast");
    const std::string* slow = Profiler::staticInfo("Model::slow");
    EXPECT_EQ(Profiler::staticInfo("Model::fast"), fast);

    for (int i = 0; i < 3; ++i) {
        FuncTimer* t = profiler.beginFunc(fast);
        profiler.endFunc(t, fast);
    }

    // A nested call returns the running timer; the first end counts from the outermost begin.
    FuncTimer* outer = profiler.beginFunc(slow);
    sleepMs(4);
    FuncTimer* inner = profiler.beginFunc(slow);
    EXPECT_EQ(inner, outer);
    profiler.endFunc(inner, slow);
    profiler.endFunc(outer, slow);
    profiler.endFunc(nullptr, slow);

    const ThreadsData data = profiler.threadsData(DataMode::All);
    ASSERT_EQ(data.threads.size(), 1u);
    const auto& funcs = data.threads.at(std::this_thread::get_id());
    EXPECT_EQ(funcs.at("Model::fast").callcount, 3);
    EXPECT_EQ(funcs.at("Model::slow").callcount, 1);
    EXPECT_GE(funcs.at("Model::slow").sumtime, 4.0);

    const std::string report = profiler.threadsDataString(DataMode::Main);
    EXPECT_LT(report.find("Model::slow"), report.find("Model::fast")) << report;
    EXPECT_NE(report.find("(total count: 2)"), std::string::npos);
}

TEST_F(ProfilerTest, TraceLinesFollowDepth)
{
    Profiler::Options options;
    options.traceFuncs = true;
    profiler.setup(options, nullptr);

    const std::string* a = Profiler::staticInfo("A::outer");
    const std::string* b = Profiler::staticInfo("B::inner");
    FuncTimer* ta = profiler.beginFunc(a);
    FuncTimer* tb = profiler.beginFunc(b);
    profiler.endFunc(tb, b);
    profiler.endFunc(ta, a);

    ASSERT_EQ(printer->debug.size(), 4u);
    EXPECT_EQ(printer->debug[0], " -> A::outer");
    EXPECT_EQ(printer->debug[1], "  -> B::inner");
    EXPECT_TRUE(std::regex_match(
        printer->debug[2], std::regex(R"(  <- B::inner  calltime: [0-9.]+  callcount: 1  sumtime: [0-9.]+)")))
        << printer->debug[2];
    EXPECT_TRUE(std::regex_match(printer->debug[3], std::regex(R"( <- A::outer  calltime: .*)"))) << printer->debug[3];
}

TEST_F(ProfilerTest, SameFunctionOnTwoThreadsGivesTwoRows)
{
    const std::string* work = Profiler::staticInfo("Worker::run");
    std::latch bothRecorded(2);
    auto body = [&] {
        profiler.endFunc(profiler.beginFunc(work), work);
        // Both stay alive until both recorded, so they cannot share a reused thread id.
        bothRecorded.arrive_and_wait();
    };
    std::thread t1(body);
    std::thread t2(body);
    t1.join();
    t2.join();

    const ThreadsData other = profiler.threadsData(DataMode::Other);
    EXPECT_EQ(other.threads.size(), 2u);
    EXPECT_EQ(other.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(profiler.threadsData(DataMode::Main).threads.size(), 1u);

    const std::string report = profiler.threadsDataString(DataMode::Other);
    EXPECT_NE(report.find("(total count: 2)"), std::string::npos) << report;
}

TEST_F(ProfilerTest, ThreadsBeyondTheLimitAreNotRecorded)
{
    Profiler::Options options;
    options.maxThreads = 4;
    profiler.setup(options, nullptr);
    const std::string* work = Profiler::staticInfo("Worker::step");

    constexpr int threadCount = 5;
    std::latch registered(threadCount);
    std::latch again(threadCount);
    std::atomic<int> refused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            // Threads register one after another so that the last one is the refused one.
            sleepMs(i * 20);
            FuncTimer* t = profiler.beginFunc(work);
            refused += t == nullptr;
            profiler.endFunc(t, work);
            registered.arrive_and_wait();
            profiler.endFunc(profiler.beginFunc(work), work);
            again.arrive_and_wait();
        });
    }
    for (auto& t : threads) {
        t.join();
    }

    EXPECT_EQ(refused, 2);
    const ThreadsData data = profiler.threadsData(DataMode::Other);
    ASSERT_EQ(data.threads.size(), 3u);
    for (const auto& [id, funcs] : data.threads) {
        EXPECT_EQ(funcs.at("Worker::step").callcount, 2);
    }

    // maxThreads 0 still records the main thread.
    options.maxThreads = 0;
    profiler.setup(options, nullptr);
    EXPECT_EQ(Profiler::options().maxThreads, 1u);
    EXPECT_NE(profiler.beginFunc(work), nullptr);
}

TEST_F(ProfilerTest, ClearForgetsEverythingAndEndsSafely)
{
    const std::string* f = Profiler::staticInfo("Doc::save");
    profiler.endFunc(profiler.beginFunc(f), f);
    profiler.beginTimer("x");
    profiler.stepTime("s", "i");

    FuncTimer* running = profiler.beginFunc(f);
    profiler.clear();
    // The timer of a call in flight is gone; ending the call must not touch it.
    profiler.endFunc(running, f);

    EXPECT_TRUE(profiler.threadsData(DataMode::Main).threads.at(std::this_thread::get_id()).empty());
    EXPECT_FALSE(profiler.isTimerStarted("x"));

    printer->debug.clear();
    profiler.stepTime("s", "again");
    ASSERT_EQ(printer->debug.size(), 1u);
    EXPECT_TRUE(std::regex_match(printer->debug[0], std::regex(R"(s : ([0-9.]+)/\1 ms: again)"))) << printer->debug[0];
}

TEST_F(ProfilerTest, SaveWritesTheFullReport)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "brio-profiler-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());

    const std::string* f = Profiler::staticInfo("Doc::load");
    profiler.endFunc(profiler.beginFunc(f), f);

    const std::string path = dir + "/profile.txt";
    EXPECT_TRUE(profiler.save(path));
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), profiler.threadsDataString(DataMode::All));

    EXPECT_FALSE(profiler.save(dir + "/missing/profile.txt"));
    std::filesystem::remove_all(dir);
}

TEST(Profiler_Instance, TimingStatementRecordsTheEnclosingFunction)
{
    Profiler* profiler = Profiler::instance();
    profiler->setup(Profiler::Options(), new RecordingPrinter());
    Exporter().run();
    Exporter().run();

    const auto data = profiler->threadsData(DataMode::Main);
    const auto& funcs = data.threads.at(std::this_thread::get_id());
    ASSERT_EQ(funcs.size(), 1u);
    EXPECT_EQ(funcs.begin()->first, "Exporter::run");
    EXPECT_EQ(funcs.begin()->second.callcount, 2);

    Profiler::print("direct");
    EXPECT_EQ(static_cast<RecordingPrinter*>(profiler->printer())->info, std::vector<std::string> { "direct" });
}
