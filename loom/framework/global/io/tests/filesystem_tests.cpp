#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <utime.h>

#include "framework/global/io/internal/filesystem.h"

#include "iotestutils.h"

using namespace loom;
using namespace loom::io;
using namespace loom::io::test;

namespace fs = std::filesystem;

namespace {
class FileSystemTest : public ::testing::Test
{
protected:
    path_t p(const std::string& name) const { return path_t(tmp / name); }

    // Names in the folder, sorted, hidden ones included.
    std::vector<std::string> names(const std::string& dir) const
    {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(dir)) {
            result.push_back(entry.path().filename().string());
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    TempDir tmp;
    FileSystem fsys;
};

std::vector<std::string> sorted(const paths_t& paths)
{
    std::vector<std::string> result;
    for (const path_t& path : paths) {
        result.push_back(path.toStdString());
    }
    std::sort(result.begin(), result.end());
    return result;
}
} // namespace

TEST_F(FileSystemTest, IoRetCodesAndTexts)
{
    EXPECT_TRUE(makeIoRet(IoErrorCode::Ok).success());
    EXPECT_EQ(makeIoRet(IoErrorCode::ReadFailed).formatted(), "[406] An error occurred when reading from the file");
    EXPECT_EQ(makeIoRet(IoErrorCode::MoveFailed).text(), "An error occurred when moving the file");
    EXPECT_EQ(makeIoRet(400).text(), "");
    EXPECT_EQ(makeIoRet(1234).code(), 1234);
    EXPECT_EQ(makeIoRet(1234).text(), "");
}

TEST_F(FileSystemTest, ExistsAndEntryTypes)
{
    writeText(tmp / "file", "x");
    fs::create_directory(tmp / "dir");
    fs::create_symlink(tmp / "file", tmp / "fileLink");
    fs::create_symlink(tmp / "dir", tmp / "dirLink");
    fs::create_symlink(tmp / "gone", tmp / "dangling");
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);

    const Ret missing = fsys.exists(p("missing"));
    EXPECT_EQ(missing.code(), 401);
    EXPECT_EQ(missing.text(), "The file does not exist");
    EXPECT_EQ(fsys.exists(p("dangling")).code(), 401);
    EXPECT_TRUE(fsys.exists(p("dir")).success());

    EXPECT_EQ(fsys.entryType(p("file")), EntryType::File);
    EXPECT_EQ(fsys.entryType(p("fileLink")), EntryType::File);
    EXPECT_EQ(fsys.entryType(p("dir")), EntryType::Dir);
    EXPECT_EQ(fsys.entryType(p("dirLink")), EntryType::Dir);
    EXPECT_EQ(fsys.entryType(p("fifo")), EntryType::None);
    EXPECT_EQ(fsys.entryType(p("dangling")), EntryType::None);
    EXPECT_EQ(fsys.entryType(p("missing")), EntryType::None);

    EXPECT_EQ(fsys.fileSize(p("file")).val, 1u);
    const RetVal<uint64_t> noSize = fsys.fileSize(p("missing"));
    EXPECT_EQ(noSize.ret.code(), 401);
    EXPECT_EQ(noSize.val, 0u);
}

TEST_F(FileSystemTest, RemoveFilesFoldersAndMissingPaths)
{
    EXPECT_TRUE(fsys.remove(p("missing")).success());

    fs::create_directories(tmp / "full/sub");
    writeText(tmp / "full/a", "a");
    writeText(tmp / "full/sub/.b", "b");
    EXPECT_EQ(fsys.remove(p("full"), true).code(), 404);
    EXPECT_TRUE(fs::exists(tmp / "full/a"));
    EXPECT_TRUE(fsys.remove(p("full"), false).success());
    EXPECT_FALSE(fs::exists(tmp / "full"));

    fs::create_directory(tmp / "empty");
    EXPECT_TRUE(fsys.remove(p("empty"), true).success());
    EXPECT_FALSE(fs::exists(tmp / "empty"));

    writeText(tmp / "file", "x");
    EXPECT_TRUE(fsys.remove(p("file")).success());
    EXPECT_FALSE(fs::exists(tmp / "file"));
}

