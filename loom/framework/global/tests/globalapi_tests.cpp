#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <QJSEngine>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/api/internal/filesystemapi.h"
#include "framework/global/api/internal/logapi.h"
#include "framework/global/api/internal/processapi.h"
#include "framework/global/internal/process.h"
#include "framework/global/io/internal/filesystem.h"

#include "memlog.h"
#include "qtapp.h"
#include "tempfolder.h"

using namespace loom;
using namespace loom::api;
namespace fs = std::filesystem;

namespace {
class GlobalApiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ensureQtApp();
        brio::modularity::globalIoc()->registerService<io::IFileSystem>("global", std::make_shared<io::FileSystem>());
        brio::modularity::globalIoc()->registerService<IProcess>("global", std::make_shared<Process>());
    }

    void TearDown() override { brio::modularity::globalIoc()->reset(); }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    TempFolder tmp;
};
} // namespace

TEST_F(GlobalApiTest, LogLinesCarryTypeTagAndQuotedMessage)
{
    LogApi api(nullptr);
    {
        MemLog log;
        api.error("e");
        api.error("Tag", "e2");
        api.warn("w");
        api.warn("Tag", "w2");
        api.info("hello");
        api.info("Tag", "say \"hi\"");
        api.debug("hidden");
        api.debug("Tag", "hidden");
        EXPECT_EQ(log.text(),
            "ERROR|Api|\"e\" \n"
            "ERROR|Tag|\"e2\" \n"
            "WARN|Api|\"w\" \n"
            "WARN|Tag|\"w2\" \n"
            "INFO|Api|\"hello\" \n"
            "INFO|Tag|\"say \\\"hi\\\"\" \n");
    }
    {
        MemLog log(brio::logger::Debug);
        api.debug("d");
        api.debug("Tag", "d2");
        EXPECT_EQ(log.text(), "DEBUG|Api|\"d\" \nDEBUG|Tag|\"d2\" \n");
    }
    {
        MemLog log(brio::logger::Off);
        api.error("nothing");
        EXPECT_EQ(log.text(), "");
    }
}

TEST_F(GlobalApiTest, PathNames)
{
    FileSystemApi api(nullptr);
    const std::pair<const char*, const char*> fileNames[]
        = { { "/a/b/c.txt", "c.txt" }, { "c.txt", "c.txt" }, { "/a/b/", "" }, { "", "" } };
    for (const auto& [path, name] : fileNames) {
        EXPECT_EQ(api.fileName(path), name) << path;
    }
    const std::pair<const char*, const char*> baseNames[]
        = { { "/a/b/c.tar.gz", "c" }, { "/a/b/noext", "noext" }, { "x.y", "x" } };
    for (const auto& [path, name] : baseNames) {
        EXPECT_EQ(api.baseName(path), name) << path;
    }
}

