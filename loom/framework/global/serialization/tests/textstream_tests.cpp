#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "framework/global/io/buffer.h"
#include "framework/global/io/filestream.h"
#include "framework/global/serialization/textstream.h"

#include "serialtestutils.h"

using namespace loom;
using namespace loom::serialization::test;

TEST(TextStreamTests, WritesInBlocksAboveTheThreshold)
{
    ByteArray out;
    CountingBuffer device(&out);
    device.open(io::IODevice::WriteOnly);
    {
        TextStream stream(&device);
        const std::string block(16384, 'a');
        stream << std::string_view(block);
        EXPECT_EQ(device.writes, 0);
        stream << 'b';
        EXPECT_EQ(device.writes, 1);
        EXPECT_EQ(out.size(), 16385u);
        stream << "tail";
        EXPECT_EQ(device.writes, 1);
    }
    // Destruction writes what is left.
    EXPECT_EQ(device.writes, 2);
    EXPECT_EQ(text(out).substr(16385), "tail");
}

TEST(TextStreamTests, KeepsBytesUntilAnOpenDeviceIsThere)
{
    TextStream stream;
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 100; ++i) {
        stream << std::string_view(chunk);
    }

    ByteArray out;
    CountingBuffer device(&out);
    stream.setDevice(&device);
    EXPECT_TRUE(stream.flush());
    EXPECT_EQ(out.size(), 0u) << "a closed device receives nothing";

    device.open(io::IODevice::WriteOnly);
    EXPECT_TRUE(stream.flush());
    EXPECT_EQ(device.writes, 1);
    EXPECT_EQ(out.size(), 100000u);
}

TEST(TextStreamTests, NumbersAreLocaleFreeText)
{
    struct Case
    {
        std::function<void(TextStream&)> write;
        std::string expected;
    };
    const Case cases[] = {
        { [](TextStream& s) { s << int32_t(-2147483647 - 1); }, "-2147483648" },
        { [](TextStream& s) { s << std::numeric_limits<uint64_t>::max(); }, "18446744073709551615" },
        { [](TextStream& s) { s << std::numeric_limits<int64_t>::min(); }, "-9223372036854775808" },
        { [](TextStream& s) { s << uint32_t(0); }, "0" },
        { [](TextStream& s) { s << 0.5; }, "0.5" },
        { [](TextStream& s) { s << 0.1; }, "0.1" },
        { [](TextStream& s) { s << 100000.0; }, "100000" },
        { [](TextStream& s) { s << 1000000.0; }, "1e+06" },
        { [](TextStream& s) { s << 123456.7; }, "123457" },
        { [](TextStream& s) { s << 0.0001; }, "0.0001" },
        { [](TextStream& s) { s << 0.00001; }, "1e-05" },
        { [](TextStream& s) { s << -0.0; }, "-0" },
        { [](TextStream& s) { s << -std::numeric_limits<double>::infinity(); }, "-inf" },
        { [](TextStream& s) { s << std::numeric_limits<double>::quiet_NaN(); }, "nan" },
        { [](TextStream& s) { s << -1.5e-300; }, "-1.5e-300" },
        { [](TextStream& s) { s << String(u"\u00e9") << QString("q") << ByteArray("b"); }, "\xC3\xA9qb" },
    };
    for (const Case& c : cases) {
        ByteArray out;
        io::Buffer device(&out);
        device.open(io::IODevice::WriteOnly);
        {
            TextStream stream(&device);
            c.write(stream);
        }
        EXPECT_EQ(text(out), c.expected);
    }
}

// A device that refuses bytes must not look like a successful write.
TEST(TextStreamTests, ReportsShortWrites)
{
    registerFileSystem();
    LogCapture log;
    io::FileStream device("/dev/full");
    ASSERT_TRUE(device.open(io::IODevice::WriteOnly));

    TextStream stream(&device);
    stream << std::string_view(std::string(20000, 'z'));
    EXPECT_TRUE(stream.hasError()) << "the automatic flush at the threshold failed";
    stream << "more";
    EXPECT_FALSE(stream.flush());
    EXPECT_TRUE(log.contains("ERROR|text stream: the device stored 0 of 20000 bytes"));
}
