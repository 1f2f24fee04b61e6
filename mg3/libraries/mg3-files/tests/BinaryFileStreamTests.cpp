#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BinaryFileStream.h"

namespace fs = std::filesystem;

namespace {
class BinaryFileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "mg3-bfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override { fs::remove_all(mDir); }

    fs::path mDir;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}
} // namespace

TEST_F(BinaryFileStreamTest, WritesTruncatesAndReadsBack)
{
    const fs::path path = mDir / "data.bin";
    std::ofstream(path) << "old contents that are longer";

    {
        BinaryFileStream out(wxFileName(path.string()), BinaryFileStream::Output);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(fs::file_size(path), 0u) << "an existing file is truncated when opened";
        const char bytes[] = { 'a', '\0', 'b', '\n' };
        EXPECT_EQ(out.Write(bytes, sizeof bytes).GetLastError(), wxSTREAM_NO_ERROR);
        EXPECT_TRUE(out.Close());
        EXPECT_FALSE(out.IsOpen());
        EXPECT_TRUE(out.Close()) << "closing twice is harmless";
    }
    EXPECT_EQ(ReadAll(path), std::string("a\0b\n", 4));

    BinaryFileStream in(wxFileName(path.string()), BinaryFileStream::Input);
    ASSERT_TRUE(in.IsOpen());
    char buffer[8] {};
    EXPECT_EQ(in.Read(buffer, sizeof buffer).LastRead(), 4u);
    EXPECT_EQ(std::string(buffer, 4), std::string("a\0b\n", 4));
    EXPECT_TRUE(in.Close());
}

TEST_F(BinaryFileStreamTest, UnopenablePathsReportOnStandardOutput)
{
    struct Case
    {
        BinaryFileStream::Mode mode;
        const char* line;
    };
    const fs::path path = mDir / "missing" / "file.bin";
    for (const Case& c : { Case { BinaryFileStream::Output, "Couldn't get output stream: " },
             Case { BinaryFileStream::Input, "Couldn't get input stream: " } }) {
        testing::internal::CaptureStdout();
        BinaryFileStream stream(wxFileName(path.string()), c.mode);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(printed, c.line + path.string() + "\n");
        // A writer that never opened has written nothing, so its close cannot confirm anything.
        EXPECT_EQ(stream.Close(), c.mode == BinaryFileStream::Input);
    }
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

TEST_F(BinaryFileStreamTest, TransfersInTheWrongDirectionFail)
{
    const fs::path path = mDir / "data.bin";
    BinaryFileStream out(wxFileName(path.string()), BinaryFileStream::Output);
    char buffer[4] {};
    wxInputStream& read = out.Read(buffer, sizeof buffer);
    EXPECT_EQ(read.LastRead(), 0u);
    EXPECT_NE(read.GetLastError(), wxSTREAM_NO_ERROR);

    out.Close();
    EXPECT_NE(out.Write("x", 1).GetLastError(), wxSTREAM_NO_ERROR) << "no writes after Close";
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(BinaryFileStreamFullDisk, FailedFlushMakesCloseFail)
{
    // /dev/full accepts the open and fails every write that reaches it.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    BinaryFileStream out(wxFileName("/dev/full"), BinaryFileStream::Output);
    ASSERT_TRUE(out.IsOpen());
    out.Write("abc", 3);
    EXPECT_FALSE(out.Close());
}
