#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "framework/global/serialization/jsonnode.h"

using namespace loom;

// Each thread reads its own documents (the reader keeps a scratch stack per thread), on the heap and into data with
// an arena of its own, and writes them back, while all threads also read and copy one shared tree that lives in an
// arena.
TEST(JsonConcurrencyTests, ThreadsParseAndWriteIndependently)
{
    const std::string sharedText = "{\"shared\":[1,[2,[3]],{\"k\":\"v\"}]}";
    JsonData shared;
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
                auto data = std::make_shared<JsonData>();
                std::string written;
                std::string dataWritten;
                std::string sharedWritten;
                if (!parseJson(node, text.data(), text.data() + text.size())
                    || !parseJson(*data, text.data(), text.data() + text.size())) {
                    ++failures[t];
                    continue;
                }
                node.serialize(written, -1);
                data->serialize(dataWritten, -1);
                const JsonNode sharedCopy = shared.objectMembers().at("shared");
                shared.serialize(sharedWritten, -1);
                if (written != text || dataWritten != text || sharedWritten != sharedText
                    || sharedCopy.arrayItems().size() != 3) {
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
