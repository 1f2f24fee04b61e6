#include <gtest/gtest.h>

#include <filesystem>

#include "framework/global/io/file.h"
#include "framework/global/io/filestream.h"

#include "iotestutils.h"

using namespace loom;
using namespace loom::io;
using namespace loom::io::test;

namespace fs = std::filesystem;

namespace {
class FileDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { service = registeredFileSystem(); }

    path_t p(const std::string& name) const { return path_t(tmp / name); }

    TempDir tmp;
    std::shared_ptr<IFileSystem> service;
};
} // namespace

TEST_F(FileDeviceTest, MissingFileOpenedForReadingAndWriting)
{
    File file(p("new.bin"));
    ASSERT_TRUE(file.open(IODevice::ReadWrite));
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.write(bytes("abc")), 3u);
    EXPECT_EQ(readText(tmp / "new.bin"), "abc");

    File missing(p("missing"));
    EXPECT_FALSE(missing.open(IODevice::ReadOnly));
    EXPECT_EQ(missing.error(), 406);
    EXPECT_EQ(missing.errorString(), "Opening non-existent file called on a read-only mode");
}

TEST_F(FileDeviceTest, WriteOnlyReplacesAndAppendExtends)
{
    writeText(tmp / "ten", "0123456789");
    File rewritten(p("ten"));
    ASSERT_TRUE(rewritten.open(IODevice::WriteOnly));
    EXPECT_EQ(rewritten.write(bytes("ab")), 2u);
    EXPECT_EQ(readText(tmp / "ten"), "ab");

    writeText(tmp / "ab", "ab");
    File appended(p("ab"));
    ASSERT_TRUE(appended.open(IODevice::Append));
    EXPECT_EQ(appended.write(bytes("c")), 1u);
    EXPECT_EQ(appended.pos(), 3u);
    EXPECT_EQ(readText(tmp / "ab"), "abc");

    // A write of nothing still stores the content.
    writeText(tmp / "ab", "changed behind the device's back");
    EXPECT_EQ(appended.write(ByteArray()), 0u);
    EXPECT_EQ(readText(tmp / "ab"), "abc");
}

TEST_F(FileDeviceTest, ReadsTheWholeFile)
{
    writeText(tmp / "data", "hello");
    File file(p("data"));
    ASSERT_TRUE(file.open(IODevice::ReadOnly));
    EXPECT_EQ(text(file.readAll()), "hello");
    file.close();

    writeText(tmp / "data", "reloaded");
    ASSERT_TRUE(file.open(IODevice::ReadOnly));
    EXPECT_EQ(text(file.readAll()), "reloaded");
}

