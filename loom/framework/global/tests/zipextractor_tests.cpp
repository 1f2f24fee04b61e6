#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/filesystemshortcuts.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/zipextractor.h"

#include "memlog.h"
#include "tempfolder.h"
#include "ziparchive.h"

using namespace loom;
namespace fs = std::filesystem;
using Kind = ZipArchiveBuilder::Kind;

namespace {
class ZipExtractorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        brio::modularity::globalIoc()->registerService<io::IFileSystem>("global", std::make_shared<io::FileSystem>());
    }

    void TearDown() override { brio::modularity::globalIoc()->reset(); }

    std::string archive(const ZipArchiveBuilder& builder, const std::string& name = "a.zip")
    {
        const std::string path = tmp / name;
        TempFolder::write(path, builder.build());
        return path;
    }

    // Everything under the temporary folder except the archives: shows what an extraction wrote.
    std::vector<std::string> tree() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path())) {
            const std::string rel = e.path().lexically_relative(tmp.path()).string();
            if (rel.ends_with(".zip")) {
                continue;
            }
            out.push_back(rel + (e.is_symlink() ? "@" : e.is_directory() ? "/" : ""));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder tmp;
    ZipExtractor extractor;
};
} // namespace

TEST_F(ZipExtractorTest, ExtractsFoldersAndFiles)
{
    const std::string zip = archive(ZipArchiveBuilder()
                                        .add("a/", {}, Kind::Folder)
                                        .add("a/b.txt", "hello")
                                        .add("c/d.txt", "no folder entry for c")
                                        .add("./e.txt", "é"));
    fs::create_directories(tmp / "out");
    TempFolder::write(tmp / "out/e.txt", "old content is replaced");

    const Ret ret = extractor.extract(zip, tmp / "out");
    EXPECT_TRUE(ret.success()) << ret.text();
    EXPECT_EQ(
        tree(), (std::vector<std::string> { "out/", "out/a/", "out/a/b.txt", "out/c/", "out/c/d.txt", "out/e.txt" }));
    EXPECT_EQ(TempFolder::read(tmp / "out/a/b.txt"), "hello");
    EXPECT_EQ(TempFolder::read(tmp / "out/e.txt"), "é");
}

TEST_F(ZipExtractorTest, FailuresOfTheFileSystemStopTheExtraction)
{
    // The target folder cannot be made under a file: the archive (missing here) is never opened.
    TempFolder::write(tmp / "file", "x");
    Ret ret = extractor.extract(tmp / "missing.zip", tmp / "file/out");
    EXPECT_EQ(ret.code(), 408);

    // A folder where a file should go: the write fails and later entries are left alone.
    const std::string zip = archive(ZipArchiveBuilder().add("first.txt", "1").add("x", "2").add("later.txt", "3"));
    fs::create_directories(tmp / "out/x");
    ret = extractor.extract(zip, tmp / "out");
    EXPECT_EQ(ret.code(), 407);
    EXPECT_TRUE(fs::exists(tmp / "out/first.txt"));
    EXPECT_FALSE(fs::exists(tmp / "out/later.txt"));
}

TEST_F(ZipExtractorTest, BadArchivesAreReportedAsFailures)
{
    const std::string valid = ZipArchiveBuilder().add("one.txt", "first entry").add("two.txt", "second").build();
    std::string corrupted = valid;
    corrupted[corrupted.find("second")] = 'S'; // the stored data no longer matches its checksum
    const size_t directory = valid.find(std::string("PK\x01\x02", 4));
    const size_t secondHeader = valid.find(std::string("PK\x01\x02", 4), directory + 1);
    std::string cutDirectory = valid;
    cutDirectory.erase(secondHeader, valid.size() - 22 - secondHeader); // end record kept, second header gone

    struct Case
    {
        const char* name;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        { "empty file", "", 406 },
        { "not an archive", "plain text, no zip here at all", 406 },
        { "end record only in the middle", valid.substr(0, valid.size() - 4), 406 },
        { "cut directory", cutDirectory, 406 },
        { "damaged data", corrupted, 406 },
        { "leading garbage", "garbage" + valid, 406 },
    };
    for (const Case& c : cases) {
        MemLog log;
        const std::string path = tmp / "bad.zip";
        TempFolder::write(path, c.bytes);
        const std::string out = tmp / "out";
        const Ret ret = extractor.extract(path, out);
        EXPECT_EQ(ret.code(), c.code) << c.name;
        EXPECT_TRUE(fs::is_directory(out)) << c.name;
        if (std::string(c.name) != "damaged data") { // entries before the damaged one may be written
            EXPECT_TRUE(fs::is_empty(out)) << c.name;
        }
        fs::remove_all(out);
    }

    EXPECT_EQ(extractor.extract(tmp / "missing.zip", tmp / "out").code(), 401);

    // A well-formed archive without entries is no failure.
    const Ret ret = extractor.extract(archive(ZipArchiveBuilder()), tmp / "empty");
    EXPECT_TRUE(ret.success());
    EXPECT_TRUE(fs::is_empty(tmp / "empty"));
}

