#include <gtest/gtest.h>

#include <cstring>

#include "framework/global/io/buffer.h"

#include "iotestutils.h"

using namespace loom;
using namespace loom::io;
using namespace loom::io::test;

TEST(BufferTest, AppendToCallersArray)
{
    ByteArray external = bytes("abc");
    Buffer buf(&external);
    ASSERT_TRUE(buf.open(IODevice::Append));
    EXPECT_EQ(buf.pos(), 3u);
    EXPECT_EQ(buf.write(bytes("de")), 2u);
    EXPECT_EQ(text(external), "abcde");
    EXPECT_EQ(&buf.data(), &external);
}

TEST(BufferTest, ReadsUpToTheEnd)
{
    Buffer buf(ByteArray(bytes("abc")));
    ASSERT_TRUE(buf.open(IODevice::ReadOnly));

    uint8_t block[4] = { 9, 9, 9, 9 };
    EXPECT_EQ(buf.read(block, 4), 3u);
    EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
    EXPECT_EQ(buf.pos(), 3u);
    EXPECT_FALSE(buf.hasUnreadData());

    std::memset(block, 9, sizeof(block));
    EXPECT_EQ(buf.read(block, 4), 0u);
    EXPECT_EQ(std::memcmp(block, "\0\0\0\0", 4), 0);
    EXPECT_TRUE(buf.read(4).isEmpty());

    ASSERT_TRUE(buf.seek(1));
    EXPECT_TRUE(buf.hasUnreadData());
    EXPECT_EQ(text(buf.read(1)), "b");
    EXPECT_EQ(text(buf.readAll()), "c");
    EXPECT_EQ(buf.readData(), buf.data().constData());
}

TEST(BufferTest, SeekPastTheEndGrowsWithZeros)
{
    Buffer buf(bytes("abc").constData(), 3);
    ASSERT_TRUE(buf.open(IODevice::ReadOnly));
    EXPECT_TRUE(buf.seek(10));
    EXPECT_EQ(buf.pos(), 10u);
    EXPECT_EQ(text(buf.data()), std::string("abc\0\0\0\0\0\0\0", 10));
}

TEST(BufferTest, WritesOverwriteAndExtend)
{
    Buffer buf(size_t(4));
    ASSERT_TRUE(buf.open(IODevice::ReadWrite));
    EXPECT_EQ(buf.write(bytes("xy")), 2u);
    EXPECT_EQ(text(buf.data()), std::string("xy\0\0", 4));
    EXPECT_EQ(buf.write(bytes("1234")), 4u);
    EXPECT_EQ(text(buf.data()), "xy1234");
    EXPECT_EQ(buf.write(QByteArray("!")), 1u);
    EXPECT_EQ(buf.write(ByteArray()), 0u);
    EXPECT_EQ(text(buf.data()), "xy1234!");
}

TEST(BufferTest, FirstOpenModeStays)
{
    Buffer buf;
    ASSERT_TRUE(buf.open(IODevice::WriteOnly));
    EXPECT_TRUE(buf.open(IODevice::ReadOnly));
    EXPECT_EQ(buf.openMode(), IODevice::WriteOnly);
    EXPECT_EQ(buf.write(bytes("a")), 1u);

    LogCapture log;
    EXPECT_TRUE(buf.read(1).isEmpty());
    EXPECT_TRUE(log.contains("ASSERT FAILED:    isOpenModeReadable()"));

    buf.close();
    EXPECT_FALSE(buf.isOpen());
    ASSERT_TRUE(buf.open(IODevice::ReadOnly));
    EXPECT_EQ(buf.pos(), 0u);
    EXPECT_EQ(text(buf.readAll()), "a");
}

TEST(BufferTest, MisuseGivesNeutralResults)
{
    LogCapture log;
    Buffer buf(ByteArray(bytes("abc")));
    EXPECT_EQ(buf.size(), 0u);
    EXPECT_FALSE(buf.seek(1));
    EXPECT_EQ(buf.readData(), nullptr);
    EXPECT_EQ(buf.write(bytes("x")), 0u);
    uint8_t byte = 7;
    EXPECT_EQ(buf.read(&byte, 1), 0u);
    EXPECT_EQ(byte, 7);
    EXPECT_TRUE(log.contains("ASSERT FAILED:    isOpen()"));
    EXPECT_TRUE(log.contains("ASSERT FAILED:    isOpenModeWriteable()"));
    EXPECT_EQ(text(buf.data()), "abc");

    EXPECT_EQ(buf.meta("anything"), "");
    EXPECT_FALSE(buf.hasError());
}

TEST(BufferTest, CallersArrayThatShrankIsHandledSafely)
{
    ByteArray external = bytes("abcdef");
    Buffer buf(&external);
    ASSERT_TRUE(buf.open(IODevice::ReadWrite));
    ASSERT_TRUE(buf.seek(5));
    external.resize(2);

    LogCapture log;
    EXPECT_TRUE(buf.read(1).isEmpty());
    EXPECT_TRUE(log.contains("m_pos <= size()"));

    // A write there grows the array up to its end instead of running past it.
    EXPECT_EQ(buf.write(bytes("Z")), 1u);
    EXPECT_EQ(text(external), std::string("ab\0\0\0Z", 6));
}

TEST(BufferTest, CopiesKeepTheirOwnBytes)
{
    Buffer own = Buffer::opened(IODevice::ReadWrite, ByteArray(bytes("own")));
    Buffer copy = own;
    Buffer moved = std::move(own);
    copy.write(bytes("C"));
    moved.write(bytes("M"));
    EXPECT_EQ(text(copy.data()), "Cwn");
    EXPECT_EQ(text(moved.data()), "Mwn");

    ByteArray external = bytes("ext");
    Buffer shared = Buffer::opened(IODevice::ReadWrite, &external);
    Buffer sharedCopy = shared;
    sharedCopy.write(bytes("E"));
    EXPECT_EQ(text(external), "Ext");

    Buffer assigned;
    assigned = copy;
    assigned.seek(0);
    assigned.write(bytes("A"));
    EXPECT_EQ(text(assigned.data()), "Awn");
    EXPECT_EQ(text(copy.data()), "Cwn");

    Buffer nullArray(static_cast<ByteArray*>(nullptr));
    ASSERT_TRUE(nullArray.open(IODevice::WriteOnly));
    EXPECT_EQ(nullArray.write(bytes("n")), 1u);
    EXPECT_EQ(text(nullArray.data()), "n");
}

TEST(BufferTest, DestroyingLeavesCallersArray)
{
    ByteArray external = bytes("keep");
    {
        Buffer buf(&external);
        buf.open(IODevice::Append);
        buf.write(bytes("!"));
    }
    EXPECT_EQ(text(external), "keep!");
}

TEST(AllZerosBufferCorruptorTest, StoresZeros)
{
    AllZerosBufferCorruptor buf;
    ASSERT_TRUE(buf.open(IODevice::WriteOnly));
    EXPECT_EQ(buf.write(bytes("abc")), 3u);
    EXPECT_EQ(text(buf.data()), std::string(3, '\0'));
}
