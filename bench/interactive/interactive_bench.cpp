// The interactive service's cost over doing the same work directly. Each dialog is closed on the turn
// after it is first on the screen (its first frame or paint), and the caller waits for the close in
// both runs: `openSync` of a small QML dialog (the provider compiles and creates it from its module, as the
// window's provider does) beside compiling, creating, showing and closing the same component without
// the service; the test dialog opened by URI beside the same class made and shown directly, and beside
// a bare QDialog. The first (cold) open of each is its own run, outside the table.
#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QPointer>
#include <QTimer>

#include "brio/modularity/ioc.h"
#include "framework/interactive/internal/interactive.h"
#include "framework/interactive/internal/interactiveuriregister.h"
#include "framework/interactive/testdialog.h"

#include "qmlprovider.h"

using namespace loom;
using namespace loom::interactive;

namespace {
[[maybe_unused]] const bool compared
    = mgbench::Compare("interactive: openSync of a small QML dialog, closed once shown", "BM_OpenSyncQmlDialog",
          "BM_QmlDialogDirect", 1.3)
    && mgbench::Compare(
        "interactive: test dialog by URI, opened and closed", "BM_OpenTestDialogByUri", "BM_TestDialogDirect", 1.3)
    // Not like for like, kept as asked: the test dialog's layout, two labels and button box cost
    // several times a bare dialog on their own, so this row shows that cost, not the service's.
    && mgbench::Compare(
        "interactive: test dialog by URI beside a bare QDialog", "BM_OpenTestDialogByUri", "BM_BareQDialog", 1.3);

const Uri SMALL(std::string("loom://bench/small"));
const Uri TEST_DIALOG(std::string("loom://devtools/interactive/testdialog"));
const char* SMALL_SOURCE = "import LoomTest.Dialogs\nSmallDialog {}\n";
// Focus changes announce the same URI again: each dialog is answered once.
const char* ANSWERED = "benchAnswered";

// Runs `close` on the turn after the dialog is first on the screen: the first frame of a QML window,
// the first paint of a widget dialog, or at once when that has happened already.
class WhenShown : public QObject
{
public:
    WhenShown(QObject* dialog, std::function<void()> close)
        : QObject(dialog)
        , m_close(std::move(close))
    {
        if (auto* window = qobject_cast<QWindow*>(dialog)) {
            // A Qt Quick window draws its frame while it handles its exposure.
            if (window->isExposed()) {
                QTimer::singleShot(0, this, &WhenShown::shown);
            } else {
                window->installEventFilter(this);
            }
        } else if (dialog->property(PAINTED).toBool()) {
            QTimer::singleShot(0, this, &WhenShown::shown);
        } else {
            dialog->installEventFilter(this);
        }
    }

    // Marks widgets that have painted, so that a dialog answered later knows it has been seen.
    static const char* const PAINTED;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Paint || (window && event->type() == QEvent::Expose)) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &WhenShown::shown);
        }
        return false;
    }

private:
    void shown()
    {
        if (m_close) {
            const auto close = std::move(m_close);
            m_close = nullptr;
            close();
        }
    }

    std::function<void()> m_close;
};
const char* const WhenShown::PAINTED = "benchPainted";

// Records the first paint of every dialog, whoever made it.
class PaintMarker : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QDialog*>(watched)) {
            watched->setProperty(WhenShown::PAINTED, true);
        }
        return false;
    }
};

struct Window
{
    Window()
    {
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 77;
        service = std::make_unique<Interactive>(ctx);
        provider = std::make_unique<interactivetest::QmlProvider>(service.get());
        // A dialog that has entered the stack is answered once it is on the screen, as a quick user would.
        service->currentUriChanged().onReceive(&receiver, [this](const Uri& uri) {
            if (uri == SMALL) {
                QPointer<QObject> dialog = provider->lastDialog();
                if (dialog && !dialog->property(ANSWERED).toBool()) {
                    dialog->setProperty(ANSWERED, true);
                    new WhenShown(dialog, [this, dialog]() {
                        if (dialog) {
                            provider->finish(dialog, { { "errcode", 0 } });
                        }
                    });
                }
            } else if (uri == TEST_DIALOG) {
                QPointer<QDialog> dialog = qobject_cast<QDialog*>(topDialog());
                if (dialog && !dialog->property(ANSWERED).toBool()) {
                    dialog->setProperty(ANSWERED, true);
                    new WhenShown(dialog, [dialog]() {
                        if (dialog) {
                            dialog->accept();
                        }
                    });
                }
            }
        });
    }