TEST_F(FileSystemTest, FolderWithOnlyHiddenEntriesIsNotEmpty)
{
    fs::create_directory(tmp / "dir");
    writeText(tmp / "dir/.hidden", "h");
    ::chmod((tmp / "dir").c_str(), 0555);

    LogCapture log;
    EXPECT_EQ(fsys.remove(p("dir"), true).code(), 404);
    EXPECT_TRUE(fs::exists(tmp / "dir/.hidden"));
    // No removal was tried, so the folder's permissions were not touched either.
    EXPECT_EQ(fs::status(tmp / "dir").permissions() & fs::perms::all, fs::perms(0555));
    EXPECT_FALSE(log.contains("Second delete attempt failed"));
}

TEST_F(FileSystemTest, LinksAreRemovedNeverTheirTargets)
{
    fs::create_directories(tmp / "target/inner");
    writeText(tmp / "target/inner/keep", "keep");
    fs::create_directory(tmp / "dir");
    fs::create_symlink(tmp / "target", tmp / "dir/toTarget");
    fs::create_symlink(tmp / "target/inner/keep", tmp / "dir/toFile");
    fs::create_symlink(tmp / "nowhere", tmp / "dir/dangling");
    writeText(tmp / "dir/.hidden", "h");

    fs::create_symlink(tmp / "target", tmp / "linkToTarget");
    EXPECT_TRUE(fsys.remove(p("linkToTarget"), false).success());
    EXPECT_FALSE(fs::is_symlink(tmp / "linkToTarget"));

    EXPECT_TRUE(fsys.clear(p("dir")).success());
    EXPECT_TRUE(names(tmp / "dir").empty());
    EXPECT_EQ(readText(tmp / "target/inner/keep"), "keep");
}

TEST_F(FileSystemTest, RemovingADanglingLinkRemovesIt)
{
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");
    EXPECT_TRUE(fsys.remove(p("dangling")).success());
    EXPECT_FALSE(fs::is_symlink(tmp / "dangling"));
}

TEST_F(FileSystemTest, ClearKeepsTheFolderAndIgnoresFilesAndMissingPaths)
{
    fs::create_directories(tmp / "dir/a/b/c");
    writeText(tmp / "dir/a/b/c/deep", "d");
    writeText(tmp / "dir/.hidden", "h");
    ASSERT_EQ(::mkfifo((tmp / "dir/pipe").c_str(), 0600), 0);
    ::chmod((tmp / "dir/a/b").c_str(), 0555);

    EXPECT_TRUE(fsys.clear(p("dir")).success());
    EXPECT_TRUE(fs::is_directory(tmp / "dir"));
    EXPECT_TRUE(names(tmp / "dir").empty());

    writeText(tmp / "file", "content");
    EXPECT_TRUE(fsys.clear(p("file")).success());
    EXPECT_EQ(readText(tmp / "file"), "content");
    EXPECT_TRUE(fsys.clear(p("missing")).success());
}

TEST_F(FileSystemTest, CopyFilesAndFolders)
{
    fs::create_directories(tmp / "src/sub");
    writeText(tmp / "src/a", "a");
    writeText(tmp / "src/.hidden", "h");
    writeText(tmp / "src/sub/b", "b");

    EXPECT_EQ(fsys.copy(p("missing"), p("x"), true).code(), 401);

    EXPECT_TRUE(fsys.copy(p("src"), p("dst")).success());
    EXPECT_EQ(readText(tmp / "dst/a"), "a");
    EXPECT_EQ(readText(tmp / "dst/.hidden"), "h");
    EXPECT_EQ(readText(tmp / "dst/sub/b"), "b");

    writeText(tmp / "dst/a", "changed");
    EXPECT_EQ(fsys.copy(p("src"), p("dst"), false).code(), 402);
    EXPECT_EQ(readText(tmp / "dst/a"), "changed");

    EXPECT_EQ(fsys.copy(p("src"), p("missingParent/dst")).code(), 408);
    EXPECT_EQ(fsys.copy(p("src/a"), p("missingParent/a")).code(), 409);
}

