#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "global/serialization/jsonnode.h"

using namespace loom;

// Each thread reads its own documents (the reader keeps a scratch stack per thread) and writes them back, while
// all threads also read one shared tree.
TEST(JsonConcurrencyTests, ThreadsParseAndWriteIndependently)
{
    const std::string sharedText = "{\"shared\":[1,[2,[3]],{\"k\":\"v\"}]}";
    JsonNode shared;
    ASSERT_TRUE(parseJson(shared, sharedText.data(), sharedText.data() + sharedText.size()));

    constexpr int Threads = 8;
    std::vector<int> failures(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                std::string text = "[";
                for (int n = 0; n < 100; ++n) {
                    text += (n ? "," : "") + std::string("[") + std::to_string(t) + ",\"" + std::to_string(i) + "\"]";
                }
                text += "]";
                JsonNode node;
                std::string written;
                std::string sharedWritten;
                if (!parseJson(node, text.data(), text.data() + text.size())) {
                    ++failures[t];
                    continue;
                }
                node.serialize(written, -1);
                shared.serialize(sharedWritten, -1);
                if (written != text || sharedWritten != sharedText) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
}
