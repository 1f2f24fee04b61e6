#include <memory>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QWidget>

#include <gtest/gtest.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/global/modularity/ioc.h"
#include "framework/global/modularity/qmlioccontext.h"

#include "apptestutils.h"

using namespace loom;
using namespace loom::modularity;

namespace {
ContextPtr contextWithId(uint16_t id)
{
    auto ctx = std::make_shared<Context>();
    ctx->id = id;
    return ctx;
}

// A window's engine as the UI engine sets it up: its root context carries the window's context.
class WindowEngine
{
public:
    explicit WindowEngine(uint16_t id, bool withMarker = true)
    {
        engine.rootContext()->setObjectName("Root QQmlContext: " + QString::number(id));
        if (withMarker) {
            setMarker(contextWithId(id));
        }
        // A type of our own, so the test needs no installed QML module.
        static const int registered = qmlRegisterType<QObject>("LoomGlobalTests", 1, 0, "Plain");
        (void)registered;
        QQmlComponent component(&engine);
        component.setData("import LoomGlobalTests 1.0\nPlain {}", QUrl());
        root.reset(component.create());
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
        }
    }

    void setMarker(const ContextPtr& ctx)
    {
        auto* marker = new QmlIoCContext(&engine);
        marker->ctx = ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(marker));
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

class IWindowService : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IWindowService)
};

class WindowService : public IWindowService
{
};
} // namespace

class QmlContextLookupTest : public ::testing::Test
{
protected:
    void SetUp() override { apptest::ensureApp(); }
};

TEST_F(QmlContextLookupTest, QmlObjectsFindTheirWindowThroughTheirParents)
{
    WindowEngine window(3);
    ASSERT_TRUE(window.root);

    // Made before the object joins the QML tree; looks only when called.
    QObject helper;
    const auto getter = iocCtxForQmlObject(&helper);
    helper.setParent(window.root.get());

    const ContextPtr ctx = getter();
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->id, 3);
    helper.setParent(nullptr);

    EXPECT_EQ(iocCtxForQmlContext(qmlContext(window.root.get()))->id, 3);
}

TEST_F(QmlContextLookupTest, MissingMarkersGiveNoContextAndAreLogged)
{
    WindowEngine window(5, false);
    ASSERT_TRUE(window.root);
    const auto getter = iocCtxForQmlObject(window.root.get());
    {
        apptest::LogCapture log;
        EXPECT_FALSE(getter());
        EXPECT_TRUE(log.contains("ASSERT FAILED:    qmlIoc")) << log.content();
        EXPECT_TRUE(log.contains("QmlIoCContext is not set for QML Context: \"Root QQmlContext: 5\" "))
            << log.content();
    }

    // Asked again once the engine has its marker.
    window.setMarker(contextWithId(5));
    ASSERT_TRUE(getter());
    EXPECT_EQ(getter()->id, 5);

    // A marker without a context is not an error.
    {
        window.setMarker(nullptr);
        apptest::LogCapture log;
        EXPECT_FALSE(getter());
        EXPECT_EQ(log.content(), "");
    }

    QObject outside;
    apptest::LogCapture log;
    EXPECT_FALSE(iocCtxForQmlObject(&outside)());
    EXPECT_TRUE(log.contains("ASSERT FAILED:    ctx"));
    EXPECT_TRUE(log.contains("QQmlContext is not set for QML Object: QObject"));
}

TEST_F(QmlContextLookupTest, WidgetsFindTheirWindowThroughTheDialogProperty)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        GTEST_SKIP() << "widgets need a QApplication";
    }

    const ContextPtr window = contextWithId(2);
    contextIoc(window)->registerService<IWindowService>("tests", std::make_shared<WindowService>());

    QWidget dialog;
    dialog.setProperty("ioc_context", 2);
    auto* field = new QWidget(&dialog);

    struct Editor : public Contextable
    {
        explicit Editor(const QWidget* w)
            : Contextable(iocCtxForQWidget(w))
        { }
        ContextInject<IWindowService> service { this };
    } editor(field);

    ASSERT_TRUE(editor.iocContext());
    EXPECT_EQ(editor.iocContext()->id, 2);
    EXPECT_EQ(editor.service.get(), contextIoc(window)->resolve<IWindowService>("tests"));
    removeContextIoc(window);

    QWidget lone;
    {
        apptest::LogCapture log;
        EXPECT_FALSE(iocCtxForQWidget(&lone)());
        EXPECT_TRUE(log.contains("\"UNREACHABLE    "));
        EXPECT_TRUE(log.contains("ASSERT FAILED:    UNREACHABLE was reached"));
    }
    apptest::LogCapture log;
    EXPECT_FALSE(iocCtxForQWidget(nullptr)());
    EXPECT_TRUE(log.contains("ASSERT FAILED:    w"));
}
