#include <cmath>

#include <QFont>

#include <gtest/gtest.h>

#include "framework/draw/drawmodule.h"
#include "framework/draw/fontmetrics.h"
#include "framework/draw/fontprovider.h"
#include "framework/draw/fontproviderdispatcher.h"
#include "framework/draw/iimageprovider.h"
#include "framework/draw/internal/fontpaintdevice.h"
#include "framework/draw/internal/fontsdatabase.h"
#include "framework/draw/internal/fontsengine.h"
#include "framework/draw/internal/qfontprovider.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
Font dejavu(double points, int type = 0)
{
    Font f(String("DejaVu Sans"), type);
    f.setPointSizeF(points);
    return f;
}

class FontProvidersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApp();
        resetServices();
        module = std::make_unique<DrawModule>();
        module->registerServices();
        module->onInit(IApplication::RunMode::Gui);
        auto db = brio::modularity::globalIoc()->resolve<IFontsDatabase>("draw");
        db->addFont(FontDataKey { String("DejaVu Sans") }, DRAW_TEST_DEJAVU);
        db->setDefaultFont(Font::Default, FontDataKey { String("DejaVu Sans") });
    }

    std::unique_ptr<DrawModule> module;
};
} // namespace

TEST_F(FontProvidersTest, QtProviderMeasuresAt1200Dpi)
{
    QFontProvider qt;
    const Font f = dejavu(12);
    Font px200(String("DejaVu Sans"), 0);
    px200.setPixelSize(200);
    EXPECT_NEAR(qt.ascent(f), qt.ascent(px200), 1.0) << "12 points on the device are 200 pixels";
    EXPECT_EQ(FontPaintDevice::instance()->logicalDpiX(), 1200);
    EXPECT_NEAR(qt.height(f), qt.ascent(f) + qt.descent(f), 1.0);
    EXPECT_EQ(qt.capHeight(f), std::round(qt.capHeight(f)));
    EXPECT_FALSE(qt.inFont(f, U' '));
    EXPECT_TRUE(qt.inFont(f, U'a'));
    EXPECT_GT(qt.horizontalAdvance(f, U'\U0001D400'), 0.0);
    EXPECT_EQ(qt.tightBoundingRect(f, String("   ")), RectF());
    EXPECT_EQ(qt.tightBoundingRect(f, String()), RectF());
    EXPECT_GT(qt.horizontalAdvance(f, String("Marigold")), qt.horizontalAdvance(f, String("Mari")));

    Font pixels(String("DejaVu Sans"), 0);
    pixels.setPixelSize(20);
    EXPECT_NEAR(qt.ascent(pixels), qt.ascent(dejavu(12)) * 20 / 200, 1.0);

    const RectF outline = qt.boundingRect(dejavu(12, Font::Outline), U'o');
    const RectF plain = qt.boundingRect(dejavu(12), U'o');
    EXPECT_GT(outline.width(), 0.0);
    EXPECT_LT(outline.width(), plain.width()) << "the outline's exact extent, without side bearings";

    Font nan = dejavu(std::nan(""));
    EXPECT_GT(qt.ascent(nan), 0.0);
}

TEST_F(FontProvidersTest, ServicesTheModuleRegisters)
{
    auto ioc = brio::modularity::globalIoc();
    EXPECT_TRUE(std::dynamic_pointer_cast<QFontProvider>(ioc->resolve<IFontProvider>("draw")));
    EXPECT_TRUE(ioc->resolveService(brio::modularity::InterfaceInfo("IImageProvider", "draw")));
    EXPECT_FALSE(ioc->resolveService(brio::modularity::InterfaceInfo("loom::draw::IImageProvider", "draw")));
    EXPECT_TRUE(ioc->resolveService(brio::modularity::InterfaceInfo("loom::draw::IFontsEngine", "draw")));
    EXPECT_TRUE(ioc->resolveService(brio::modularity::InterfaceInfo("loom::draw::IFontsDatabase", "draw")));
    EXPECT_EQ(module->moduleName(), "draw");

    // A fresh module's database holds nothing.
    resetServices();
    DrawModule fresh;
    fresh.registerServices();
    auto db = std::dynamic_pointer_cast<FontsDatabase>(ioc->resolve<IFontsDatabase>("draw"));
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->fallbackFonts(3).empty());
}

TEST_F(FontProvidersTest, EngineProviderDispatcherAndMetrics)
{
    auto engineProvider = std::make_shared<FontProvider>();
    auto qtProvider = std::make_shared<QFontProvider>();
    const Font f = dejavu(12);
    EXPECT_EQ(engineProvider->addFontFile(String("x"), "/nowhere.ttf"), 1);
    EXPECT_DOUBLE_EQ(engineProvider->ascent(f), (1556 * 12800 / 2048) / 64.0);
    EXPECT_NE(engineProvider->ascent(f), qtProvider->ascent(f));
    // A surrogate pair reaches the engine as one character: one placeholder advance, not two.
    EXPECT_DOUBLE_EQ(engineProvider->horizontalAdvance(f, String::fromUcs4(U'\U0010FFFD')),
        engineProvider->horizontalAdvance(f, U'\U0010FFFD'));

    FontProviderDispatcher dispatcher(engineProvider, qtProvider);
    EXPECT_EQ(dispatcher.ascent(f), engineProvider->ascent(f));
    EXPECT_EQ(dispatcher.horizontalAdvance(f, String("abc")), qtProvider->horizontalAdvance(f, String("abc")));
    EXPECT_EQ(dispatcher.addFontFile(String("x"), "/nowhere.ttf"), -1) << "files go to the second provider";

    FontMetrics metrics(f);
    EXPECT_EQ(metrics.capHeight(), FontMetrics::capHeight(f));
    EXPECT_EQ(metrics.horizontalAdvance(Char(u'W')), qtProvider->horizontalAdvance(f, String("W")));
    EXPECT_EQ(metrics.horizontalAdvance(U'W'), qtProvider->horizontalAdvance(f, U'W'));
    EXPECT_EQ(metrics.width(String("ab")), metrics.horizontalAdvance(String("ab")));
}
