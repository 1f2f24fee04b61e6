#include <QDesktopServices>
#include <QJSEngine>
#include <QUrl>

#include "framework/global/api/iapiregister.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/global/globalmodule.h"
#include "framework/global/tests/memlog.h"
#include "framework/interactive/api/interactiveapi.h"
#include "framework/interactive/interactivemodule.h"
#include "framework/interactive/internal/platforminteractive.h"

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;

namespace {
// Catches what would go to the desktop's handlers.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QStringList urls;

public slots:
    void handle(const QUrl& url) { urls.push_back(url.toString()); }
};

// A window's script engine with "LoomApi.Interactive" made by the process-wide API register, as an
// extension's engine gets it.
class ScriptApiFixture : public InteractiveFixture
{
protected:
    void SetUp() override
    {
        InteractiveFixture::SetUp();
        static loom::GlobalModule global;
        static InteractiveModule module;
        static const bool registered = []() {
            global.registerServices();
            module.registerScriptApi();
            brio::modularity::globalIoc()->registerService<IPlatformInteractive>(
                "test", std::make_shared<PlatformInteractive>());
            return true;
        }();
        (void)registered;
        apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>("test");
        ASSERT_TRUE(apiRegister);

        // The window's service, owned by the fixture.
        brio::modularity::contextIoc(ctx)->registerService<IInteractive>(
            "test", std::shared_ptr<IInteractive>(service.get(), [](IInteractive*) {}));
        js = std::make_unique<QJSEngine>();
        apiEngine = std::make_unique<api::JsApiEngine>(js.get(), ctx, api::CallerInfo());
        const auto [object, owned] = apiRegister->createApi("LoomApi.Interactive", apiEngine.get());
        ASSERT_TRUE(object);
        EXPECT_TRUE(owned);
        EXPECT_STREQ(object->metaObject()->className(), "loom::interactive::InteractiveApi");
        js->globalObject().setProperty("interactive", apiEngine->newQObject(object));
    }

    void TearDown() override
    {
        apiEngine.reset();
        js.reset();
        brio::modularity::removeContextIoc(ctx);
        InteractiveFixture::TearDown();
    }

    QJSValue run(const QString& script)
    {
        const QJSValue result = js->evaluate(script);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result;
    }

    std::shared_ptr<api::IApiRegister> apiRegister;
    std::unique_ptr<QJSEngine> js;
    std::unique_ptr<api::JsApiEngine> apiEngine;
};

QVariantMap pressed(int buttonId)
{
    return { { "errcode", 0 }, { "value", QVariantMap { { "buttonId", buttonId }, { "showAgain", true } } } };
}
} // namespace

TEST_F(ScriptApiFixture, QuestionTakesAndAnswersButtonNames)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        const char* call;
        std::vector<int> sentIds;
        int press;
        const char* answer;
    };
    const Case cases[] = {
        { "interactive.question('Go?', 'Sure', ['Yes', 'No'])", { 16, 14 }, 14, "No" },
        { "interactive.question('Go?', 'Sure', ['Cancel', 'Ok'])", { 8, 1 }, 1, "Ok" },
        // Names are keys, matched exactly: anything else is an empty button in its place.
        { "interactive.question('Go?', 'Sure', ['yes', 16, 'Retry'])", { 0, 0, 11 }, 0, "" },
        { "interactive.question('Go?', 'Sure', ['Yes'])", { 16 }, 1000, "" },
        { "interactive.question('Go?', 'Sure', [])", {}, 1, "Ok" },
        { "interactive.question('Go?', 'Sure')", {}, 1, "Ok" },
    };
    for (const Case& c : cases) {
        answerNext(pressed(c.press));
        EXPECT_EQ(run(c.call).toString().toStdString(), c.answer) << c.call;

        const QVariantMap& p = provider->lastParams;
        EXPECT_EQ(p.value("type").toString(), "QUESTION");
        EXPECT_EQ(p.value("contentTitle").toString(), "Go?");
        EXPECT_EQ(p.value("text").toString(), "Sure");
        EXPECT_FALSE(p.value("withIcon").toBool());
        std::vector<int> sent;
        for (const QVariant& button : p.value("customButtons").toList()) {
            sent.push_back(button.toMap().value("buttonId").toInt());
            if (sent.back() == 0) {
                EXPECT_TRUE(button.toMap().value("text").toString().isEmpty());
            }
        }
        EXPECT_EQ(sent, c.sentIds) << c.call;
    }

    // A box that cannot be shown answers Cancel.
    uriRegister()->unregisterUri(STANDARD);
    EXPECT_EQ(run("interactive.question('Go?', 'Sure', ['Yes', 'No'])").toString(), "Cancel");
    uriRegister()->registerQmlDialogUri(STANDARD, "LoomTest.Dialogs", "SmallDialog");
}

