#include <gtest/gtest.h>

#include "framework/draw/utils/drawdatacomp.h"
#include "framework/draw/utils/drawlogger.h"
#include "framework/global/tests/memlog.h"

using namespace loom;
using namespace loom::draw;

namespace {
DrawDataPtr drawing(const std::vector<std::pair<std::string, DrawData::Data>>& children)
{
    auto data = std::make_shared<DrawData>();
    data->name = "d";
    data->states[0] = DrawData::State();
    data->states[1] = DrawData::State();
    for (const auto& [name, run] : children) {
        DrawData::Item item;
        item.name = name;
        item.datas.push_back(run);
        data->item.children.push_back(item);
    }
    return data;
}

DrawData::Data polygonRun(double x, int state = 0)
{
    DrawData::Data run;
    run.state = state;
    DrawData::Polygon p;
    p.polygon = { PointF(x, 0), PointF(2, 2) };
    run.polygons.push_back(p);
    return run;
}
} // namespace

TEST(DrawDataCompTest, ToleranceTable)
{
    struct Case
    {
        double a;
        double b;
        double tolerance;
        bool equal;
    };
    const Case cases[] = {
        { 1.0004, 1.0, 0, true },
        { 0.9999, 1.0, 0, false },
        { 0.9999, 1.0, 0.002, true },
        { 5.0, 5.01, 0.002, false },
    };
    for (const Case& c : cases) {
        const Diff diff = DrawDataComp::compare(drawing({ { "a", polygonRun(c.a) } }),
            drawing({ { "a", polygonRun(c.b) } }), DrawDataComp::Tolerance { c.tolerance });
        EXPECT_EQ(diff.dataAdded->item.children.empty(), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(diff.dataRemoved->item.children.empty(), c.equal) << c.a << " " << c.b;
    }
}

TEST(DrawDataCompTest, DifferencesKeepTheirItemStateAndFrame)
{
    const DrawDataPtr same = drawing({ { "a", polygonRun(1) } });
    const Diff none = DrawDataComp::compare(same, same);
    EXPECT_TRUE(none.dataAdded->item.children.empty());

    DrawData::Data text;
    text.state = 1;
    DrawData::Text t;
    t.text = String("abc");
    text.texts.push_back(t);
    DrawData::Data otherText = text;
    otherText.texts[0].text = String("abd");

    const DrawDataPtr data = drawing({ { "x", polygonRun(1) }, { "y", text } });
    const DrawDataPtr origin = drawing({ { "x", polygonRun(3) }, { "y", otherText } });
    origin->name = "origin";
    origin->states[1].pen.setWidth(7);
    const Diff diff = DrawDataComp::compare(data, origin);
    ASSERT_EQ(diff.dataAdded->item.children.size(), 2u);
    EXPECT_EQ(diff.dataAdded->item.children[0].name, "x");
    EXPECT_EQ(diff.dataAdded->item.children[1].datas.at(0).state, 1);
    EXPECT_EQ(diff.dataAdded->item.children[1].datas.at(0).texts.at(0).text, String("abd"));
    EXPECT_EQ(diff.dataRemoved->item.children[1].datas.at(0).texts.at(0).text, String("abc"));
    // Each side keeps the states its elements were drawn with.
    EXPECT_EQ(diff.dataAdded->name, "origin");
    EXPECT_EQ(diff.dataAdded->states.at(1).pen.width(), 7.0);
    EXPECT_EQ(diff.dataRemoved->name, "d");
    EXPECT_EQ(diff.dataRemoved->states.at(1).pen.width(), 1.0);
}

TEST(DrawDataCompTest, PathPensAndDuplicates)
{
    DrawData::Data run;
    DrawData::Path path;
    path.path.addRect(RectF(0, 0, 5, 5));
    run.paths = { path, path };
    DrawData::Data one;
    one.paths = { path };
    EXPECT_TRUE(
        DrawDataComp::compare(drawing({ { "a", run } }), drawing({ { "a", one } })).dataAdded->item.children.empty());

    DrawData::Data wider = one;
    wider.paths[0].pen.setWidth(1.000001);
    const Diff diff = DrawDataComp::compare(
        drawing({ { "a", one } }), drawing({ { "a", wider } }), DrawDataComp::Tolerance { 1.0 });
    EXPECT_EQ(diff.dataAdded->item.children.size(), 1u);

    MemLog log;
    const Diff nullDiff = DrawDataComp::compare(nullptr, drawing({}));
    EXPECT_FALSE(nullDiff.dataAdded);
    EXPECT_TRUE(log.contains("ASSERT FAILED:    data    "));
}

TEST(DrawObjectsLoggerTest, IndentsByDepth)
{
    MemLog log(brio::logger::Debug);
    DrawObjectsLogger logger;
    logger.beginObject("a");
    logger.beginObject("b");
    logger.endObject();
    logger.endObject();
    logger.endObject();
    const std::string text = log.text();
    const size_t b1 = text.find("DRAW_OBJ|Begin:  a");
    const size_t b2 = text.find("DRAW_OBJ|Begin:   b");
    const size_t e2 = text.find("DRAW_OBJ|End:     b");
    const size_t e1 = text.find("DRAW_OBJ|End:    a");
    ASSERT_NE(b1, std::string::npos) << text;
    EXPECT_LT(b1, b2);
    EXPECT_LT(b2, e2);
    EXPECT_LT(e2, e1);
    EXPECT_TRUE(log.contains("!m_objects.empty()"));
}