    QWidget* topDialog() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TestDialog*>(widget) && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    brio::modularity::ContextPtr ctx;
    std::unique_ptr<Interactive> service;
    std::unique_ptr<interactivetest::QmlProvider> provider;
    brio::async::Asyncable receiver;
};

Window* s_window = nullptr;

// Closed dialogs delete themselves on a later turn; a caller inside the running application returns
// to its event loop, which deletes them. Both runs pay for it in each iteration.
void deleteClosed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openSyncSmall(benchmark::State& state)
{
    for (auto _ : state) {
        const RetVal<Val> result = s_window->service->openSync(UriQuery(SMALL));
        if (!result.ret.success()) {
            state.SkipWithError("the dialog did not open");
            return;
        }
        deleteClosed();
    }
}

void smallDirect(benchmark::State& state, QQmlEngine& engine)
{
    for (auto _ : state) {
        QQmlComponent component(&engine);
        component.setData(SMALL_SOURCE, QUrl());
        QObject* dialog = component.createWithInitialProperties(QVariantMap());
        if (!dialog) {
            state.SkipWithError("the component was not created");
            return;
        }
        QEventLoop loop;
        QObject::connect(dialog, SIGNAL(closed()), &loop, SLOT(quit()));
        new WhenShown(dialog, [dialog]() { QMetaObject::invokeMethod(dialog, "hide"); });
        QMetaObject::invokeMethod(dialog, "show");
        loop.exec();
        dialog->deleteLater();
        deleteClosed();
    }
}

void testDialogByUri(benchmark::State& state)
{
    for (auto _ : state) {
        const RetVal<Val> result = s_window->service->openSync(UriQuery(TEST_DIALOG).withParam("title", Val("Bench")));
        if (result.ret.code() != 0) {
            state.SkipWithError("the dialog was not accepted");
            return;
        }
        deleteClosed();
    }
}

template<class Dialog>
void dialogDirect(benchmark::State& state)
{
    for (auto _ : state) {
        auto* dialog = new Dialog();
        if constexpr (std::is_same_v<Dialog, TestDialog>) {
            dialog->setTitle("Bench");
        }
        dialog->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        new WhenShown(dialog, [dialog]() { dialog->accept(); });
        dialog->show();
        dialog->activateWindow();
        loop.exec();
        dialog->deleteLater();
        deleteClosed();
    }
}

QQmlEngine* s_peerEngine = nullptr;

void BM_OpenSyncQmlDialog_Cold(benchmark::State& state)
{
    openSyncSmall(state);
}
void BM_QmlDialogDirect_Cold(benchmark::State& state)
{
    smallDirect(state, *s_peerEngine);
}
void BM_OpenTestDialogByUri_Cold(benchmark::State& state)
{
    testDialogByUri(state);
}
void BM_TestDialogDirect_Cold(benchmark::State& state)
{
    dialogDirect<TestDialog>(state);
}
void BM_BareQDialog_Cold(benchmark::State& state)
{
    dialogDirect<QDialog>(state);
}

void BM_OpenSyncQmlDialog(benchmark::State& state)
{
    openSyncSmall(state);
}
void BM_QmlDialogDirect(benchmark::State& state)
{
    smallDirect(state, *s_peerEngine);
}
void BM_OpenTestDialogByUri(benchmark::State& state)
{
    testDialogByUri(state);
}
void BM_TestDialogDirect(benchmark::State& state)
{
    dialogDirect<TestDialog>(state);
}
void BM_BareQDialog(benchmark::State& state)
{
    dialogDirect<QDialog>(state);
}
} // namespace

// Cold first: each measures its own first open, on its own engine or first widget of its kind.
BENCHMARK(BM_OpenSyncQmlDialog_Cold)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QmlDialogDirect_Cold)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTestDialogByUri_Cold)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestDialogDirect_Cold)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQDialog_Cold)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenSyncQmlDialog)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QmlDialogDirect)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenTestDialogByUri)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TestDialogDirect)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQDialog)->Iterations(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    interactivetest::ensureApp();
    interactivetest::registerTestDialogs();
    PaintMarker paints;
    qApp->installEventFilter(&paints);

    auto reg = std::make_shared<InteractiveUriRegister>();
    reg->registerQmlDialogUri(SMALL, "LoomTest.Dialogs", "SmallDialog");
    reg->registerWidgetUri<TestDialog>(TEST_DIALOG);
    brio::modularity::globalIoc()->registerService<IInteractiveUriRegister>("bench", reg);

    {
        QQmlEngine peerEngine;
        s_peerEngine = &peerEngine;
        Window window;
        s_window = &window;
        benchmark::RunSpecifiedBenchmarks();
        s_window = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
