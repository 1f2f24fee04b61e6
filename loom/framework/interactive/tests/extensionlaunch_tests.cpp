#include "framework/extensions/iextensionsprovider.h"

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;
using brio::async::Promise;

namespace {
// The window's known extensions: a form, and a manifest that names no URI.
class Extensions : public extensions::IExtensionsProvider
{
public:
    extensions::Manifest manifest(const Uri& uri) const override
    {
        extensions::Manifest m;
        if (uri == Uri(std::string("extension://echo/form"))) {
            m.uri = uri;
            m.type = extensions::Manifest::Type::Form;
        } else if (uri == Uri(std::string("extension://broken/form"))) {
            m.type = extensions::Manifest::Type::Macros;
        }
        return m;
    }
};
} // namespace

// A URI nobody registered opens in the extensions viewer when an extension has it.
TEST_F(InteractiveFixture, ExtensionDialogsOpenInTheViewer)
{
    Watchdog watchdog(provider.get());
    brio::modularity::contextIoc(ctx)->registerService<extensions::IExtensionsProvider>(
        "test", std::make_shared<Extensions>());
    struct Case
    {
        const char* query;
        bool modal;
    };
    const Case cases[] = {
        { "extension://echo/form?name='Echo'", true },
        { "extension://echo/form?modal=false", false },
    };
    for (const Case& c : cases) {
        const UriQuery query { std::string(c.query) };
        std::vector<Uri> stackWhileOpen;
        whenReady([&] { return service->stack().size() == 1; },
            [&] {
                stackWhileOpen = service->stack();
                provider->finish(provider->lastDialog(), { { "errcode", 0 }, { "value", "done" } });
            });
        const RetVal<Val> result = service->openSync(query);
        EXPECT_TRUE(result.ret.success()) << result.ret.formatted();
        EXPECT_EQ(result.val.toString(), "done");
        EXPECT_EQ(stackWhileOpen, std::vector<Uri>({ query.uri() }));

        const QVariantMap& launch = provider->lastLaunch;
        EXPECT_EQ(launch.value("uri").toString(), "loom://extensions/viewer");
        EXPECT_EQ(launch.value("type").toInt(), ContainerType::QmlDialog);
        EXPECT_FALSE(launch.contains("modal"));
        EXPECT_EQ(provider->lastParams.value("uri").toString().toStdString(), query.text());
        EXPECT_EQ(provider->lastParams.value("modal").toBool(), c.modal) << c.query;
    }

    // Neither an unknown URI nor a manifest without a URI opens anything.
    for (const char* uri : { "extension://nobody/form", "extension://broken/form" }) {
        const int requests = provider->openRequests;
        EXPECT_EQ(service->openSync(UriQuery(std::string(uri))).ret.code(), 1) << uri;
        EXPECT_EQ(provider->openRequests, requests);
    }
    EXPECT_TRUE(service->stack().empty());
    brio::modularity::removeContextIoc(ctx);
}