TEST_F(ScriptApiFixture, MessagesWaitAndShowTheIconForWarningsAndErrors)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        const char* call;
        const char* type;
        bool icon;
    };
    const Case cases[] = {
        { "interactive.info('Title', 'Body')", "INFO", false },
        { "interactive.warning('Title', 'Body')", "WARNING", true },
        { "interactive.error('Title', 'Body')", "ERROR", true },
    };
    for (const Case& c : cases) {
        bool shown = false;
        const size_t before = service->stack().size();
        whenReady([&] { return service->stack().size() > before; },
            [&] {
                shown = true;
                provider->finish(provider->lastDialog(), pressed(1));
            });
        EXPECT_TRUE(run(c.call).isUndefined());
        EXPECT_TRUE(shown) << c.call;
        const QVariantMap& p = provider->lastParams;
        EXPECT_EQ(p.value("type").toString(), c.type);
        EXPECT_EQ(p.value("withIcon").toBool(), c.icon) << c.call;
        EXPECT_FALSE(p.value("withDontShowAgainCheckBox").toBool());
        EXPECT_EQ(p.value("buttons").toList(), QVariantList({ 1 }));
        EXPECT_TRUE(p.value("dialogTitle").toString().isEmpty());
    }
}

// Extension scripts come from outside: only web and mail addresses reach the desktop.
TEST_F(ScriptApiFixture, OpenUrlHandsOnlyWebAndMailAddressesToTheDesktop)
{
    UrlCatcher catcher;
    const char* schemes[] = { "http", "https", "mailto", "file", "ftp", "javascript", "smb", "marigold" };
    for (const char* scheme : schemes) {
        QDesktopServices::setUrlHandler(scheme, &catcher, "handle");
    }
    MemLog log;
    for (const char* url : { "https://www.marigold-audio.org/help", "HTTP://example.org/a b", "mailto:help@example.org",
             "file:///etc/passwd", "ftp://example.org/x", "javascript:alert(1)", "smb://host/share",
             "marigold://project/new", "/usr/bin/xterm", "", "not a url at all" }) {
        js->globalObject().setProperty("url", QString::fromUtf8(url));
        run("interactive.openUrl(url)");
    }
    for (const char* scheme : schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
    EXPECT_EQ(catcher.urls,
        QStringList({ "https://www.marigold-audio.org/help", "http://example.org/a b", "mailto:help@example.org" }));
    EXPECT_TRUE(log.contains("refused: file:///etc/passwd"));
    EXPECT_TRUE(log.contains("refused: marigold://project/new"));
    EXPECT_TRUE(log.contains("WARN"));
}

TEST_F(ScriptApiFixture, ButtonCodeIsAFrozenObjectOfNames)
{
    const auto& enums = apiRegister->globalEnums();
    const auto it = std::find_if(enums.begin(), enums.end(), [](const auto& e) { return e.module == "interactive"; });
    ASSERT_NE(it, enums.end());
    EXPECT_EQ(it->valueType, api::IApiRegister::String);
    EXPECT_STREQ(it->meta.name(), "ButtonCode");
    EXPECT_EQ(it->meta.keyCount(), 25);
    js->globalObject().setProperty("Codes", api::makeEnumObject(apiEngine.get(), it->meta, it->valueType));
    EXPECT_EQ(run("Codes.Cancel").toString(), "Cancel");
    EXPECT_EQ(run("Codes.Done").toString(), "Done");
    EXPECT_EQ(run("Codes.Cancel = 'Yes'; Codes.Cancel").toString(), "Cancel");
}

#include "scriptapi_tests.moc"
