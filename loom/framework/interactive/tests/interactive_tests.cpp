#include <QTimer>
#include <QWindow>

#include "framework/global/tests/memlog.h"

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;
using brio::async::Promise;

namespace {
// What one promise of a value told its listeners.
struct Outcome
{
    brio::async::Asyncable self;
    bool resolved = false;
    bool rejected = false;
    Val value;
    int code = -1;

    void listen(Promise<Val>& promise, const brio::async::Asyncable*)
    {
        promise.onResolve(&self, [this](const Val& v) {
            resolved = true;
            value = v;
        });
        promise.onReject(&self, [this](int c, const std::string&) {
            rejected = true;
            code = c;
        });
    }
    bool settled() const { return resolved || rejected; }
};

QString topId(Interactive& service)
{
    QWindow* window = service.topWindow();
    return window ? window->property("objectId").toString() : QString();
}
} // namespace

TEST_F(InteractiveFixture, OpenSyncWaitsForTheDialogAndKeepsTheStack)
{
    Watchdog watchdog(provider.get());
    Outcome page;
    Promise<Val> pagePromise = service->open(UriQuery(PAGE));
    page.listen(pagePromise, &receiver);
    ASSERT_TRUE(waitFor([&] { return page.settled(); }));
    EXPECT_TRUE(page.value.toBool());
    EXPECT_EQ(service->stack(), std::vector<Uri>({ PAGE }));

    std::vector<Uri> stackWhileOpen;
    bool dialogOnTop = false;
    whenReady([&] { return service->stack().size() == 2; }, [&] {
        stackWhileOpen = service->stack();
        dialogOnTop = service->isCurrentUriDialog().val;
        EXPECT_TRUE(service->isOpened(UriQuery(std::string("loom://test/small?title='hello'"))).val);
        EXPECT_FALSE(service->isOpened(UriQuery(std::string("loom://test/small?title='other'"))).val);
        provider->finish(provider->lastDialog(), { { "errcode", 0 }, { "value", QVariantMap { { "answer", 42 } } } });
    });
    const RetVal<Val> result = service->openSync(UriQuery(std::string("loom://test/small?title='hello'")));

    ASSERT_TRUE(result.ret.success()) << result.ret.formatted();
    EXPECT_EQ(result.val.toMap()["answer"].toInt(), 42);
    EXPECT_EQ(provider->lastParams.value("title").toString(), "hello");
    EXPECT_EQ(stackWhileOpen, std::vector<Uri>({ PAGE, SMALL }));
    EXPECT_TRUE(dialogOnTop);
    EXPECT_EQ(service->stack(), std::vector<Uri>({ PAGE }));
    EXPECT_EQ(service->currentUri(), PAGE);
    EXPECT_FALSE(service->isCurrentUriDialog().val);
    EXPECT_EQ(announced, std::vector<Uri>({ PAGE, SMALL, PAGE }));
}

TEST_F(InteractiveFixture, FailedOpensRejectWithTheirCodeWithoutWaiting)
{
    Watchdog watchdog(provider.get());
    struct Case
    {
        const char* uri;
        int code;
    };
    const Case cases[] = {
        { "loom://test/unregistered", 1 },
        { "loom://test/failing", 7 },
        { "loom://test/missing", 102 },
    };
    for (const Case& c : cases) {
        MemLog log;
        const RetVal<Val> sync = service->openSync(UriQuery(std::string(c.uri)));
        EXPECT_EQ(sync.ret.code(), c.code) << c.uri;
        EXPECT_TRUE(log.contains("failed open err: ")) << c.uri;

        Outcome async;
        Promise<Val> promise = service->open(UriQuery(std::string(c.uri)));
        async.listen(promise, &receiver);
        EXPECT_TRUE(async.rejected) << c.uri;
        EXPECT_EQ(async.code, c.code) << c.uri;
        EXPECT_TRUE(service->stack().empty()) << c.uri;
    }

    // No provider in the window: the launch record comes back without a result.
    provider.reset();
    MemLog log;
    EXPECT_EQ(service->openSync(UriQuery(SMALL)).ret.code(), 1);
    EXPECT_TRUE(log.contains("jsobj.contains(\"errcode\")"));
}

TEST_F(InteractiveFixture, PrimaryPageInSyncModeReturnsAtOnce)
{
    provider->reportPages = false;
    MemLog log;
    const RetVal<Val> result = service->openSync(UriQuery(PAGE));
    EXPECT_EQ(result.ret.code(), -1);
    EXPECT_TRUE(log.contains("Primary pages should not open in synchronous mode, please fix this."));
}

