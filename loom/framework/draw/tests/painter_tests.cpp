#include <QPainter>

#include <gtest/gtest.h>

#include "framework/draw/bufferedpaintprovider.h"
#include "framework/draw/painter.h"
#include "framework/draw/qpainterprovider.h"
#include "framework/global/tests/memlog.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
std::shared_ptr<BufferedPaintProvider> recorder()
{
    return std::make_shared<BufferedPaintProvider>();
}

const DrawData::Data& onlyRun(const DrawDataPtr& data)
{
    return data->item.datas.back();
}
} // namespace

TEST(PainterTest, LinesRectsAndEllipses)
{
    MemLog log;
    auto rec = recorder();
    Painter painter(rec, "shapes");
    painter.drawLines(nullptr, 0);
    EXPECT_TRUE(rec->drawData()->item.datas.front().empty());

    const LineF dot(1, 1, 1, 1);
    painter.drawLines(&dot, 1);
    EXPECT_TRUE(log.contains("draw point not implemented"));
    ASSERT_EQ(onlyRun(rec->drawData()).polygons.size(), 1u);
    EXPECT_EQ(onlyRun(rec->drawData()).polygons[0].polygon.size(), 2u);
    EXPECT_EQ(onlyRun(rec->drawData()).polygons[0].mode, PolygonMode::Polyline);

    const RectF zero(5, 5, 0, 0);
    painter.drawRects(&zero, 1);
    EXPECT_TRUE(onlyRun(rec->drawData()).paths.empty());
    painter.drawEllipse(zero);
    ASSERT_EQ(onlyRun(rec->drawData()).paths.size(), 1u);
    EXPECT_TRUE(onlyRun(rec->drawData()).paths[0].path.isEmpty());

    painter.drawRoundedRect(RectF(0, 0, 10, 10), 0, 3);
    EXPECT_EQ(onlyRun(rec->drawData()).paths.back().path.elementCount(), 5u);
}

TEST(PainterTest, ArcStrokesWithThePenAndKeepsPenAndBrush)
{
    auto rec = recorder();
    Painter painter(rec, "arc");
    const Pen pen(Color("#FF0000"), 2);
    const Brush brush(Color("#00FF00"));
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawArc(RectF(0, 0, 100, 100), 1440, 2880);
    const DrawDataPtr data = rec->drawData();
    const DrawData::Path* arc = nullptr;
    for (const auto& run : data->item.datas) {
        for (const auto& p : run.paths) {
            arc = &p;
        }
    }
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->mode, DrawData::Stroke);
    EXPECT_TRUE(arc->pen == pen);
    const PainterPath::Element& first = arc->path.elementAt(0);
    EXPECT_NEAR(first.x, 50, 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    const PainterPath::Element& last = arc->path.elementAt(arc->path.elementCount() - 1);
    EXPECT_NEAR(last.x, 50, 1e-9);
    EXPECT_NEAR(last.y, 100, 1e-9);
    EXPECT_TRUE(painter.pen() == pen);
    EXPECT_TRUE(painter.brush() == brush);
}

TEST(PainterTest, TransformsWindowAndViewport)
{
    auto rec = recorder();
    Painter painter(rec, "view");
    painter.setWindow(RectF(0, 0, 0, 0));
    EXPECT_TRUE(rec->transform().isIdentity());
    painter.setWindow(RectF(0, 0, 100, 100));
    painter.setViewport(RectF(0, 0, 200, 50));
    painter.translate(10, 0);
    const PointF mapped = rec->transform().map(PointF(5, 10));
    EXPECT_NEAR(mapped.x(), 30, 1e-9);
    EXPECT_NEAR(mapped.y(), 5, 1e-9);

    Painter combined(recorder(), "combine");
    combined.scale(2, 2);
    Transform t;
    t.translate(10, 0);
    combined.setWorldTransform(t, true);
    EXPECT_NEAR(combined.worldTransform().map(PointF(0, 0)).x(), 20, 1e-9);

    combined.save();
    combined.translate(5, 5);
    combined.restore();
    EXPECT_NEAR(combined.worldTransform().map(PointF(0, 0)).x(), 20, 1e-9);
}

