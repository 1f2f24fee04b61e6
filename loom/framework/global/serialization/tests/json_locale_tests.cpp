#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <string>
#include <thread>

#include "framework/global/serialization/json.h"

using namespace loom;

namespace {
// Puts a decimal-comma numeric locale in force for one test.
class CommaLocale
{
public:
    CommaLocale()
    {
        m_old = std::setlocale(LC_NUMERIC, nullptr);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, m_old.c_str()); }

    bool active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

const ByteArray Text("{\"gain\": 1.5, \"list\": [2.25, -0.5e1]}");
} // namespace

TEST(JsonLocaleTests, NumbersUseThePointUnderACommaLocale)
{
    CommaLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    std::string err;
    const JsonDoc doc = JsonDoc::parse(Text, &err);
    ASSERT_TRUE(err.empty()) << err;
    EXPECT_EQ(doc.rootObject().lookup("gain").asDouble(), 1.5);
    EXPECT_EQ(JsonArray(doc.rootObject().lookup("list")).item(1).asDouble(), -5.0);
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "de_DE.UTF-8");
    const ByteArray out = doc.serialize(1);
    EXPECT_EQ(std::string(out.constChar(), out.size()), "{\"gain\":1.5,\"list\":[2.25,-5]}");
}

// The process locale is shared by every thread: a parse on one thread must never switch it under another.
TEST(JsonLocaleTests, ParsingLeavesTheProcessLocaleAlone)
{
    CommaLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    std::atomic<bool> done = false;
    std::thread parser([&done] {
        for (int i = 0; i < 3000; ++i) {
            std::string err;
            JsonDoc::parse(Text, &err);
        }
        done = true;
    });
    int changes = 0;
    while (!done) {
        // localeconv reads what the locale says now, as every formatting call on this thread does.
        if (std::localeconv()->decimal_point[0] != ',') {
            ++changes;
        }
    }
    parser.join();
    EXPECT_EQ(changes, 0);
}
