#include <gtest/gtest.h>

#include "framework/global/io/internal/filesystem.h"

#include "iotestutils.h"

using namespace loom;
using namespace loom::io;
using namespace loom::io::test;

namespace {
class FileStreamsTest : public ::testing::Test
{
protected:
    path_t p(const std::string& name) const { return path_t(tmp / name); }

    TempDir tmp;
    FileSystem fsys;
};
} // namespace

TEST_F(FileStreamsTest, IdsAreHandedOutOnceInOrder)
{
    const RetVal<StreamId> first = fsys.openStream(p("a"), false);
    ASSERT_TRUE(first.ret.success());
    EXPECT_EQ(first.val, 0);
    EXPECT_TRUE(fsys.closeStream(first.val).success());

    const RetVal<StreamId> failed = fsys.openStream(p("missing/b"), false);
    EXPECT_EQ(failed.ret.code(), 407);
    EXPECT_NE(failed.ret.text(), "An error occurred when writing to the file");

    EXPECT_EQ(fsys.openStream(p("b"), false).val, 1);
    EXPECT_EQ(fsys.openStream(p("c"), false).val, 2);
}

TEST_F(FileStreamsTest, UnknownAndClosedIdsAreRefused)
{
    for (const StreamId id : { INVALID_STREAM_ID, 0, 42 }) {
        const Ret write = fsys.writeToStream(id, bytes("x"));
        EXPECT_EQ(write.code(), 407);
        EXPECT_EQ(write.text(), "An error occurred when writing to the file");
        EXPECT_EQ(fsys.closeStream(id).code(), 407);
    }

    const StreamId id = fsys.openStream(p("a"), false).val;
    EXPECT_TRUE(fsys.closeStream(id).success());
    EXPECT_EQ(fsys.closeStream(id).code(), 407);
    EXPECT_EQ(fsys.writeToStream(id, bytes("x")).code(), 407);
}

TEST_F(FileStreamsTest, BlocksGoWhereTheyAreSent)
{
    writeText(tmp / "append", "ab");
    const StreamId appending = fsys.openStream(p("append"), true).val;
    EXPECT_TRUE(fsys.writeToStream(appending, bytes("c")).success());
    EXPECT_TRUE(fsys.closeStream(appending).success());
    EXPECT_EQ(readText(tmp / "append"), "abc");

    writeText(tmp / "truncate", "xyz");
    const StreamId writing = fsys.openStream(p("truncate"), false).val;
    EXPECT_EQ(readText(tmp / "truncate"), "");
    EXPECT_TRUE(fsys.writeToStream(writing, bytes("Z"), 2).success());
    EXPECT_EQ(readText(tmp / "truncate"), std::string("\0\0Z", 3));

    // Later writes continue from the end of the last one; an explicit offset overwrites.
    EXPECT_TRUE(fsys.writeToStream(writing, bytes("12")).success());
    EXPECT_TRUE(fsys.writeToStream(writing, bytes("A"), 0).success());
    EXPECT_TRUE(fsys.writeToStream(writing, bytes("B")).success());
    EXPECT_TRUE(fsys.closeStream(writing).success());
    EXPECT_EQ(readText(tmp / "truncate"), "ABZ12");
}

TEST_F(FileStreamsTest, DestroyingTheServiceClosesOpenStreams)
{
    {
        FileSystem service;
        const StreamId id = service.openStream(p("left-open"), false).val;
        ASSERT_TRUE(service.writeToStream(id, bytes("kept")).success());
    }
    EXPECT_EQ(readText(tmp / "left-open"), "kept");
}

TEST_F(FileStreamsTest, WriteErrorsAreReportedByTheWriteThatFails)
{
    const int code = runInChild([this] {
        limitFileSize(100);
        FileSystem childFs;
        const StreamId id = childFs.openStream(p("limited"), false).val;
        if (!childFs.writeToStream(id, bytes(std::string(60, 'a'))).success()) {
            return 1;
        }
        const Ret tooMuch = childFs.writeToStream(id, bytes(std::string(60, 'b')));
        if (tooMuch.code() != 407 || tooMuch.text().empty()) {
            return 2;
        }
        // The stream stays registered after a failed write.
        if (!childFs.writeToStream(id, bytes("c"), 0).success()) {
            return 3;
        }
        return childFs.closeStream(id).success() ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
}