TEST_F(ZipExtractorTest, NothingIsWrittenOutsideTheTargetFolder)
{
    MemLog log;
    const std::string zip = archive(ZipArchiveBuilder()
                                        .add("../e.txt", "climbs")
                                        .add("a/../../f.txt", "climbs")
                                        .add("a/../g.txt", "climbs back into the folder")
                                        .add("a/./b/../../../h.txt", "climbs after a detour")
                                        .add("/abs.txt", "absolute")
                                        .add("link", "/etc/passwd", Kind::Link)
                                        .add("inside.txt", "ok"));
    const Ret ret = extractor.extract(zip, tmp / "deep/out");
    EXPECT_TRUE(ret.success()) << ret.text();
    // A leading "/" or "../" is dropped by the reader, so those land inside, and so does a name whose
    // ".." stays within the folder; nothing goes above it, and the link entry is not made at all.
    EXPECT_EQ(tree(),
        (std::vector<std::string> { "deep/", "deep/out/", "deep/out/abs.txt", "deep/out/e.txt", "deep/out/g.txt",
            "deep/out/inside.txt" }));
    EXPECT_EQ(TempFolder::read(tmp / "deep/out/g.txt"), "climbs back into the folder");
}

TEST_F(ZipExtractorTest, LinksAlreadyInTheTargetFolderAreNotFollowed)
{
    MemLog log;
    fs::create_directories(tmp / "outside");
    TempFolder::write(tmp / "outside/keep.txt", "keep");
    fs::create_directories(tmp / "out");
    fs::create_directory_symlink(tmp / "outside", tmp / "out/dir");
    fs::create_symlink(tmp / "outside/keep.txt", tmp / "out/file.txt");
    fs::create_symlink(tmp / "nowhere", tmp / "out/dangling");

    const std::string zip = archive(ZipArchiveBuilder()
                                        .add("dir/evil.txt", "through a folder link")
                                        .add("dir/sub/", {}, Kind::Folder)
                                        .add("file.txt", "through a file link")
                                        .add("dangling/x.txt", "through a dangling link")
                                        .add("dangling", "onto a dangling link")
                                        .add("fine.txt", "ok"));
    const Ret ret = extractor.extract(zip, tmp / "out");
    EXPECT_TRUE(ret.success()) << ret.text();
    EXPECT_EQ(tree(),
        (std::vector<std::string> {
            "out/", "out/dangling@", "out/dir@", "out/file.txt@", "out/fine.txt", "outside/", "outside/keep.txt" }));
    EXPECT_EQ(TempFolder::read(tmp / "outside/keep.txt"), "keep");
}

TEST_F(ZipExtractorTest, ShortcutsReachTheServiceRegisteredNow)
{
    TempFolder::write(tmp / "f.txt", "x");
    EXPECT_TRUE(existsThroughFileSystem(tmp / "f.txt"));
    EXPECT_TRUE(existsThroughFileSystem(tmp.path()));
    EXPECT_FALSE(existsThroughFileSystem(tmp / "none"));
    const std::shared_ptr<io::IFileSystem> first = globalFileSystem.get();
    EXPECT_EQ(first, brio::modularity::globalIoc()->resolve<io::IFileSystem>(""));

    EXPECT_TRUE(makePathThroughFileSystem(tmp / "a/b").success());
    EXPECT_TRUE(fs::is_directory(tmp / "a/b"));
    EXPECT_EQ(makePathThroughFileSystem(tmp / "f.txt/c").code(), 408);
    const RetVal<io::paths_t> scanned
        = scanFilesThroughFileSystem(tmp.path(), { "*.txt" }, io::ScanMode::FilesInCurrentDir);
    EXPECT_TRUE(scanned.ret.success());
    EXPECT_EQ(scanned.val, (io::paths_t { tmp / "f.txt" }));
    EXPECT_TRUE(removeThroughFileSystem(tmp / "a").success());
    EXPECT_FALSE(fs::exists(tmp / "a"));
    EXPECT_TRUE(removeThroughFileSystem(tmp / "a").success()); // already gone

    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(absolutePathThroughFileSystem("rel/x").toStdString().rfind(cwd, 0), 0u);

    // After a reset the holder lets go and finds the service registered afterwards.
    brio::modularity::globalIoc()->reset();
    EXPECT_EQ(globalFileSystem.get(), nullptr);
    auto second = std::make_shared<io::FileSystem>();
    brio::modularity::globalIoc()->registerService<io::IFileSystem>("global", second);
    EXPECT_TRUE(existsThroughFileSystem(tmp / "f.txt"));
    EXPECT_EQ(globalFileSystem.get(), second);
}
