#include <QPixmap>

#include <gtest/gtest.h>

#include "framework/draw/bufferedpaintprovider.h"
#include "framework/draw/painter.h"
#include "framework/global/tests/memlog.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
PainterPath square()
{
    PainterPath p;
    p.addRect(RectF(0, 0, 4, 4));
    return p;
}
} // namespace

TEST(BufferedPaintProviderTest, EmptyTarget)
{
    BufferedPaintProvider rec;
    rec.beginTarget("x");
    EXPECT_TRUE(rec.isActive());
    EXPECT_TRUE(rec.pen() == Pen());
    EXPECT_TRUE(rec.transform().isIdentity());
    EXPECT_DOUBLE_EQ(rec.dpi(), 360.0);
    EXPECT_TRUE(rec.endTarget());
    const DrawDataPtr data = rec.drawData();
    EXPECT_EQ(data->name, "x");
    EXPECT_EQ(data->item.name, "target_x");
    EXPECT_TRUE(data->item.datas.empty());
    EXPECT_EQ(data->states.size(), 1u);
}

TEST(BufferedPaintProviderTest, StatesOpenAfterDrawing)
{
    BufferedPaintProvider rec;
    rec.beginTarget("t");
    rec.setPen(Pen(Color("#000001")));
    rec.setPen(Pen(Color("#000002")));
    rec.drawPath(square());
    rec.setPen(Pen(Color("#000003")));
    rec.drawPath(square());
    const DrawDataPtr data = rec.drawData();
    ASSERT_EQ(data->states.size(), 2u);
    EXPECT_EQ(data->states.at(0).pen.color().blue(), 2);
    EXPECT_EQ(data->states.at(1).pen.color().blue(), 3);
    ASSERT_EQ(data->item.datas.size(), 2u);
    EXPECT_EQ(data->item.datas[0].state, 0);
    EXPECT_EQ(data->item.datas[1].state, 1);

    // Drawing, an object, a new pen and drawing in the object: the object's run is under the new entry.
    rec.beginObject("obj");
    rec.setPen(Pen(Color("#000004")));
    rec.drawPath(square());
    rec.endObject();
    const DrawData::Item& obj = data->item.children.at(0);
    ASSERT_EQ(obj.datas.size(), 1u);
    EXPECT_EQ(obj.datas[0].state, 2);

    rec.beginObject("empty");
    rec.endObject();
    EXPECT_TRUE(data->item.children.at(1).datas.empty());
}

TEST(BufferedPaintProviderTest, DrawingAfterAnObjectEndsGoesUnderTheStateInForce)
{
    BufferedPaintProvider rec;
    rec.beginTarget("t");
    rec.drawPath(square());
    rec.beginObject("inner");
    rec.setPen(Pen(Color("#FF0000")));
    rec.drawPath(square());
    rec.endObject();
    rec.drawPath(square());
    const DrawDataPtr data = rec.drawData();
    const DrawData::Data& last = data->item.datas.back();
    EXPECT_EQ(data->states.at(last.state).pen.color().red(), 255);
    EXPECT_EQ(last.paths.size(), 1u);
}

TEST(BufferedPaintProviderTest, SaveAndRestoreRecordTheStateInForce)
{
    BufferedPaintProvider rec;
    rec.beginTarget("t");
    const Pen blue(Color("#0000FF"), 2);
    rec.setPen(blue);
    rec.save();
    rec.setPen(Pen(Color("#FF0000")));
    rec.drawPath(square());
    rec.restore();
    EXPECT_TRUE(rec.pen() == blue);
    rec.drawPath(square());
    const DrawDataPtr data = rec.drawData();
    EXPECT_TRUE(data->states.at(data->item.datas.back().state).pen == blue);

    MemLog log;
    rec.restore();
    EXPECT_TRUE(log.contains("restore without a matching save"));
}

TEST(BufferedPaintProviderTest, PrimitivesAndNoPen)
{
    ensureGuiApp();
    BufferedPaintProvider rec;
    rec.beginTarget("t");
    Pen dashed;
    dashed.setDashPattern({ 1, 2 });
    rec.setPen(dashed);
    rec.setNoPen();
    EXPECT_EQ(rec.pen().style(), NoPen);
    EXPECT_TRUE(rec.pen().ownDashPattern().empty());

    rec.drawPolygon(nullptr, 0, PolygonMode::Convex);
    const PointF pts[] = { PointF(1, 1), PointF(std::nan(""), 2) };
    rec.drawPolygon(pts, 2, PolygonMode::Polyline);
    rec.drawChar(PointF(3, 4), U'\U0001F600');
    rec.drawText(RectF(0, 0, 10, 10), 4, 8, String("r"));
    QPixmap qpm(3, 2);
    qpm.fill(Qt::red);
    rec.drawPixmap(PointF(1, 1), qpm);
    rec.drawTiledPixmap(RectF(0, 0, 9, 9), Pixmap::fromQPixmap(qpm), PointF(1, 2));

    const DrawData::Data& run = rec.drawData()->item.datas.back();
    ASSERT_EQ(run.polygons.size(), 2u);
    EXPECT_TRUE(run.polygons[0].polygon.empty());
    EXPECT_EQ(run.polygons[1].polygon[1].x(), 0.0);
    ASSERT_EQ(run.texts.size(), 2u);
    EXPECT_EQ(run.texts[0].mode, DrawData::Point);
    EXPECT_EQ(run.texts[0].text, String::fromUcs4(U'\U0001F600'));
    EXPECT_EQ(run.texts[1].mode, DrawData::Rect);
    EXPECT_EQ(run.texts[1].alignment, 4);
    ASSERT_EQ(run.pixmaps.size(), 2u);
    EXPECT_EQ(run.pixmaps[0].pm.size(), Size(3, 2));
    EXPECT_EQ(run.pixmaps[1].mode, DrawData::Tiled);
}

TEST(BufferedPaintProviderTest, MisuseBeforeATargetDoesNotThrow)
{
    MemLog log;
    BufferedPaintProvider rec;
    EXPECT_NO_THROW(rec.pen());
    EXPECT_NO_THROW(rec.drawPath(square()));
    rec.endObject();
    EXPECT_TRUE(log.contains("m_itemLevel > -1"));
}
