#pragma once

#include <memory>

#include <QTimer>

#include "brio/async/threadqueuepool.h"
#include "framework/interactive/internal/interactive.h"

#include "fixture.h"
#include "uicomponentsfixture.h"

void qml_register_types_Loom_UiComponents();

namespace uicomponentstest {
[[gnu::used]] inline void (*const keepPickerTypes)() = &qml_register_types_Loom_UiComponents;

// The window of UiComponentsFixture with the real interactive service in its context; its file and folder
// dialogs are the interactive tests' small QML stand-ins, answered as a user would.
class PickersFixture : public UiComponentsFixture
{
protected:
    void SetUp() override
    {
        UiComponentsFixture::SetUp();
        static const bool queue = []() {
            auto* timer = new QTimer(qApp);
            const auto mainThread = std::this_thread::get_id();
            QObject::connect(timer, &QTimer::timeout,
                [mainThread]() { brio::async::threadQueuePool().processMessages(mainThread); });
            timer->start(1);
            return true;
        }();
        (void)queue;
        // The global services are emptied after every test; the register itself is made once.
        auto reg = interactivetest::uriRegister();
        auto* global = brio::modularity::globalIoc();
        if (!global->resolve<loom::interactive::IInteractiveUriRegister>("test")) {
            global->registerService<loom::interactive::IInteractiveUriRegister>("test", reg);
        }
        service = std::make_shared<loom::interactive::Interactive>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<loom::IInteractive>("test", service);
        provider = std::make_unique<interactivetest::QmlProvider>(service.get());
    }

    void TearDown() override
    {
        objects.clear();
        provider.reset();
        interactivetest::spin(5);
        service.reset();
        interactivetest::spin(5);
        UiComponentsFixture::TearDown();
    }

    // Closes the next dialog that enters the stack with this result, after running `before` (if any).
    void answerNext(const QVariantMap& ret, std::function<void()> before = {})
    {
        const size_t opened = service->stack().size();
        interactivetest::whenReady([this, opened] { return service->stack().size() > opened; },
            [this, ret, before] {
                if (before) {
                    before();
                }
                provider->finish(provider->lastDialog(), ret);
            });
    }

    std::shared_ptr<loom::interactive::Interactive> service;
    std::unique_ptr<interactivetest::QmlProvider> provider;
};

inline QVariantMap chosen(const QString& value)
{
    return { { "errcode", 0 }, { "value", value } };
}

inline const QVariantMap CANCELLED { { "errcode", 3 } };
} // namespace uicomponentstest
