#include <pthread.h>

#include <string>
#include <thread>

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/io/internal/filesystem.h"
#include "framework/global/logremover.h"
#include "framework/global/runtime.h"

#include "apptestutils.h"

using namespace loom;

TEST(LogRemoverTest, ParsesTheDateAfterTheFirstUnderscore)
{
    struct Case
    {
        const char* name;
        Date date;
    };
    const Case cases[] = {
        { "Marigold_240101_120000.log", Date(2024, 1, 1) },
        { "audiopluginregistration_231231.log", Date(2023, 12, 31) },
        { "Marigold_240231_000000.log", Date(2024, 2, 31) },
        { "Marigold.log", Date() },
        { "Marigold_241301_000000.log", Date() },
        { "Marigold_000101_000000.log", Date() },
        { "Marigold_240100.log", Date() },
        { "Marigold_24.log", Date() },
        { "Marigold_ab0101.log", Date() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogRemover::parseDate(String(c.name)), c.date) << c.name;
    }
}

TEST(LogRemoverTest, RemovesLogsFromTheAgeLimitOnAndRefusesAnUnknownPattern)
{
    apptest::ensureApp();
    if (!brio::modularity::globalIoc()->resolve<io::IFileSystem>("tests")) {
        brio::modularity::globalIoc()->registerService<io::IFileSystem>("tests", std::make_shared<io::FileSystem>());
    }

    const QString dir = apptest::makeTempDir("logs");
    auto name = [](int daysAgo) {
        return "Marigold_" + QDate::currentDate().addDays(-daysAgo).toString("yyMMdd") + "_000000.log";
    };
    const QStringList files = { name(7), name(6), name(0), "sub" };
    for (const QString& f : files) {
        QFile(dir + "/" + f).open(QIODevice::WriteOnly);
    }
    QDir(dir).mkdir("old_200101.log");

    {
        apptest::LogCapture log;
        LogRemover::removeLogs(dir.toStdString(), 7, String("Marigold.log"));
        EXPECT_TRUE(log.contains("ASSERT FAILED:"));
        EXPECT_TRUE(QFile::exists(dir + "/" + name(7)));
    }

    LogRemover::removeLogs(dir.toStdString(), 7, String("Marigold_yyMMdd_HHmmss.log"));
    EXPECT_FALSE(QFile::exists(dir + "/" + name(7)));
    EXPECT_TRUE(QFile::exists(dir + "/" + name(6)));
    EXPECT_TRUE(QFile::exists(dir + "/" + name(0)));
    EXPECT_TRUE(QFile::exists(dir + "/sub"));
    EXPECT_TRUE(QDir(dir + "/old_200101.log").exists()) << "folders are not logs";

    apptest::LogCapture log;
    LogRemover::removeLogs((dir + "/missing").toStdString(), 7, String("audiopluginregistration_yyMMdd.log"));
    EXPECT_TRUE(log.contains("failed scan dir: " + dir.toStdString() + "/missing"));
}

TEST(RuntimeTest, ThreadNamesAreKeptWholeAndCutForTheSystem)
{
    std::thread([]() {
        // Unnamed: the numeric id.
        const std::string unnamed = runtime::threadName();
        EXPECT_FALSE(unnamed.empty());
        EXPECT_EQ(unnamed.find_first_not_of("0123456789"), std::string::npos) << unnamed;

        apptest::LogCapture log;
        runtime::setThreadName("audio-engine-worker1");
        EXPECT_EQ(runtime::threadName(), "audio-engine-worker1");
        EXPECT_TRUE(log.contains("ASSERT FAILED:    name.length() <= 15"));

        char systemName[32] = {};
        pthread_getname_np(pthread_self(), systemName, sizeof(systemName));
        EXPECT_STREQ(systemName, "audio-engine-wo");
    }).join();

    // The first caller fixed the main thread; others see the same id.
    const std::thread::id main = runtime::mainThreadId();
    std::thread([main]() { EXPECT_EQ(runtime::mainThreadId(), main); }).join();
}