// Two opens before either has reported: each report completes its own opening, so both promises
// settle and neither wait is left hanging.
TEST_F(InteractiveFixture, EveryOpeningEntersTheStackWhenReportsComeLate)
{
    Watchdog watchdog(provider.get());
    provider->deferOpenReports = true;
    Outcome first;
    Outcome second;
    Promise<Val> p1 = service->open(UriQuery(std::string("loom://test/small?number=1")));
    Promise<Val> p2 = service->open(UriQuery(std::string("loom://test/small?number=2")));
    first.listen(p1, &receiver);
    second.listen(p2, &receiver);
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 2; }));
    EXPECT_TRUE(service->isOpened(UriQuery(std::string("loom://test/small?number=1"))).val);
    EXPECT_TRUE(service->isOpened(UriQuery(std::string("loom://test/small?number=2"))).val);

    const Ret closed = service->closeSync(UriQuery(std::string("loom://test/small?number=1")));
    EXPECT_EQ(closed.code(), 0);
    EXPECT_TRUE(first.resolved);
    EXPECT_FALSE(second.settled());
    EXPECT_EQ(service->closeAllDialogsSync().code(), 0);
    EXPECT_TRUE(second.resolved);
    EXPECT_TRUE(service->stack().empty());
}

// A page reported while only dialogs are open (or after focus moved one below) takes no dialog's place.
TEST_F(InteractiveFixture, PageReportReplacesOnlyThePreviousPage)
{
    Watchdog watchdog(provider.get());
    Outcome dialog;
    Promise<Val> promise = service->open(UriQuery(SMALL));
    dialog.listen(promise, &receiver);
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));

    service->onOpen(ContainerType::PrimaryPage, QVariantMap());
    EXPECT_EQ(service->stack(), std::vector<Uri>({ Uri(), SMALL }));
    service->onOpen(ContainerType::PrimaryPage, QVariantMap());
    EXPECT_EQ(service->stack(), std::vector<Uri>({ Uri(), SMALL }));

    provider->finish(provider->lastDialog(), { { "errcode", 0 } });
    ASSERT_TRUE(waitFor([&] { return dialog.settled(); }));
    EXPECT_TRUE(dialog.resolved);
    EXPECT_EQ(service->stack(), std::vector<Uri>({ Uri() }));
    EXPECT_EQ(service->currentUri(), Uri());
}

TEST_F(InteractiveFixture, FloatingDialogsCountAsOpenButStayOffTheStack)
{
    Watchdog watchdog(provider.get());
    std::vector<Uri> openedUris;
    brio::async::Asyncable local;
    service->opened().onReceive(&local, [&](const Uri& uri) { openedUris.push_back(uri); });
    const UriQuery floating(std::string("loom://test/small?floating=true"));
    Promise<Val> promise = service->open(floating);
    spin();
    EXPECT_TRUE(service->isOpened(floating).val);
    EXPECT_TRUE(service->stack().empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(openedUris.empty());
    service->raise(floating);
    EXPECT_EQ(service->closeSync(floating).code(), 0);
    EXPECT_FALSE(service->isOpened(floating).val);
}

// Destroying the service ends every wait with the cancel code, and a close body still queued does
// not touch the dead service.
TEST_F(InteractiveFixture, DestroyingTheServiceEndsEveryWait)
{
    Watchdog watchdog(provider.get());
    provider->deferOpenReports = false;
    Outcome pending;
    Promise<Val> other = service->open(UriQuery(std::string("loom://test/small?number=9")));
    pending.listen(other, &receiver);

    Ret queuedClose;
    bool closeSettled = false;
    brio::async::Asyncable local;
    QTimer::singleShot(0, [&] {
        // The provider is gone with the window: nobody will report these dialogs any more.
        provider.reset();
        Promise<Ret> close = service->close(SMALL);
        close.onResolve(&local, [&](const Ret& ret) {
            queuedClose = ret;
            closeSettled = true;
        });
        service.reset();
    });
    const RetVal<Val> result = service->openSync(UriQuery(std::string("loom://test/small?number=1")));

    EXPECT_EQ(result.ret.code(), 3);
    EXPECT_TRUE(pending.rejected);
    EXPECT_EQ(pending.code, 3);
    ASSERT_TRUE(waitFor([&] { return closeSettled; }));
    EXPECT_EQ(queuedClose.code(), 3);
}

// Closing what nobody will report (a page; a dialog the provider no longer has) is counted at once.
TEST_F(InteractiveFixture, ClosesThatNobodyReportsDoNotWaitForever)
{
    Watchdog watchdog(provider.get());
    Promise<Val> page = service->open(UriQuery(PAGE));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    EXPECT_EQ(service->closeSync(UriQuery(PAGE)).code(), 1);
    EXPECT_EQ(service->stack(), std::vector<Uri>({ PAGE }));

    Promise<Val> dialog = service->open(UriQuery(SMALL));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 2; }));
    provider->forget(topId(*service));
    EXPECT_EQ(service->closeSync(UriQuery(SMALL)).code(), 1);

    // Nothing matches: success at once.
    EXPECT_EQ(service->closeSync(UriQuery(std::string("loom://test/none"))).code(), 0);
}

