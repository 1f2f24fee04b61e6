#include <functional>

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "framework/draw/bufferedpaintprovider.h"
#include "framework/draw/painter.h"
#include "framework/draw/qpainterprovider.h"
#include "framework/draw/utils/drawdatarw.h"
#include "framework/global/tests/memlog.h"
#include "framework/global/tests/tempfolder.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
constexpr int W = 160;
constexpr int H = 120;

using Scene = std::function<void(Painter&)>;

Font sansFont(double points)
{
    Font f(String("DejaVu Sans"), 0);
    f.setPointSizeF(points);
    return f;
}

Pixmap checker()
{
    QImage image(6, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            image.setPixelColor(x, y, (x + y) % 2 ? QColor(Qt::darkGreen) : QColor(Qt::yellow));
        }
    }
    return Pixmap::fromQPixmap(QPixmap::fromImage(image));
}

// Every scene sets antialiasing, font, pen and brush first: a recording starts from the drawing layer's defaults
// (a solid black brush among them), a QPainter from Qt's (no brush).
void begin(Painter& p, bool antialiased = true)
{
    p.setAntialiasing(antialiased);
    p.setFont(sansFont(8));
    p.setPen(Pen());
    p.setBrush(emptyBrush());
}

struct NamedScene
{
    std::string name;
    Scene paint;
    // Geometry in whole thousandths and no pixmap pictures: what the JSON format holds without loss.
    bool heldByJson = false;
};

const std::vector<NamedScene>& scenes()
{
    static const std::vector<NamedScene> all = {
        { "paths",
            [](Painter& p) {
                begin(p);
                p.setPen(Pen(Color("#1030C0"), 2.5));
                p.setBrush(Brush(Color("#80E0A020")));
                p.drawRoundedRect(RectF(10, 10, 60, 40), 8, 6);
                p.drawEllipse(RectF(80, 15, 60, 30));
                PainterPath star;
                star.moveTo(20, 110);
                star.lineTo(50, 60);
                star.cubicTo(PointF(70, 80), PointF(90, 60), PointF(120, 110));
                star.closeSubpath();
                p.fillPath(star, Brush(Color("#C02020")));
                p.strokePath(star, Pen(Color("#202020"), 1));
            } },
        { "arcs and polygons",
            [](Painter& p) {
                begin(p);
                p.setPen(Pen(Color("#000000"), 3));
                p.drawArc(RectF(10, 10, 80, 80), 30 * 16, 240 * 16);
                const PointF tri[] = { PointF(100, 10), PointF(150, 40), PointF(110, 70) };
                p.setBrush(Brush(Color("#3060FF")));
                p.drawConvexPolygon(tri, 3);
                const PointF zig[] = { PointF(10, 100), PointF(40, 80), PointF(70, 110), PointF(100, 85) };
                p.drawPolyline(zig, 4);
                const LineF lines[] = { LineF(120, 80, 150, 110), LineF(150, 80, 120, 110) };
                p.drawLines(lines, 2);
            } },
        { "text",
            [](Painter& p) {
                begin(p);
                p.setPen(Pen(Color("#101010")));
                p.drawText(PointF(10, 30), String("Marigold 1.0"));
                p.setFont(sansFont(6));
                p.drawText(RectF(10, 50, 140, 60), 0x0084, 0x1000, String("wrapped text in a box of its own"));
                p.drawChar(PointF(140, 30), U'Q');
            },
            true },
        { "pixmaps",
            [](Painter& p) {
                begin(p, false);
                p.drawPixmap(PointF(10, 10), checker());
                p.drawTiledPixmap(RectF(40, 40, 50, 30), checker(), PointF(2, 1));
            } },
        { "save restore and transforms",
            [](Painter& p) {
                begin(p);
                p.setPen(Pen(Color("#008000"), 2));
                p.setBrush(Brush(Color("#FFA0A0")));
                p.save();
                p.translate(80, 60);
                p.rotate(30);
                p.scale(1.5, 0.75);
                p.setPen(Pen(Color("#800080"), 1));
                p.drawRect(RectF(-20, -20, 40, 40));
                p.restore();
                p.drawRect(RectF(5, 5, 30, 20));
                p.setWindow(RectF(0, 0, 80, 60));
                p.setViewport(RectF(0, 0, 160, 120));
                p.drawEllipse(RectF(50, 30, 20, 20));
            } },
        { "nested objects",
            [](Painter& p) {
                begin(p);
                p.setBrush(Brush(Color("#2020A0")));
                p.drawRect(RectF(5, 5, 20, 20));
                p.beginObject("track");
                p.setPen(Pen(Color("#A02020"), 4));
                p.drawRect(RectF(30, 5, 20, 20));
                p.beginObject("clip");
                p.setBrush(Brush(Color("#20A020")));
                p.drawEllipse(RectF(55, 5, 20, 20));
                p.endObject();
                p.endObject();
                // Drawn after the objects ended, under the pen and brush set inside them.
                p.drawRect(RectF(80, 5, 20, 20));
                p.setPen(Pen(Color("#000000"), 1));
                const PointF pts[] = { PointF(10, 60), PointF(150, 60) };
                p.drawPolyline(pts, 2);
            } },
        { "paths then polygons and text in one run",
            [](Painter& p) {
                begin(p);
                p.setPen(Pen(Color("#0000FF"), 1));
                p.setBrush(Brush(Color("#FFFF00")));
                PainterPath path;
                path.addRect(RectF(10, 10, 30, 30));
                p.strokePath(path, Pen(Color("#FF0000"), 6));
                p.setPen(Pen(Color("#0000FF"), 1));
                p.setBrush(Brush(Color("#FFFF00")));
                p.drawRect(RectF(60, 10, 30, 30));
                const PointF tri[] = { PointF(100, 60), PointF(150, 60), PointF(125, 100) };
                p.drawPolygon(tri, 3);
                p.drawText(PointF(10, 100), String("run"));
            },
            true },
        { "grid",
            [](Painter& p) {
                begin(p, false);
                p.setPen(Pen(Color("#404040"), 1));
                p.translate(0.5, 0.5);
                for (int i = 0; i < 8; ++i) {
                    const LineF line(i * 20, 0, i * 20, 100);
                    p.drawLines(&line, 1);
                }
                p.save();
                p.scale(2, 0.5);
                p.fillRect(RectF(10, 40, 30, 80), Brush(Color("#6080C0")));
                p.restore();
                p.drawRect(RectF(100, 20, 40, 40));
            },
            true },
    };
    return all;
}

