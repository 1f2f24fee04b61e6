#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"
#include "framework/interactive/internal/interactive.h"
#include "framework/interactive/internal/interactiveuriregister.h"
#include "framework/interactive/testdialog.h"

#include "qmlprovider.h"
#include "watchdog.h"

namespace interactivetest {
inline const loom::Uri SMALL(std::string("loom://test/small"));
inline const loom::Uri FAILING(std::string("loom://test/failing"));
inline const loom::Uri MISSING(std::string("loom://test/missing"));
inline const loom::Uri PAGE(std::string("loom://test/page"));
inline const loom::Uri DIAGNOSTICS(std::string("loom://diagnostics/test"));
inline const loom::Uri STANDARD(std::string("loom://interactive/standard"));
inline const loom::Uri TEST_DIALOG(std::string("loom://devtools/interactive/testdialog"));

inline std::shared_ptr<loom::interactive::InteractiveUriRegister> uriRegister()
{
    using namespace loom::interactive;
    static const std::shared_ptr<InteractiveUriRegister> reg = []() {
        auto r = std::make_shared<InteractiveUriRegister>();
        r->registerQmlDialogUri(SMALL, "LoomTest.Dialogs", "SmallDialog");
        r->registerQmlDialogUri(DIAGNOSTICS, "LoomTest.Dialogs", "SmallDialog");
        r->registerQmlDialogUri(FAILING, "LoomTest.Dialogs", "FailingDialog");
        r->registerQmlDialogUri(MISSING, "LoomTest.Dialogs", "NoSuchDialog");
        // The standard dialog's stand-in: a small dialog that the tests answer.
        r->registerQmlDialogUri(STANDARD, "LoomTest.Dialogs", "SmallDialog");
        r->registerQmlDialogUri(loom::Uri(std::string("loom://interactive/progress")), "LoomTest.Dialogs", "SmallDialog");
        // The file, folder and extension viewer dialogs' stand-ins: the tests read what they were sent
        // and answer as the real ones do.
        for (const char* uri : { "loom://interactive/selectfile", "loom://interactive/selectdir",
                 "loom://interactive/selectmultipledirectories", "loom://extensions/viewer" }) {
            r->registerQmlDialogUri(loom::Uri(std::string(uri)), "LoomTest.Dialogs", "SmallDialog");
        }
        r->registerPageUri(PAGE);
        r->registerWidgetUri<TestDialog>(TEST_DIALOG);
        brio::modularity::globalIoc()->registerService<IInteractiveUriRegister>("test", r);
        return r;
    }();
    return reg;
}

inline void spin(int ms = 20)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the action from the event loop once `ready` holds, as a user would answer a dialog that has
// appeared (QML windows report their opening on a later turn). Used inside nested waits.
inline void whenReady(std::function<bool()> ready, std::function<void()> action)
{
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [ready, action, weak]() {
        if (ready()) {
            action();
        } else if (auto self = weak.lock()) {
            QTimer::singleShot(2, [self]() { (*self)(); });
        }
    };
    QTimer::singleShot(0, [poll]() { (*poll)(); });
}

class InteractiveFixture : public ::testing::Test
{
protected:
    // Closes the next dialog that enters the stack with this result map, as its own buttons would.
    void answerNext(const QVariantMap& ret)
    {
        const size_t before = service->stack().size();
        whenReady([this, before] { return service->stack().size() > before; },
            [this, ret] { provider->finish(provider->lastDialog(), ret); });
    }

    void SetUp() override
    {
        ensureApp();
        uriRegister();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 14;
        service = std::make_unique<loom::interactive::Interactive>(ctx);
        provider = std::make_unique<QmlProvider>(service.get());
        service->currentUriChanged().onReceive(&receiver, [this](const loom::Uri& uri) { announced.push_back(uri); });
    }

    void TearDown() override
    {
        provider.reset();
        spin(5);
        service.reset();
        spin(5);
    }

    brio::modularity::ContextPtr ctx;
    std::unique_ptr<loom::interactive::Interactive> service;
    std::unique_ptr<QmlProvider> provider;
    brio::async::Asyncable receiver;
    std::vector<loom::Uri> announced;
};
} // namespace interactivetest
