#include "framework/global/tests/memlog.h"

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;
using brio::async::Promise;

namespace {
QVariantMap chosen(const QString& value)
{
    return { { "errcode", 0 }, { "value", value } };
}

const QVariantMap CANCELLED { { "errcode", 3 } };
} // namespace

TEST_F(InteractiveFixture, OpeningFileFiltersMatchEitherCaseOnlyWhenAsked)
{
    Watchdog watchdog(provider.get());
    const std::vector<std::string> filters = { "Text file (*.txt)", "All (*)", "No patterns", "Mp3 (*.[Mm]p3)",
        "Broken ( *.[ab  x[ )", "", "Two (*.wav *.AIFF)" };
    const QStringList anyCase = { "Text file (*.[tT][xX][tT])", "All (*)", "No patterns", "Mp3 (*.[Mm][pP]3)",
        "Broken (*.[[aA][bB] [xX][)", "", "Two (*.[wW][aA][vV] *.[aA][iI][fF][fF])" };
    QStringList asGiven;
    for (const std::string& f : filters) {
        asGiven.push_back(QString::fromStdString(f));
    }

    answerNext(chosen("file:///tmp/a%20b.txt"));
    EXPECT_EQ(service->selectOpeningFileSync("Open", "/home/me/audio", filters, 0x20), io::path_t("/tmp/a b.txt"));
    QVariantMap p = provider->lastParams;
    EXPECT_EQ(p.value("nameFilters").toStringList(), anyCase);
    EXPECT_EQ(p.value("title").toString(), "Open");
    EXPECT_EQ(p.value("fileMode").toInt(), 0);
    EXPECT_EQ(p.value("options").toInt(), 0x20);
    EXPECT_TRUE(p.value("selectExisting").toBool());
    EXPECT_EQ(p.value("folder").toString(), "file:///home/me/audio");
    EXPECT_FALSE(p.contains("currentFile"));

    answerNext(CANCELLED);
    EXPECT_TRUE(service->selectOpeningFileSync("Open", "/home/me", filters, 0).empty());
    EXPECT_EQ(provider->lastParams.value("nameFilters").toStringList(), asGiven);

    // Saving never rewrites filters; the overwrite question is the caller's choice.
    for (const bool confirm : { true, false }) {
        answerNext(chosen("/tmp/out.wav"));
        EXPECT_EQ(
            service->selectSavingFileSync("Save", "/tmp/draft.wav", filters, confirm), io::path_t("/tmp/out.wav"));
        p = provider->lastParams;
        EXPECT_EQ(p.value("nameFilters").toStringList(), asGiven);
        EXPECT_EQ(p.value("fileMode").toInt(), 2);
        EXPECT_EQ(p.value("options").toInt(), confirm ? 0 : 4);
        EXPECT_EQ(p.value("currentFile").toString(), "file:///tmp/draft.wav");
        EXPECT_FALSE(p.contains("folder"));
        EXPECT_FALSE(p.contains("selectExisting"));
    }
}

// Only files of this machine come back as paths; anything else is no choice at all.
TEST_F(InteractiveFixture, FileAnswersThatAreNotLocalFilesGiveNoPath)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        QVariantMap answer;
        const char* path;
    };
    const Case cases[] = {
        { chosen("file:///tmp/x.txt"), "/tmp/x.txt" },
        { chosen("/tmp/plain path.txt"), "/tmp/plain path.txt" },
        { chosen("file://localhost/tmp/y.txt"), "/tmp/y.txt" },
        { chosen("https://example.org/x.txt"), "" },
        { chosen("file://fileserver/share/x.txt"), "" },
        { chosen("relative.txt"), "" },
        { chosen(""), "" },
        { { { "errcode", 0 }, { "value", QVariantList { 1, 2 } } }, "" },
        { { { "errcode", 0 } }, "" },
        { { { "value", "file:///tmp/no-code.txt" } }, "" },
        { CANCELLED, "" },
    };
    for (const Case& c : cases) {
        answerNext(c.answer);
        EXPECT_EQ(service->selectOpeningFileSync("Open", "/tmp", {}, 0), io::path_t(c.path)) << c.path;
        answerNext(c.answer);
        EXPECT_EQ(service->selectDirectory("Folder", "/tmp"), io::path_t(c.path)) << c.path;
    }
}