TEST_F(FileSystemTest, CopyWithReplaceSwapsAnyKindOfEntry)
{
    fs::create_directories(tmp / "srcDir");
    writeText(tmp / "srcDir/new", "new");
    writeText(tmp / "srcFile", "file");

    // A file over a folder.
    fs::create_directories(tmp / "dst1/old");
    EXPECT_TRUE(fsys.copy(p("srcFile"), p("dst1"), true).success());
    EXPECT_EQ(readText(tmp / "dst1"), "file");

    // A folder over a file.
    writeText(tmp / "dst2", "old");
    EXPECT_TRUE(fsys.copy(p("srcDir"), p("dst2"), true).success());
    EXPECT_EQ(readText(tmp / "dst2/new"), "new");

    // A folder over a folder: nothing of the old one stays.
    fs::create_directories(tmp / "dst3");
    writeText(tmp / "dst3/old", "old");
    EXPECT_TRUE(fsys.copy(p("srcDir"), p("dst3"), true).success());
    EXPECT_EQ(names(tmp / "dst3"), std::vector<std::string>({ "new" }));

    // A file over a file, and a file over itself.
    writeText(tmp / "dst4", "old");
    EXPECT_TRUE(fsys.copy(p("srcFile"), p("dst4"), true).success());
    EXPECT_EQ(readText(tmp / "dst4"), "file");
    EXPECT_TRUE(fsys.copy(p("dst4"), p("dst4"), true).success());
    EXPECT_EQ(readText(tmp / "dst4"), "file");

    // A dangling link in the way is replaced, and its missing target is not created.
    fs::create_symlink(tmp / "nowhere", tmp / "dst5");
    EXPECT_TRUE(fsys.copy(p("srcFile"), p("dst5"), true).success());
    EXPECT_EQ(readText(tmp / "dst5"), "file");
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));

    // A destination named with a trailing slash is replaced just the same.
    fs::create_directories(tmp / "dst6/old");
    EXPECT_TRUE(fsys.copy(path_t(tmp / "srcDir/"), path_t(tmp / "dst6/"), true).success());
    EXPECT_EQ(names(tmp / "dst6"), std::vector<std::string>({ "new" }));

    // No staging or set-aside entries are left behind.
    EXPECT_EQ(names(tmp.str()),
        std::vector<std::string>({ "dst1", "dst2", "dst3", "dst4", "dst5", "dst6", "srcDir", "srcFile" }));
}