TEST_F(FileDeviceTest, WriteErrorsAreReported)
{
    const int code = runInChild([this] {
        limitFileSize(16);
        File file(p("limited"));
        if (!file.open(IODevice::WriteOnly)) {
            return 1;
        }
        if (file.write(bytes(std::string(32, 'x'))) != 0 || file.error() != 407 || file.errorString().empty()) {
            return 2;
        }
        FileStream stream(p("streamed"));
        if (!stream.open(IODevice::WriteOnly)) {
            return 3;
        }
        if (stream.write(bytes(std::string(10, 'a'))) != 10) {
            return 4;
        }
        if (stream.write(bytes(std::string(10, 'b'))) != 0 || stream.error() != 407) {
            return 5;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(FileDeviceTest, FileStreamAppendsAndSeeks)
{
    writeText(tmp / "hundred", std::string(100, '.'));
    FileStream appending(p("hundred"));
    ASSERT_TRUE(appending.open(IODevice::Append));
    EXPECT_EQ(appending.size(), 100u);
    EXPECT_EQ(appending.pos(), 100u);
    EXPECT_EQ(appending.write(bytes("end")), 3u);
    appending.close();
    EXPECT_EQ(readText(tmp / "hundred"), std::string(100, '.') + "end");

    FileStream writing(p("sparse"));
    ASSERT_TRUE(writing.open(IODevice::WriteOnly));
    EXPECT_TRUE(writing.seek(10));
    EXPECT_EQ(writing.size(), 10u);
    EXPECT_EQ(writing.write(bytes("X")), 1u);
    EXPECT_EQ(writing.write(bytes("Y")), 1u);
    ASSERT_TRUE(writing.seek(0));
    EXPECT_EQ(writing.write(bytes("A")), 1u);
    writing.close();
    EXPECT_EQ(readText(tmp / "sparse"), "A" + std::string(9, '\0') + "XY");
    EXPECT_FALSE(writing.hasError());
}

TEST_F(FileDeviceTest, FileStreamRefusesReadingAndClosedWrites)
{
    for (const IODevice::OpenMode mode : { IODevice::ReadOnly, IODevice::ReadWrite }) {
        FileStream stream(p("x"));
        EXPECT_FALSE(stream.open(mode));
        EXPECT_EQ(stream.error(), 407);
        EXPECT_EQ(stream.errorString(), "FileStream supports only WriteOnly and Append modes");
    }

    writeText(tmp / "closed", "as it was");
    FileStream closed(p("closed"));
    LogCapture log;
    EXPECT_EQ(closed.write(bytes("new")), 0u);
    EXPECT_TRUE(log.contains("isOpenModeWriteable()"));
    EXPECT_EQ(readText(tmp / "closed"), "as it was");
}

TEST_F(FileDeviceTest, DestroyingAnOpenFileStreamClosesItsStream)
{
    // The ids come in order, so the next one is the stream the device is about to open.
    const StreamId probe = service->openStream(p("probe"), false).val;
    service->closeStream(probe);
    {
        FileStream stream(p("streamed"));
        ASSERT_TRUE(stream.open(IODevice::WriteOnly));
        stream.write(bytes("data"));
    }
    EXPECT_EQ(service->closeStream(probe + 1).code(), 407);
    EXPECT_EQ(readText(tmp / "streamed"), "data");
}

TEST_F(FileDeviceTest, Shortcuts)
{
    writeText(tmp / "a", "a");
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");
    EXPECT_TRUE(File::pathExists(p("a")));
    EXPECT_TRUE(File(p("a")).exists());
    EXPECT_FALSE(File::pathExists(p("missing")));
    EXPECT_FALSE(File::pathExists(p("dangling")));

    EXPECT_TRUE(File::removePath(p("missing")));
    fs::create_directories(tmp / "full/sub");
    writeText(tmp / "full/sub/x", "x");
    EXPECT_TRUE(io::remove(p("full")));
    EXPECT_FALSE(fs::exists(tmp / "full"));

    writeText(tmp / "b", "b");
    EXPECT_FALSE(File::copyPath(p("a"), p("b"), false));
    EXPECT_EQ(readText(tmp / "b"), "b");
    EXPECT_TRUE(File::copyPath(p("a"), p("b"), true));
    EXPECT_EQ(readText(tmp / "b"), "a");

    ByteArray data;
    const Ret missing = File::loadBytes(p("missing"), data);
    EXPECT_EQ(missing.code(), 406);
    EXPECT_EQ(missing.text(), "An error occurred when reading from the file");
    EXPECT_TRUE(File::storeBytes(p("stored"), bytes("stored")).success());
    EXPECT_TRUE(File::loadBytes(p("stored"), data).success());
    EXPECT_EQ(text(data), "stored");
    EXPECT_EQ(File::storeBytes(p("missing/stored"), bytes("x")).code(), 407);

    File removable(p("stored"));
    EXPECT_TRUE(removable.remove());
    EXPECT_FALSE(fs::exists(tmp / "stored"));

    EXPECT_TRUE(File::grantAllPermissions(p("a")));
    EXPECT_EQ(fs::status(tmp / "a").permissions() & fs::perms::all, fs::perms::all);
}