TEST_F(InteractiveFixture, FolderChoicesSendPlainPathsAndKeepTheListWhenDismissed)
{
    Watchdog watchdog(provider.get());
    answerNext(chosen("file:///srv/music"));
    EXPECT_EQ(service->selectDirectory("Folder", "/home/me/a b"), io::path_t("/srv/music"));
    EXPECT_EQ(provider->lastParams.value("folder").toString(), "/home/me/a b");
    EXPECT_EQ(provider->lastLaunch.value("uri").toString(), "loom://interactive/selectdir");

    const io::paths_t given = { "/a", "/b" };
    struct Case
    {
        QVariantMap answer;
        io::paths_t result;
    };
    const Case cases[] = {
        { CANCELLED, given },
        { chosen(""), {} },
        { chosen("/c;/d"), { "/c", "/d" } },
        { chosen("/c;;/d;"), { "/c", "/d" } },
    };
    for (const Case& c : cases) {
        answerNext(c.answer);
        EXPECT_EQ(service->selectMultipleDirectories("Folders", "/start", given), c.result);
        EXPECT_EQ(provider->lastParams.value("selectedDirectories").toString(), "/a;/b");
        EXPECT_EQ(provider->lastParams.value("startDir").toString(), "/start");
        EXPECT_EQ(provider->lastLaunch.value("uri").toString(), "loom://interactive/selectmultipledirectories");
    }

    MemLog log;
    answerNext(CANCELLED);
    EXPECT_TRUE(service->selectOpeningFilesSync("Open", "/tmp", {}, 0).empty());
    EXPECT_TRUE(log.contains("Not supported!!"));
    answerNext(chosen("file:///tmp/one.wav"));
    EXPECT_EQ(service->selectOpeningFilesSync("Open", "/tmp", {}, 0), io::paths_t({ "/tmp/one.wav" }));
}

TEST_F(InteractiveFixture, AsyncOpeningFileResolvesWithThePathOrRejects)
{
    Watchdog watchdog(provider.get());
    struct Heard
    {
        brio::async::Asyncable self;
        std::vector<io::path_t> paths;
        std::vector<int> codes;
        void listen(Promise<io::path_t> p)
        {
            p.onResolve(&self, [this](const io::path_t& path) { paths.push_back(path); });
            p.onReject(&self, [this](int code, const std::string&) { codes.push_back(code); });
        }
    };

    Heard chosenFile;
    chosenFile.listen(service->selectOpeningFile("Open", "/tmp", { "Text (*.txt)" }));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    EXPECT_EQ(provider->lastParams.value("nameFilters").toStringList(), QStringList({ "Text (*.txt)" }));
    provider->finish(provider->lastDialog(), chosen("file:///tmp/song.txt"));
    ASSERT_TRUE(waitFor([&] { return !chosenFile.paths.empty(); }));
    EXPECT_EQ(chosenFile.paths, std::vector<io::path_t>({ "/tmp/song.txt" }));
    EXPECT_TRUE(chosenFile.codes.empty());

    Heard dismissed;
    dismissed.listen(service->selectOpeningFile("Open", "/tmp", {}));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    provider->finish(provider->lastDialog(), CANCELLED);
    ASSERT_TRUE(waitFor([&] { return !dismissed.codes.empty(); }));
    EXPECT_EQ(dismissed.codes, std::vector<int>({ 3 }));
    EXPECT_TRUE(dismissed.paths.empty());

    // A dialog that cannot be opened has failed before the caller subscribes; the caller hears it.
    const Uri selectFile(std::string("loom://interactive/selectfile"));
    uriRegister()->unregisterUri(selectFile);
    Heard failed;
    failed.listen(service->selectOpeningFile("Open", "/tmp", {}));
    uriRegister()->registerQmlDialogUri(selectFile, "LoomTest.Dialogs", "SmallDialog");
    ASSERT_TRUE(waitFor([&] { return !failed.codes.empty(); }));
    EXPECT_EQ(failed.codes, std::vector<int>({ 1 }));
}