TEST_F(FileSystemTest, FailedCopyLeavesTheDestinationAsItWas)
{
    // A dangling link cannot be copied, so this folder copy fails half-way.
    fs::create_directories(tmp / "src");
    writeText(tmp / "src/a", "a");
    fs::create_symlink(tmp / "nowhere", tmp / "src/broken");
    fs::create_directories(tmp / "dst");
    writeText(tmp / "dst/precious", "precious");

    EXPECT_EQ(fsys.copy(p("src"), p("dst"), true).code(), 409);
    EXPECT_EQ(names(tmp / "dst"), std::vector<std::string>({ "precious" }));
    EXPECT_EQ(names(tmp.str()), std::vector<std::string>({ "dst", "src" }));

    // A file copy that runs out of room.
    writeText(tmp / "big", std::string(4096, 'b'));
    writeText(tmp / "small", "precious");
    const int code = runInChild([this] {
        limitFileSize(1024);
        FileSystem childFs;
        return childFs.copy(p("big"), p("small"), true).code() == 409 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readText(tmp / "small"), "precious");
    EXPECT_EQ(names(tmp.str()), std::vector<std::string>({ "big", "dst", "small", "src" }));
}

TEST_F(FileSystemTest, FolderIsNotCopiedIntoItself)
{
    fs::create_directories(tmp / "src/sub");
    writeText(tmp / "src/a", "a");
    EXPECT_EQ(fsys.copy(p("src"), p("src/sub/copy")).code(), 409);
    EXPECT_FALSE(fs::exists(tmp / "src/sub/copy"));
    EXPECT_EQ(fsys.copy(p("src"), p("src/sub"), true).code(), 409);
    EXPECT_TRUE(fs::is_directory(tmp / "src/sub"));
}

TEST_F(FileSystemTest, Move)
{
    EXPECT_EQ(fsys.move(p("missing"), p("x"), true).code(), 401);

    writeText(tmp / "a", "a");
    EXPECT_TRUE(fsys.move(p("a"), p("b")).success());
    EXPECT_FALSE(fs::exists(tmp / "a"));
    EXPECT_EQ(readText(tmp / "b"), "a");

    writeText(tmp / "c", "c");
    EXPECT_EQ(fsys.move(p("c"), p("b")).code(), 402);
    EXPECT_TRUE(fsys.move(p("c"), p("b"), true).success());
    EXPECT_EQ(readText(tmp / "b"), "c");
    EXPECT_FALSE(fs::exists(tmp / "c"));

    fs::create_directories(tmp / "d1");
    writeText(tmp / "d1/new", "new");
    fs::create_directories(tmp / "d2/old");
    EXPECT_TRUE(fsys.move(p("d1"), p("d2"), true).success());
    EXPECT_EQ(names(tmp / "d2"), std::vector<std::string>({ "new" }));
    EXPECT_EQ(names(tmp.str()), std::vector<std::string>({ "b", "d2" }));
}

TEST_F(FileSystemTest, FailedMoveLeavesBothSidesAsTheyWere)
{
    // A folder cannot move into its own sub-folder.
    fs::create_directories(tmp / "a/b");
    writeText(tmp / "a/b/precious", "precious");
    writeText(tmp / "a/other", "other");

    EXPECT_EQ(fsys.move(p("a"), p("a/b"), true).code(), 410);
    EXPECT_EQ(readText(tmp / "a/b/precious"), "precious");
    EXPECT_EQ(readText(tmp / "a/other"), "other");
    EXPECT_EQ(names(tmp / "a"), std::vector<std::string>({ "b", "other" }));
}

TEST_F(FileSystemTest, MakePathAndLinks)
{
    EXPECT_TRUE(fsys.makePath(p("x/y/z")).success());
    EXPECT_TRUE(fs::is_directory(tmp / "x/y/z"));
    EXPECT_TRUE(fsys.makePath(p("x/y/z")).success());
    writeText(tmp / "file", "f");
    EXPECT_EQ(fsys.makePath(p("file/sub")).code(), 408);

    EXPECT_TRUE(fsys.makeLink(path_t(tmp / "x/./y//z/.."), p("link")).success());
    EXPECT_EQ(fs::read_symlink(tmp / "link").string(), tmp / "x/y");
    EXPECT_EQ(fsys.makeLink(p("x"), p("link")).code(), 408);
}

TEST_F(FileSystemTest, ScanFiles)
{
    fs::create_directories(tmp / "root/sub/deeper");
    fs::create_directories(tmp / "elsewhere");
    writeText(tmp / "root/a.wav", "");
    writeText(tmp / "root/b.txt", "");
    writeText(tmp / "root/sub/c.wav", "");
    writeText(tmp / "root/sub/deeper/d.wav", "");
    writeText(tmp / "elsewhere/e.wav", "");
    fs::create_symlink(tmp / "elsewhere", tmp / "root/linked");

    const auto scan = [&](ScanMode mode, std::vector<std::string> filters = { "*" }) {
        const RetVal<paths_t> result = fsys.scanFiles(p("root"), filters, mode);
        EXPECT_TRUE(result.ret.success());
        std::vector<std::string> rel;
        for (const std::string& path : sorted(result.val)) {
            rel.push_back(path.substr(tmp.str().size() + 1));
        }
        return rel;
    };

    using V = std::vector<std::string>;
    EXPECT_EQ(scan(ScanMode::FilesInCurrentDir), V({ "root/a.wav", "root/b.txt" }));
    EXPECT_EQ(scan(ScanMode::FoldersInCurrentDir), V({ "root/linked", "root/sub" }));
    EXPECT_EQ(
        scan(ScanMode::FilesAndFoldersInCurrentDir), V({ "root/a.wav", "root/b.txt", "root/linked", "root/sub" }));
    EXPECT_EQ(scan(ScanMode::FilesInCurrentDirAndSubdirs, { "*.wav" }),
        V({ "root/a.wav", "root/sub/c.wav", "root/sub/deeper/d.wav" }));

    const RetVal<paths_t> missing = fsys.scanFiles(p("missing"), { "*" }, ScanMode::FilesInCurrentDir);
    EXPECT_EQ(missing.ret.code(), 401);
    EXPECT_TRUE(missing.val.empty());
}

TEST_F(FileSystemTest, ReadFile)
{
    writeText(tmp / "empty", "");
    const RetVal<ByteArray> empty = fsys.readFile(p("empty"));
    EXPECT_TRUE(empty.ret.success());
    EXPECT_TRUE(empty.val.isEmpty());

    const std::string content = "RIFF\0\0\0\0WAVE" + std::string(100000, 'x');
    writeText(tmp / "data", content);
    EXPECT_EQ(text(fsys.readFile(p("data")).val), content);
    ByteArray into = bytes("stale");
    EXPECT_TRUE(fsys.readFile(p("data"), into).success());
    EXPECT_EQ(text(into), content);

    EXPECT_EQ(fsys.readFile(p("missing")).ret.code(), 401);
    EXPECT_EQ(fsys.readFile(p("missing"), into).code(), 406);
}

TEST_F(FileSystemTest, ReadFileReportsAShortRead)
{
    // Sysfs reports a page as the size of a file that holds a few bytes.
    const std::string sysfsFile = "/sys/devices/system/cpu/online";
    std::error_code ec;
    if (fs::file_size(sysfsFile, ec) <= readText(sysfsFile).size() || ec) {
        GTEST_SKIP() << "no file whose content is shorter than its size";
    }

    const RetVal<ByteArray> result = fsys.readFile(path_t(sysfsFile));
    EXPECT_EQ(result.ret.code(), 406);
    EXPECT_TRUE(result.val.isEmpty());
    ByteArray into;
    EXPECT_EQ(fsys.readFile(path_t(sysfsFile), into).code(), 406);
}

TEST_F(FileSystemTest, UnreadableFile)
{
    ::chmod(tmp.str().c_str(), 0777);
    writeText(tmp / "secret", "secret");
    ::chmod((tmp / "secret").c_str(), 0000);

    const int code = runInChild([this] {
        if (!dropPrivileges()) {
            return 77;
        }
        FileSystem childFs;
        const RetVal<ByteArray> whole = childFs.readFile(p("secret"));
        if (whole.ret.code() != 406 || whole.ret.text() != "An error occurred when reading from the file") {
            return 1;
        }
        ByteArray into;
        const Ret filled = childFs.readFile(p("secret"), into);
        // The device's own text, not the table's.
        if (filled.code() != 406 || filled.text().empty()
            || filled.text() == "An error occurred when reading from the file") {
            return 2;
        }
        return 0;
    });
    if (code == 77) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(code, 0);
}

TEST_F(FileSystemTest, WriteFile)
{
    const Ret noFolder = fsys.writeFile(p("missing/file"), bytes("x"));
    EXPECT_EQ(noFolder.code(), 407);
    EXPECT_NE(noFolder.text(), "An error occurred when writing to the file");
    EXPECT_FALSE(noFolder.text().empty());

    ASSERT_TRUE(fsys.makePath(p("missing")).success());
    EXPECT_TRUE(fsys.writeFile(p("missing/file"), bytes("x")).success());
    EXPECT_EQ(readText(tmp / "missing/file"), "x");

    writeText(tmp / "settings.ini", std::string(1000, 'o'));
    ::chmod((tmp / "settings.ini").c_str(), 0640);
    EXPECT_TRUE(fsys.writeFile(p("settings.ini"), bytes("new")).success());
    EXPECT_EQ(readText(tmp / "settings.ini"), "new");
    EXPECT_EQ(fs::status(tmp / "settings.ini").permissions() & fs::perms::all, fs::perms(0640));

    EXPECT_TRUE(fsys.writeFile(p("settings.ini"), ByteArray()).success());
    EXPECT_EQ(readText(tmp / "settings.ini"), "");

    // Writing through a link updates its target and keeps the link.
    writeText(tmp / "real.json", "old");
    fs::create_symlink(tmp / "real.json", tmp / "link.json");
    EXPECT_TRUE(fsys.writeFile(p("link.json"), bytes("new")).success());
    EXPECT_TRUE(fs::is_symlink(tmp / "link.json"));
    EXPECT_EQ(readText(tmp / "real.json"), "new");

    EXPECT_EQ(names(tmp.str()), std::vector<std::string>({ "link.json", "missing", "real.json", "settings.ini" }));
}

TEST_F(FileSystemTest, FailedWriteLeavesTheOldContent)
{
    writeText(tmp / "workspace.xml", "old content");

    const int code = runInChild([this] {
        limitFileSize(64);
        FileSystem childFs;
        const Ret ret = childFs.writeFile(p("workspace.xml"), bytes(std::string(1000, 'n')));
        return ret.code() == 407 && !ret.text().empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readText(tmp / "workspace.xml"), "old content");
    EXPECT_EQ(names(tmp.str()), std::vector<std::string>({ "workspace.xml" }));
}

TEST_F(FileSystemTest, WriterKilledHalfWayLeavesTheOldContent)
{
    writeText(tmp / "workspace.xml", "old content");

    // The size limit kills the writer in the middle of its write, as a crash would.
    const int code = runInChild([this] {
        limitFileSize(64, true);
        FileSystem childFs;
        childFs.writeFile(p("workspace.xml"), bytes(std::string(1000, 'n')));
        return 0;
    });
    EXPECT_EQ(code, 128 + SIGXFSZ);
    EXPECT_EQ(readText(tmp / "workspace.xml"), "old content");
}

TEST_F(FileSystemTest, CheckWritable)
{
    EXPECT_TRUE(fsys.checkWritable(p("new")).success());
    EXPECT_FALSE(fs::exists(tmp / "new"));
    EXPECT_EQ(fsys.checkWritable(p("missing/new")).code(), 407);

    ::chmod(tmp.str().c_str(), 0777);
    writeText(tmp / "readonly", "content");
    ::chmod((tmp / "readonly").c_str(), 0444);
    fs::create_directory(tmp / "lockedDir");
    ::chmod((tmp / "lockedDir").c_str(), 0555);

    const int code = runInChild([this] {
        if (!dropPrivileges()) {
            return 77;
        }
        FileSystem childFs;
        const Ret readOnly = childFs.checkWritable(p("readonly"));
        if (readOnly.code() != 407 || readOnly.text().empty()) {
            return 1;
        }
        return childFs.checkWritable(p("lockedDir/new")).code() == 407 ? 0 : 2;
    });
    if (code == 77) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readText(tmp / "readonly"), "content");
}

TEST_F(FileSystemTest, RemovalRefusedByTheFolderIsReported)
{
    ::chmod(tmp.str().c_str(), 0777);

    const int code = runInChild([this] {
        if (!dropPrivileges()) {
            return 77;
        }
        ::mkdir((tmp / "locked").c_str(), 0755);
        writeText(tmp / "locked/file", "f");
        ::mkdir((tmp / "locked/sub").c_str(), 0755);
        ::chmod((tmp / "locked").c_str(), 0555);

        LogCapture log;
        FileSystem childFs;
        if (childFs.remove(p("locked/file")).code() != 403) {
            return 1;
        }
        if (!log.contains("Failed to delete file. Setting write permission and trying again...")
            || !log.contains("Second delete attempt failed")) {
            return 2;
        }
        if (childFs.remove(p("locked/sub")).code() != 403) {
            return 3;
        }
        if (!log.contains("Failed to delete directory. Setting write permission and trying again...")) {
            return 4;
        }
        // The first entry that cannot go ends the clear with its result.
        return childFs.clear(p("locked")).code() == 403 ? 0 : 5;
    });
    if (code == 77) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(tmp / "locked/file"));
}