TEST_F(GlobalApiTest, FileOperationsAnswerWithResultMaps)
{
    FileSystemApi api(nullptr);
    const QString src = QString::fromStdString(tmp / "src.txt");
    const QString dst = QString::fromStdString(tmp / "dst.txt");

    QVariantMap ret = api.writeTextFile(src, QStringLiteral("Grüße, 世界"));
    EXPECT_TRUE(ret["success"].toBool());
    EXPECT_EQ(ret["errcode"].toInt(), 0);
    EXPECT_FALSE(ret.contains("value"));
    ret = api.readTextFile(src);
    EXPECT_TRUE(ret["success"].toBool());
    EXPECT_EQ(ret["value"].toString(), QStringLiteral("Grüße, 世界"));

    TempFolder::write(tmp / "dst.txt", "old");
    ret = api.copy(src, dst);
    EXPECT_FALSE(ret["success"].toBool());
    EXPECT_EQ(ret["errcode"].toInt(), 402);
    EXPECT_EQ(ret["text"].toString(), "The file already exists");
    EXPECT_EQ(TempFolder::read(tmp / "dst.txt"), "old");
    ret = api.copy(src, dst, true);
    EXPECT_TRUE(ret["success"].toBool());
    EXPECT_EQ(TempFolder::read(tmp / "dst.txt"), "Grüße, 世界");
    ret = api.copy(QString::fromStdString(tmp / "none"), dst, true);
    EXPECT_EQ(ret["errcode"].toInt(), 401);

    ret = api.readTextFile(QString::fromStdString(tmp / "missing.txt"));
    EXPECT_FALSE(ret["success"].toBool());
    EXPECT_EQ(ret["text"].toString(), "The file does not exist");
    EXPECT_TRUE(ret.contains("value"));
    EXPECT_EQ(ret["value"].toString(), "");

    TempFolder::write(tmp / "bad.txt",
        "a\xff"
        "b");
    EXPECT_EQ(
        api.readTextFile(QString::fromStdString(tmp / "bad.txt"))["value"].toString(), QStringLiteral("a\uFFFDb"));

    fs::create_directories(tmp / "dir/sub");
    TempFolder::write(tmp / "dir/sub/f.txt", "x");
    TempFolder::write(tmp / "dir/.hidden", "x");
    ret = api.clear(QString::fromStdString(tmp / "dir"));
    EXPECT_TRUE(ret["success"].toBool());
    EXPECT_TRUE(fs::is_directory(tmp / "dir"));
    EXPECT_TRUE(fs::is_empty(tmp / "dir"));
    fs::create_directories(tmp / "dir/sub");
    EXPECT_TRUE(api.remove(QString::fromStdString(tmp / "dir"))["success"].toBool());
    EXPECT_FALSE(fs::exists(tmp / "dir"));
    EXPECT_TRUE(api.remove(QString::fromStdString(tmp / "dir"))["success"].toBool());
}

TEST_F(GlobalApiTest, ScanModes)
{
    FileSystemApi api(nullptr);
    fs::create_directories(tmp / "root/sub");
    TempFolder::write(tmp / "root/a.txt", "");
    TempFolder::write(tmp / "root/b.log", "");
    TempFolder::write(tmp / "root/sub/c.txt", "");
    const QString root = QString::fromStdString(tmp / "root");
    const QString a = root + "/a.txt";
    const QString sub = root + "/sub";
    const QString c = root + "/sub/c.txt";

    struct Case
    {
        QString mode;
        QStringList expected;
        bool unknown;
    };
    const Case cases[] = {
        { "FilesInCurrentDir", { a }, false },
        { "FilesAndFoldersInCurrentDir", { a, sub }, false },
        { "FilesInCurrentDirAndSubdirs", { a, c }, false },
        { "filesincurrentdir", { a, c }, true },
        { "", { a, c }, true },
    };
    for (const Case& cc : cases) {
        MemLog log;
        const QVariantMap ret = api.scanFiles(root, { "*.txt", "sub" }, cc.mode);
        EXPECT_TRUE(ret["success"].toBool()) << cc.mode.toStdString();
        EXPECT_EQ(sorted(ret["value"].toStringList()), sorted(cc.expected)) << cc.mode.toStdString();
        EXPECT_EQ(log.contains("unknown mode: " + cc.mode.toStdString()), cc.unknown) << cc.mode.toStdString();
    }
    EXPECT_EQ(sorted(api.scanFiles(root, { "*.txt" })["value"].toStringList()), sorted({ a, c }));
}

TEST_F(GlobalApiTest, ProcessesRunWithoutAShell)
{
    ProcessApi api(nullptr);
    EXPECT_EQ(api.execute("/bin/sh", { "-c", "exit 3" }), 3);
    EXPECT_EQ(api.execute("/bin/true"), 0);
    // The argument reaches the program as one text; no shell splits or expands it.
    const std::string marker = tmp / "out";
    EXPECT_EQ(api.execute("/bin/touch", { QString::fromStdString(marker + " $(echo x)") }), 0);
    EXPECT_TRUE(fs::exists(marker + " $(echo x)"));

    EXPECT_EQ(api.execute(QString::fromStdString(tmp / "no-such-program")), IProcess::NotStarted);
    EXPECT_FALSE(api.startDetached(QString::fromStdString(tmp / "no-such-program")));

    const std::string detached = tmp / "detached";
    ASSERT_TRUE(api.startDetached("/bin/touch", { QString::fromStdString(detached) }));
    for (int i = 0; i < 500 && !fs::exists(detached); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(detached));
}
