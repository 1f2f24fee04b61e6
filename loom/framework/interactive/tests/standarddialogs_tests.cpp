#include <QTimer>

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;
using brio::async::Promise;
using Result = IInteractive::Result;

TEST_F(InteractiveFixture, ButtonDataFollowsTheStandardTable)
{
    struct Case
    {
        IInteractive::Button button;
        const char* text;
        bool accent;
    };
    const Case cases[] = {
        { IInteractive::Yes, "Yes", true },
        { IInteractive::Ok, "OK", true },
        { IInteractive::Save, "Save", true },
        { IInteractive::DontSave, "Don\u2019t save", false },
        { IInteractive::NoToAll, "No to all", false },
        { IInteractive::RestoreDefaults, "", false },
        { IInteractive::Done, "", false },
        { static_cast<IInteractive::Button>(42), "", false },
    };
    for (const Case& c : cases) {
        const IInteractive::ButtonData data = service->buttonData(c.button);
        EXPECT_EQ(data.buttonId, c.button);
        EXPECT_EQ(data.text, c.text) << c.button;
        EXPECT_EQ(data.isAccent, c.accent) << c.button;
        EXPECT_FALSE(data.isLeftSide);
        EXPECT_EQ(data.role, IInteractive::CustomRole);
    }
}

TEST_F(InteractiveFixture, BoxesSendTheStandardQueryAndReadTheAnswer)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        IInteractive::TextFormat format;
        int options;
        bool withButtons;
        int textFormat;
    };
    const Case cases[] = {
        { IInteractive::TextFormat::RichText, 0, false, 1 },
        { IInteractive::TextFormat::Auto, 3, true, 2 },
        { static_cast<IInteractive::TextFormat>(7), 1, false, 0 },
        { IInteractive::TextFormat::PlainText, 2, true, 0 },
    };
    for (const Case& c : cases) {
        IInteractive::ButtonDatas buttons;
        if (c.withButtons) {
            buttons = { service->buttonData(IInteractive::Cancel), service->buttonData(IInteractive::Ok) };
        }
        const size_t before = service->stack().size();
        whenReady([&] { return service->stack().size() > before; }, [&] {
            provider->finish(provider->lastDialog(),
                { { "errcode", 0 }, { "value", QVariantMap { { "buttonId", 16 }, { "showAgain", false } } } });
        });
        const Result result = service->warningSync("Title", IInteractive::Text("Body", c.format, "Details"), buttons,
            IInteractive::Ok, IInteractive::Options(c.options), "Window");
        EXPECT_EQ(result.button, 16);
        EXPECT_FALSE(result.showAgain);

        const QVariantMap& p = provider->lastParams;
        EXPECT_EQ(p.value("type").toString(), "WARNING");
        EXPECT_EQ(p.value("contentTitle").toString(), "Title");
        EXPECT_EQ(p.value("text").toString(), "Body");
        EXPECT_EQ(p.value("detailedText").toString(), "Details");
        EXPECT_EQ(p.value("dialogTitle").toString(), "Window");
        EXPECT_EQ(p.value("defaultButtonId").toInt(), 1);
        EXPECT_EQ(p.value("textFormat").toInt(), c.textFormat);
        EXPECT_EQ(p.value("withIcon").toBool(), bool(c.options & 1));
        EXPECT_EQ(p.value("withDontShowAgainCheckBox").toBool(), bool(c.options & 2));
        const QVariantList standard = p.value("buttons").toList();
        const QVariantList custom = p.value("customButtons").toList();
        if (c.withButtons) {
            EXPECT_TRUE(standard.isEmpty());
            ASSERT_EQ(custom.size(), 2);
            EXPECT_EQ(custom[0].toMap().value("buttonId").toInt(), IInteractive::Cancel);
            EXPECT_EQ(custom[0].toMap().value("text").toString(), "Cancel");
            EXPECT_FALSE(custom[0].toMap().value("isAccent").toBool());
            EXPECT_EQ(custom[1].toMap().value("buttonId").toInt(), IInteractive::Ok);
            EXPECT_TRUE(custom[1].toMap().value("isAccent").toBool());
            EXPECT_EQ(custom[1].toMap().value("role").toInt(), 9);
        } else {
            EXPECT_EQ(standard, QVariantList({ 1 }));
            EXPECT_TRUE(custom.isEmpty());
        }
    }
}

TEST_F(InteractiveFixture, AsyncBoxResolvesWithTheButtonOrCancelThenRejects)
{
    Watchdog watchdog(provider.get());
    std::vector<Result> heard;
    std::vector<int> failures;
    brio::async::Asyncable local;
    const auto listen = [&](Promise<Result> p) {
        p.onResolve(&local, [&](const Result& r) { heard.push_back(r); });
        p.onReject(&local, [&](int code, const std::string&) { failures.push_back(code); });
    };

    listen(service->question("Sure?", IInteractive::Text("Body"), {}, IInteractive::Yes, {}, ""));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    provider->finish(provider->lastDialog(), { { "errcode", 0 }, { "value", QVariantMap { { "buttonId", 14 } } } });
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0].button, 14);
    EXPECT_FALSE(heard[0].showAgain); // no "showAgain" in the answer
    EXPECT_EQ(provider->lastParams.value("type").toString(), "QUESTION");

    // Closed without a button: Cancel, then the rejection.
    listen(service->info("Note", IInteractive::Text("Body"), {}, IInteractive::Ok, {}, ""));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    provider->finish(provider->lastDialog(), { { "errcode", 3 } });
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2 && failures.size() == 1; }));
    EXPECT_EQ(heard[1].button, IInteractive::Cancel);
    EXPECT_TRUE(heard[1].showAgain);
    EXPECT_EQ(failures[0], 3);
}

// An open that fails at once has settled before the caller subscribes: the caller still hears
// Cancel (with showAgain true, so nothing is hidden for good) and a reject listener the failure.
TEST_F(InteractiveFixture, BoxesWhoseOpenFailsAtOnceStillAnswer)
{
    Watchdog watchdog(provider.get());
    uriRegister()->unregisterUri(STANDARD);
    struct Restore
    {
        ~Restore() { uriRegister()->registerQmlDialogUri(STANDARD, "LoomTest.Dialogs", "SmallDialog"); }
    } restore;

    std::vector<Result> heard;
    std::vector<int> failures;
    brio::async::Asyncable local;
    Promise<Result> p = service->error("Oops", IInteractive::Text("Body"), {}, IInteractive::Ok, {}, "");
    p.onResolve(&local, [&](const Result& r) { heard.push_back(r); });
    p.onReject(&local, [&](int code, const std::string&) { failures.push_back(code); });
    ASSERT_TRUE(waitFor([&] { return !heard.empty() && !failures.empty(); }));
    EXPECT_EQ(heard[0].button, IInteractive::Cancel);
    EXPECT_TRUE(heard[0].showAgain);
    EXPECT_EQ(failures[0], 1);

    const Result sync = service->errorSync("Oops", IInteractive::Text("Body"), {}, IInteractive::Ok, {}, "");
    EXPECT_EQ(sync.button, IInteractive::Cancel);
    EXPECT_TRUE(sync.showAgain);
}