QImage paintDirect(const Scene& scene)
{
    QImage image = blankImage(W, H);
    Painter painter(&image, "direct");
    scene(painter);
    painter.end();
    return image;
}

DrawDataPtr record(const Scene& scene)
{
    auto rec = std::make_shared<BufferedPaintProvider>();
    {
        Painter painter(rec, "scene");
        scene(painter);
    }
    return rec->drawData();
}

QImage replay(const DrawDataPtr& data)
{
    QImage image = blankImage(W, H);
    Painter painter(&image, "replay");
    paintData(&painter, data);
    painter.end();
    return image;
}

class ReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ensureGlobalServices();
    }
};
} // namespace

TEST_F(ReplayTest, RecordedScenesReplayAsPaintedDirectly)
{
    for (const NamedScene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const QImage direct = paintDirect(scene.paint);
        ASSERT_TRUE(hasInk(direct));
        EXPECT_TRUE(sameImage(direct, replay(record(scene.paint)), "replay-" + scene.name));
    }
}

TEST_F(ReplayTest, ScenesTheFileHoldsFullyReplayAfterAFileRoundTrip)
{
    TempFolder folder;
    int tried = 0;
    for (const NamedScene& scene : scenes()) {
        if (!scene.heldByJson) {
            continue;
        }
        SCOPED_TRACE(scene.name);
        ++tried;
        const std::string path = folder / "scene.json";
        ASSERT_TRUE(DrawDataRW::writeData(path, record(scene.paint), tried % 2 == 0));
        const RetVal<DrawDataPtr> read = DrawDataRW::readData(path);
        ASSERT_TRUE(read.ret) << read.ret.formatted();
        EXPECT_TRUE(sameImage(paintDirect(scene.paint), replay(read.val), "file-" + scene.name));
    }
    EXPECT_GE(tried, 3);
}

TEST_F(ReplayTest, PolygonsAndTextsAfterPathsTakeTheRunsPen)
{
    // A run whose path was drawn with a pen of its own (as an edited file or a colour override gives it).
    auto data = std::make_shared<DrawData>();
    DrawData::State st;
    st.pen = Pen(Color("#0000FF"), 1);
    st.brush = emptyBrush();
    data->states[0] = st;
    DrawData::Data run;
    DrawData::Path path;
    path.path.addRect(RectF(2, 2, 4, 4));
    path.pen = Pen(Color("#FF0000"), 1);
    path.brush = Brush(Color("#FF0000"));
    path.mode = DrawData::StrokeFill;
    run.paths.push_back(path);
    DrawData::Polygon line;
    line.polygon = { PointF(10, 5.5), PointF(30, 5.5) };
    line.mode = PolygonMode::Polyline;
    run.polygons.push_back(line);
    data->item.datas.push_back(run);

    QImage image = blankImage(40, 10);
    Painter painter(&image, "replay");
    painter.setAntialiasing(false);
    paintData(&painter, data);
    painter.end();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 5), QColor(Qt::blue));
}

TEST_F(ReplayTest, OverrideColourAndUnknownStates)
{
    auto rec = std::make_shared<BufferedPaintProvider>();
    {
        Painter painter(rec, "override");
        painter.setAntialiasing(false);
        painter.setPen(Pen(Color("#FF0000"), 1));
        const PointF line[] = { PointF(0, 5), PointF(20, 5) };
        painter.drawPolyline(line, 2);
    }
    QImage image = blankImage(20, 10);
    {
        Painter painter(&image, "replay");
        paintData(&painter, rec->drawData(), Color("#0000FF"));
        painter.end();
    }
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::blue));

    // A run whose state is missing is skipped, not thrown at.
    DrawDataPtr broken = rec->drawData();
    broken->item.datas.front().state = 99;
    MemLog log;
    QImage other = blankImage(20, 10);
    Painter painter(&other, "replay");
    EXPECT_NO_THROW(paintData(&painter, broken));
    painter.end();
    EXPECT_FALSE(hasInk(other));
    EXPECT_TRUE(log.contains("no drawing state 99"));
}