TEST(PainterTest, AWindowWithOneNullSideKeepsTheIdentityView)
{
    auto rec = recorder();
    Painter painter(rec, "view");
    painter.setViewport(RectF(0, 0, 200, 50));
    painter.setWindow(RectF(0, 0, 100, 0));
    const Transform& t = rec->transform();
    EXPECT_TRUE(t.isIdentity());
    EXPECT_TRUE(std::isfinite(t.m11()) && std::isfinite(t.m22()));
}

TEST(PainterTest, AnUnbalancedRestoreIsIgnored)
{
    MemLog log;
    auto rec = recorder();
    Painter painter(rec, "restore");
    painter.translate(3, 0);
    painter.restore();
    EXPECT_TRUE(log.contains("restore without a matching save"));
    // The one state is still there and in use.
    EXPECT_NEAR(painter.worldTransform().map(PointF()).x(), 3, 1e-9);
    painter.translate(2, 0);
    EXPECT_NEAR(painter.worldTransform().map(PointF()).x(), 5, 1e-9);
}

TEST(PainterTest, TextIsScaledFromTheCallersFontEachTime)
{
    auto rec = recorder();
    Painter painter(rec, "text");
    Font points(String("DejaVu Sans"), 0);
    points.setPointSizeF(9);
    painter.setFont(points);
    painter.drawText(PointF(0, 10), String("a"));
    painter.drawText(PointF(0, 20), String("b"));
    painter.drawChar(PointF(0, 30), U'c');
    // 360 dots per inch: 9 points become 30 on the 1200 scale, every time.
    EXPECT_DOUBLE_EQ(rec->font().pointSizeF(), 30.0);
    EXPECT_DOUBLE_EQ(painter.font().pointSizeF(), 9.0);

    Font pixels(String("DejaVu Sans"), 0);
    pixels.setPixelSize(14);
    painter.setFont(pixels);
    painter.drawText(PointF(0, 40), String("d"));
    painter.drawText(PointF(0, 50), String("e"));
    EXPECT_EQ(rec->font().pixelSize(), 14);
    EXPECT_LT(rec->font().pointSizeF(), 0.0);

    // The font set before a save is back after the restore.
    painter.save();
    painter.setFont(points);
    painter.restore();
    painter.drawText(PointF(0, 60), String("f"));
    EXPECT_EQ(rec->font().pixelSize(), 14);
}

TEST(PainterTest, FillRectOrderShowsInTheRecording)
{
    auto rec = recorder();
    Painter painter(rec, "fill");
    const Pen pen(Color("#112233"), 3);
    const Brush kept(Color("#445566"));
    painter.setPen(pen);
    painter.setBrush(kept);
    const Brush fill(Color("#FF0000"));
    painter.fillRect(RectF(0, 0, 10, 10), fill);
    const DrawDataPtr data = rec->drawData();
    const DrawData::Path& path = data->item.datas.front().paths.at(0);
    EXPECT_EQ(path.mode, DrawData::Fill);
    EXPECT_TRUE(path.brush == fill);
    EXPECT_TRUE(painter.pen() == pen);
    EXPECT_TRUE(painter.brush() == kept);
}

TEST(PainterTest, SvgRendersOnlyThroughQtProviders)
{
    ensureGuiApp();
    const char svg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                       "<rect width='20' height='10' fill='#0000ff'/></svg>";
    SvgRenderer renderer { ByteArray(svg) };
    EXPECT_EQ(renderer.defaultSize(), SizeF(20, 10));

    QImage image = blankImage(20, 10, 96);
    {
        Painter painter(&image, "svg");
        renderer.render(&painter, RectF(0, 0, 20, 10));
        painter.end();
    }
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::blue));

    auto rec = recorder();
    Painter recording(rec, "svg");
    renderer.render(&recording, RectF(0, 0, 20, 10));
    EXPECT_TRUE(rec->drawData()->item.datas.front().empty());
}
