#include <gtest/gtest.h>

#include <cstring>

#include "framework/global/types/bytearray.h"

using namespace loom;

TEST(ByteArrayTests, ConstructionKeepsTerminatingZero)
{
    const ByteArray empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.constChar()[0], '\0');

    const ByteArray whole("abc");
    EXPECT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole.constChar()[3], '\0');
    EXPECT_STREQ(whole.constChar(), "abc");

    const ByteArray part("abc", 2);
    EXPECT_EQ(part, ByteArray("ab"));
    EXPECT_EQ(part.constChar()[2], '\0');

    EXPECT_EQ(ByteArray(size_t(3)), ByteArray("\0\0\0", 3));
    EXPECT_EQ(ByteArray(), ByteArray(""));
    EXPECT_NE(ByteArray("ab"), ByteArray("abc"));
}

TEST(ByteArrayTests, CopiesAreIndependentAfterAWrite)
{
    ByteArray first("abc");
    ByteArray second = first;
    EXPECT_EQ(first.constData(), second.constData());

    second.data()[0] = 'x';
    EXPECT_STREQ(first.constChar(), "abc");
    EXPECT_STREQ(second.constChar(), "xbc");

    second[1] = 'y';
    EXPECT_STREQ(second.constChar(), "xyc");
    EXPECT_STREQ(first.constChar(), "abc");
}

TEST(ByteArrayTests, RawDataIsReferencedUntilChanged)
{
    const char external[] = { 'p', 'q', 'r' };
    ByteArray raw = ByteArray::fromRawData(external, 3);
    EXPECT_EQ(raw.constChar(), external);
    EXPECT_EQ(raw.size(), 3u);

    ByteArray copy = raw;
    raw.append('s');
    copy.append('t');
    EXPECT_EQ(raw, ByteArray("pqrs"));
    EXPECT_EQ(copy, ByteArray("pqrt"));
    EXPECT_EQ(std::memcmp(external, "pqr", 3), 0);
    EXPECT_NE(raw.constChar(), external);
    EXPECT_EQ(raw.constChar()[4], '\0');
}

TEST(ByteArrayTests, OutOfRangeAccessChangesNothing)
{
    ByteArray array("ab");
    EXPECT_EQ(static_cast<const ByteArray&>(array)[2], 0);
    EXPECT_EQ(array.at(100), 0);

    array[array.size()] = 7;
    EXPECT_EQ(array, ByteArray("ab"));

    array.insert(array.size() + 1, 'z');
    EXPECT_EQ(array, ByteArray("ab"));
    array.insert(0, 'z');
    EXPECT_EQ(array, ByteArray("zab"));
    array.insert(array.size(), '!');
    EXPECT_EQ(array, ByteArray("zab!"));
}

TEST(ByteArrayTests, ResizeTruncateClear)
{
    ByteArray array("ab");
    array.resize(5);
    EXPECT_EQ(array, ByteArray("ab\0\0\0", 5));
    EXPECT_EQ(array.constChar()[5], '\0');

    array.truncate(10);
    EXPECT_EQ(array.size(), 5u);
    array.truncate(1);
    EXPECT_EQ(array, ByteArray("a"));

    ByteArray shared = array;
    shared.resize(shared.size());
    EXPECT_EQ(shared.constData(), array.constData()) << "resizing to the same size must not copy";

    array.clear();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.constChar()[0], '\0');
    EXPECT_EQ(shared, ByteArray("a"));
}

TEST(ByteArrayTests, LeftRightAndSelfAppend)
{
    const ByteArray text("abcd");
    EXPECT_EQ(text.left(2), ByteArray("ab"));
    EXPECT_EQ(text.right(2), ByteArray("cd"));
    EXPECT_EQ(text.left(10), text);
    EXPECT_EQ(text.right(10), text);

    ByteArray doubled("xyz");
    doubled.append(doubled);
    EXPECT_EQ(doubled, ByteArray("xyzxyz"));
    // A source inside the array's own buffer, which growing may move.
    doubled.append(doubled.constData() + 1, 4);
    EXPECT_EQ(doubled, ByteArray("xyzxyzyzxy"));
}
