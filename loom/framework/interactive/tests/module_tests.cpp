#include <QDesktopServices>
#include <QUrl>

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
    QList<QUrl> urls;

public slots:
    void handle(const QUrl& url) { urls.push_back(url); }
};
} // namespace

TEST(InteractiveModuleTest, FrameworkUrisAndOneServicePerWindow)
{
    ensureApp();
    InteractiveModule module;
    EXPECT_EQ(module.moduleName(), "interactive");
    module.registerServices();
    module.resolveServices();

    auto* global = brio::modularity::globalIoc();
    const auto reg = global->resolve<IInteractiveUriRegister>("test");
    ASSERT_TRUE(reg);
    const ContainerMeta standard = reg->meta(STANDARD);
    EXPECT_EQ(standard.type, ContainerType::QmlDialog);
    EXPECT_EQ(standard.qmlModule, "Loom.Interactive");
    EXPECT_EQ(standard.qmlPath, "StandardDialog");
    EXPECT_EQ(standard.widgetMetaTypeId, 0);
    const ContainerMeta testDialog = reg->meta(TEST_DIALOG);
    EXPECT_EQ(testDialog.type, ContainerType::QWidgetDialog);
    EXPECT_NE(testDialog.widgetMetaTypeId, 0);
    EXPECT_TRUE(global->resolve<IPlatformInteractive>("test"));

    std::vector<std::shared_ptr<IInteractive>> services;
    for (uint16_t id : { 201, 202 }) {
        auto ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = id;
        std::unique_ptr<loom::modularity::IContextSetup> setup(module.createContextSetup(ctx));
        setup->registerServices();
        auto* ioc = brio::modularity::contextIoc(ctx);
        const auto interactive = ioc->resolve<IInteractive>("test");
        const auto provider = ioc->resolve<IInteractiveProvider>("test");
        ASSERT_TRUE(interactive && provider);
        EXPECT_EQ(dynamic_cast<Interactive*>(interactive.get()), dynamic_cast<Interactive*>(provider.get()));
        services.push_back(interactive);
    }
    EXPECT_NE(services[0], services[1]);

    // The other tests of this process keep their own register.
    global->registerService<IInteractiveUriRegister>("test", uriRegister());
}

TEST(PlatformInteractiveTest, UrlsGoToTheDesktopHandlerOfTheirScheme)
{
    ensureApp();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "handle");
    QDesktopServices::setUrlHandler("mailto", &catcher, "handle");
    PlatformInteractive desktop;
    EXPECT_TRUE(desktop.openUrl(QUrl("https://www.marigold-audio.org/help")).success());
    EXPECT_TRUE(desktop.openUrl(QUrl("mailto:support@marigold-audio.org")).success());
    // The text form reads the same address tolerantly.
    EXPECT_TRUE(desktop.openUrl(std::string("https://www.marigold-audio.org/help")).success());
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0].host(), "www.marigold-audio.org");
    EXPECT_EQ(catcher.urls[1].scheme(), "mailto");
    EXPECT_EQ(catcher.urls[2], catcher.urls[0]);
}

TEST(PlatformInteractiveTest, RevealOpensTheFolderAndAppsAreUnavailable)
{
    ensureApp();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "handle");
    PlatformInteractive desktop;
    for (const char* path : { "/home/me/songs/take 1.mgp4", "take.mgp4", "/take.mgp4" }) {
        EXPECT_TRUE(desktop.revealInFileBrowser(io::path_t(path)).success());
    }
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), "/home/me/songs");
    EXPECT_EQ(catcher.urls[1].toLocalFile(), ".");
    EXPECT_EQ(catcher.urls[2].toLocalFile(), "/");

    for (const char* app : { "", "org.example.app" }) {
        EXPECT_EQ(desktop.isAppExists(app).code(), 1);
        EXPECT_EQ(desktop.canOpenApp(UriQuery(std::string(app))).code(), 1);
    }

    // Subscribing after the call still hears the rejection; nothing ever resolves.
    brio::async::Asyncable receiver;
    int rejectedWith = -1;
    bool resolved = false;
    auto promise = desktop.openApp(UriQuery(std::string("marigold://app")));
    promise.onResolve(&receiver, [&](const Ret&) { resolved = true; });
    promise.onReject(&receiver, [&](int code, const std::string& text) {
        rejectedWith = code;
        EXPECT_TRUE(text.empty());
    });
    EXPECT_TRUE(waitFor([&]() { return rejectedWith != -1; }));
    EXPECT_EQ(rejectedWith, 5);
    EXPECT_FALSE(resolved);
}

#include "module_tests.moc"