TEST_F(FileSystemTest, PathsTimesAndPermissions)
{
    fs::create_directories(tmp / "dir");
    writeText(tmp / "dir/file", "f");
    fs::create_symlink(tmp / "dir", tmp / "link");

    EXPECT_EQ(fsys.canonicalFilePath(path_t(tmp / "link/../dir/file")), path_t(fs::canonical(tmp.str()) / "dir/file"));
    EXPECT_TRUE(fsys.canonicalFilePath(p("missing")).empty());
    EXPECT_EQ(fsys.absolutePath(p("dir/file")), p("dir"));
    EXPECT_EQ(fsys.absoluteFilePath(p("dir/file")), p("dir/file"));
    EXPECT_FALSE(fsys.tempPath().empty());

    struct tm when = {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = 15;
    when.tm_min = 9;
    when.tm_sec = 26;
    when.tm_isdst = -1;
    const time_t stamp = std::mktime(&when);
    const utimbuf times { stamp, stamp };
    ASSERT_EQ(::utime((tmp / "dir/file").c_str(), &times), 0);
    EXPECT_EQ(fsys.lastModified(p("dir/file")), DateTime(Date(2021, 3, 14), Time(15, 9, 26)));
    EXPECT_EQ(fsys.lastModified(p("missing")), DateTime(Date(0, 0, 0), Time(-1, -1, -1)));
    EXPECT_EQ(fsys.birthTime(p("missing")), DateTime(Date(0, 0, 0), Time(-1, -1, -1)));

    EXPECT_TRUE(fsys.grantAllPermissions(p("dir/file")));
    EXPECT_EQ(fs::status(tmp / "dir/file").permissions() & fs::perms::all, fs::perms::all);
}
