#include <QFontDatabase>
#include <QJSValue>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "framework/languages/ilanguagesservice.h"
#include "framework/ui/internal/uiconfiguration.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/view/qmldataformatter.h"
#include "framework/ui/view/qmltooltip.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
brio::modularity::ContextPtr makeContext(uint16_t id)
{
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = id;
    return ctx;
}

class UiEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { uitest::ensureUiApp(); }
};
} // namespace

TEST_F(UiEngineTest, RootContextCarriesTheWindowObjects)
{
    UiEngine engine(makeContext(3));
    engine.setupRootContext();
    QQmlApplicationEngine* qml = engine.qmlAppEngine();
    ASSERT_TRUE(qml);
    EXPECT_EQ(qml->rootContext()->objectName(), "Root QQmlContext: 3");
    EXPECT_EQ(qml->rootContext()->contextProperty("ui").value<QObject*>(), &engine);

    QQmlComponent component(qml);
    component.setData("import QtQml\nQtObject { property var r: [qsTrc('ui', 'Light'), qsTrc('ui', 'Light', '', -1), "
                      "ui.df.formatReal(2.5), api.launcher !== null, typeof ioc_context] }",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    const QJSValue result = object->property("r").value<QJSValue>();
    EXPECT_EQ(result.property(0).toString(), "Light");
    EXPECT_EQ(result.property(1).toString(), "Light");
    EXPECT_EQ(result.property(2).toString(), "2.5");
    EXPECT_TRUE(result.property(3).toBool());
    EXPECT_EQ(result.property(4).toString(), "object");

    // Software rendering (as on the offscreen platform) allows no visual effects.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    EXPECT_EQ(engine.graphicsApi(), QSGRendererInterface::Software);
    EXPECT_EQ(engine.graphicsApiName(), "software");
    EXPECT_FALSE(engine.isEffectsAllowed());

    engine.quit();
    EXPECT_EQ(engine.qmlAppEngine(), nullptr);
    EXPECT_EQ(engine.qmlEngine(), nullptr);
    engine.quit();
}

TEST_F(UiEngineTest, RootItemChangesAreAnnouncedOnce)
{
    UiEngine engine(makeContext(4));
    QQuickItem a;
    QQuickItem b;
    QSignalSpy spy(&engine, &UiEngine::rootItemChanged);
    engine.setRootItem(&a);
    engine.setRootItem(&a);
    engine.setRootItem(&b);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(UiEngineTest, BlendColorsPutsTheSecondOverTheFirst)
{
    UiEngine engine(makeContext(5));
    struct Case
    {
        QColor c1;
        QColor c2;
        QColor expected;
    };
    const Case cases[] = {
        { QColor(10, 20, 30, 0), QColor(40, 50, 60, 0), QColor(0, 0, 0, 0) },
        { QColor(10, 20, 30, 128), QColor(200, 100, 50), QColor(200, 100, 50, 255) },
        { QColor(255, 0, 0), QColor(0, 0, 255, 0), QColor(255, 0, 0, 255) },
    };
    for (const Case& c : cases) {
        const QColor out = engine.blendColors(c.c1, c.c2);
        EXPECT_EQ(out.rgba(), c.expected.rgba()) << c.c1.name(QColor::HexArgb).toStdString() << " "
                                                 << c.c2.name(QColor::HexArgb).toStdString() << " -> "
                                                 << out.name(QColor::HexArgb).toStdString();
    }

    struct WeightCase
    {
        float alpha;
        QColor expected;
    };
    const QColor c1(100, 50, 0, 10);
    const QColor c2(200, 150, 255, 20);
    const WeightCase weights[] = {
        { 0.0f, QColor(100, 50, 0) },
        { 1.0f, QColor(200, 150, 255) },
        { 0.5f, QColor(150, 100, 127) },
        { 2.0f, QColor() },
        { -1.5f, QColor() },
    };
    for (const WeightCase& w : weights) {
        const QColor out = engine.blendColors(c1, c2, w.alpha);
        EXPECT_EQ(out.isValid(), w.expected.isValid()) << w.alpha;
        if (w.expected.isValid()) {
            EXPECT_EQ(out.rgba(), w.expected.rgba()) << w.alpha;
        }
    }
    EXPECT_NEAR(engine.colorWithAlphaF(QColor(Qt::red), 0.25f).alphaF(), 0.25, 0.01);
}

TEST(QmlDataFormatterTest, FormatsRealsForDisplay)
{
    struct Case
    {
        const char* locale;
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        { "C", 2.5, 2, "2.5" },
        { "C", 3.0, 2, "3" },
        { "C", 1.239, 2, "1.24" },
        { "C", 10.0, 2, "10" },
        { "C", 7.0, 0, "7" },
        { "C", 100.0, 0, "100" },
        { "C", 0.05, 1, "0.1" },
        { "C", -2.50, 3, "-2.5" },
        { "de_DE", 0.5, 2, "0,5" },
        { "de_DE", 1234.5, 2, "1.234,5" },
        { "de_DE", 20.0, 2, "20" },
    };
    const QLocale saved;
    QmlDataFormatter formatter;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(formatter.formatReal(c.value, c.decimals), c.expected) << c.locale << " " << c.value;
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(formatter.formatReal(1.25), "1.25");
    QLocale::setDefault(saved);
}

namespace {
// The tool tip's signals as a list of events.
struct ToolTipLog
{
    explicit ToolTipLog(QmlToolTip& tip)
    {
        QObject::connect(&tip, &QmlToolTip::showToolTip,
            [this](QQuickItem* item, const QString& title, const QString& description, const QString& shortcut) {
                events.push_back("show:" + item->objectName() + ":" + title + ":" + description + ":" + shortcut);
            });
        QObject::connect(&tip, &QmlToolTip::hideToolTip, [this]() { events.push_back("hide"); });
    }
    QStringList events;
};
} // namespace

TEST_F(UiEngineTest, ToolTipFollowsItsTransitions)
{
    QmlToolTip tip(nullptr, makeContext(6));
    QQuickItem a;
    a.setObjectName("A");
    QQuickItem b;
    b.setObjectName("B");
    ToolTipLog log(tip);

    // Shown after the delay, with the texts as given.
    tip.show(&a, "Title");
    QTest::qWait(100);
    EXPECT_TRUE(log.events.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(log.events, QStringList { "show:A:Title::" }, 2000);

    // Moves to the next item at once.
    tip.show(&b, "Bee", "desc", "Ctrl+B");
    EXPECT_EQ(log.events.last(), "show:B:Bee:desc:Ctrl+B");

    // A hide for another item is ignored; the pointer coming back cancels the close.
    tip.hide(&a);
    tip.hide(&b);
    QTest::qWait(200);
    tip.show(&b, "ignored");
    QTest::qWait(700);
    EXPECT_EQ(log.events.size(), 2);

    // Forced closing is immediate.
    tip.hide(&b, true);
    EXPECT_EQ(log.events.last(), "hide");
    log.events.clear();

    // Withdrawn before it opened: nothing at all.
    tip.show(&a, "A");
    QTest::qWait(100);
    tip.hide(&a);
    QTest::qWait(900);
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join(",").toStdString();

    // A wheel turn anywhere closes a pending tool tip, which then never opens.
    tip.show(&a, "A");
    QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&b, &wheel);
    EXPECT_EQ(log.events, QStringList { "hide" });
    QTest::qWait(700);
    EXPECT_EQ(log.events, QStringList { "hide" });
    log.events.clear();

    // The item's destruction closes its tool tip.
    auto* c = new QQuickItem();
    c->setObjectName("C");
    tip.show(c, "C");
    QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 1, 2000);
    delete c;
    EXPECT_EQ(log.events.last(), "hide");
}

namespace {
class Languages : public languages::ILanguagesService
{
public:
    const languages::Language& currentLanguage() const override { return language; }
    languages::Language language;
};
} // namespace

TEST_F(UiEngineTest, TextFontsAndLayoutDirection)
{
    UiEngine engine(makeContext(8));
    auto languages = std::make_shared<Languages>();
    languages->language.direction = Qt::RightToLeft;
    brio::modularity::globalIoc()->registerService<languages::ILanguagesService>("languages", languages);
    EXPECT_EQ(engine.currentLanguageLayoutDirection(), Qt::RightToLeft);

    const auto configuration = brio::modularity::globalIoc()->resolve<IUiConfiguration>("ui");
    ASSERT_TRUE(configuration);
    const QStringList all = QFontDatabase::families();
    ASSERT_FALSE(all.isEmpty());
    const QString musical = all.first();
    // A music font's text companion stays a text font; a family that is not installed changes nothing.
    configuration->setNonTextFonts({ musical, musical + " Text", "Not Installed" });
    QStringList expected = all;
    expected.removeAll(musical);
    EXPECT_EQ(engine.allTextFonts(), expected);
    configuration->setNonTextFonts({});
    EXPECT_EQ(engine.allTextFonts(), all);
}
