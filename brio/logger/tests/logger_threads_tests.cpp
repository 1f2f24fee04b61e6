#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "brio/logger/log.h"

using namespace brio::logger;

namespace {
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(Log_Threads, LinesFromManyThreadsNeverInterleave)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "brio-logger-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    const std::string path = dir + "/threads.log";

    Logger* logger = loggerInstance();
    logger->clearDests();
    auto* mem = new MemLogDest(LogLayout("${thread}|${message}"));
    logger->addDest(mem);
    logger->addDest(new FileLogDest(path, LogLayout("${thread}|${message}")));

    constexpr int threadCount = 6;
    constexpr int perThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                if (i % 50 == 0) {
                    qWarning("qt %d %d", t, i);
                } else {
                    LOGI() << "thread " << t << " line " << i << " " << std::string(40, char('a' + t));
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }

    const std::vector<std::string> memLines = splitLines(mem->content());
    logger->setupDefault();
    const std::vector<std::string> fileLines = splitLines([&] {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }());
    std::filesystem::remove_all(dir);

    ASSERT_EQ(memLines.size(), size_t(threadCount * perThread));
    // Both destinations saw the same messages in the same order.
    EXPECT_EQ(memLines, fileLines);

    std::map<std::string, int> nextIndex;
    std::set<std::string> threadColumns;
    for (const std::string& line : memLines) {
        const size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        threadColumns.insert(line.substr(0, bar));
        const std::string text = line.substr(bar + 1);
        int t = -1;
        int i = -1;
        if (std::sscanf(text.c_str(), "qt %d %d", &t, &i) != 2) {
            ASSERT_EQ(std::sscanf(text.c_str(), "thread %d line %d", &t, &i), 2) << line;
            EXPECT_EQ(text.substr(text.size() - 41), " " + std::string(40, char('a' + t))) << line;
        }
        // Each thread's own lines keep their order.
        EXPECT_EQ(nextIndex[std::to_string(t)]++, i);
    }
    EXPECT_EQ(threadColumns.size(), size_t(threadCount));
    EXPECT_EQ(threadColumns.count("main_thread"), 0u);
}