TEST_F(InteractiveFixture, CloseAllDialogsLeavesPagesAndDiagnosticsOpen)
{
    Watchdog watchdog(provider.get());
    Promise<Val> page = service->open(UriQuery(PAGE));
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    Promise<Val> diagnostics = service->open(UriQuery(DIAGNOSTICS));
    Outcome small;
    Promise<Val> smallPromise = service->open(UriQuery(SMALL));
    small.listen(smallPromise, &receiver);
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 3; }));

    EXPECT_EQ(service->closeAllDialogsSync().code(), 0);
    EXPECT_EQ(service->stack(), std::vector<Uri>({ PAGE, DIAGNOSTICS }));
    EXPECT_TRUE(small.resolved);

    // A second close of a dialog whose close is pending counts it as done for that request.
    MemLog log;
    bool firstDone = false;
    bool secondDone = false;
    brio::async::Asyncable local;
    service->close(DIAGNOSTICS).onResolve(&local, [&](const Ret&) { firstDone = true; });
    service->close(DIAGNOSTICS).onResolve(&local, [&](const Ret&) { secondDone = true; });
    ASSERT_TRUE(waitFor([&] { return firstDone && secondDone; }));
    EXPECT_TRUE(log.contains("ok"));
}

TEST_F(InteractiveFixture, CloseReportsOfUnknownIdsAndMapsWithoutCodeChangeNothingOrFail)
{
    Watchdog watchdog(provider.get());
    {
        MemLog log;
        service->onClose("object://nothing_1", QVariantMap { { "errcode", 0 } });
        EXPECT_TRUE(log.contains("obj.objectId.isValid()"));
    }

    Outcome dialog;
    Promise<Val> promise = service->open(UriQuery(SMALL));
    dialog.listen(promise, &receiver);
    ASSERT_TRUE(waitFor([&] { return service->stack().size() == 1; }));
    MemLog log;
    provider->finish(provider->lastDialog(), { { "value", 5 } });
    ASSERT_TRUE(waitFor([&] { return dialog.settled(); }));
    EXPECT_TRUE(dialog.rejected);
    EXPECT_EQ(dialog.code, 1);
    EXPECT_TRUE(log.contains("jsobj.contains(\"errcode\")"));

    const RetVal<Val> ok = Interactive::toRetVal(QVariantMap { { "errcode", 0 } });
    EXPECT_TRUE(ok.ret.success());
    EXPECT_EQ(ok.val.type(), Val::Type::Undefined);
    EXPECT_EQ(Interactive::toRetVal(QVariantMap { { "errcode", 3 } }).ret.code(), 3);
    EXPECT_EQ(Interactive::toRet(QVariant()).code(), 1);
}

TEST_F(InteractiveFixture, ObjectIdsNameTheClassAndCountAcrossCalls)
{
    QObject object;
    const QString first = service->objectId(QVariant::fromValue(&object));
    const QString second = service->objectId(QVariant(42));
    EXPECT_TRUE(first.startsWith("object://QObject_")) << first.toStdString();
    EXPECT_TRUE(second.startsWith("object://unknown_")) << second.toStdString();
    EXPECT_EQ(second.section('_', -1).toInt(), first.section('_', -1).toInt() + 1);

    MemLog log;
    EXPECT_TRUE(service->objectId(QVariant::fromValue(static_cast<QObject*>(nullptr))).isEmpty());
    EXPECT_TRUE(log.contains("obj"));
}
