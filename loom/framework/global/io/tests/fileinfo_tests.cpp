#include <gtest/gtest.h>

#include <filesystem>

#include "framework/global/io/fileinfo.h"
#include "framework/global/io/fileuri.h"

#include "iotestutils.h"

using namespace loom;
using namespace loom::io;
using namespace loom::io::test;

namespace fs = std::filesystem;

namespace {
class FileInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registeredFileSystem();
        m_oldCwd = fs::current_path();
        fs::current_path(tmp.str());
    }
    void TearDown() override { fs::current_path(m_oldCwd); }

    TempDir tmp;

private:
    fs::path m_oldCwd;
};
} // namespace

TEST_F(FileInfoTest, AsksTheDiskThroughTheService)
{
    const std::string cwd = fs::current_path().string();
    fs::create_directory("dir");
    writeText("dir/take.wav", "w");
    fs::create_symlink(tmp / "nowhere", "dangling");

    const FileInfo relative(path_t("dir/take.wav"));
    EXPECT_TRUE(relative.exists());
    EXPECT_EQ(relative.entryType(), EntryType::File);
    EXPECT_EQ(relative.absolutePath(), String::fromStdString(cwd + "/dir"));
    EXPECT_EQ(relative.absoluteFilePath(), String::fromStdString(cwd + "/dir/take.wav"));
    EXPECT_EQ(relative.canonicalFilePath(), String::fromStdString(fs::canonical("dir/take.wav").string()));
    EXPECT_EQ(relative.lastModified().date(), Date::currentDate());
    EXPECT_EQ(relative.fileName(), String(u"take.wav"));
    EXPECT_EQ(relative.baseName(), String(u"take"));
    EXPECT_EQ(relative.suffix(), String(u"wav"));
    EXPECT_EQ(relative.path(), String(u"dir"));

    EXPECT_EQ(FileInfo(path_t("dir")).entryType(), EntryType::Dir);
    for (const char* absent : { "missing", "dangling" }) {
        EXPECT_FALSE(FileInfo(path_t(absent)).exists()) << absent;
        EXPECT_FALSE(fileExists(path_t(absent))) << absent;
    }
    EXPECT_TRUE(fileExists(path_t("dir")));

    EXPECT_EQ(io::absolutePath(path_t("name.txt")), path_t(cwd));
    EXPECT_EQ(io::absoluteFilePath(path_t("name.txt")), path_t(cwd + "/name.txt"));
    EXPECT_EQ(io::absoluteDirectoryOf(path_t("dir/take.wav")), path_t(cwd + "/dir"));
}

TEST_F(FileInfoTest, FileUriIsAbsoluteAndPercentEncoded)
{
    EXPECT_EQ(fileUri(path_t("/tmp/a b.txt")).text(), "file:///tmp/a%20b.txt");
    EXPECT_EQ(fileUri(path_t("/tmp/\xC3\xA4?#%:x")).text(), "file:///tmp/%C3%A4%3F%23%25%3Ax");
    EXPECT_EQ(fileUri(path_t("/tmp/a b.txt")).scheme(), "file");

    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(fileUri(path_t("rel-_.~")).text(), "file://" + cwd + "/rel-_.~");
}
