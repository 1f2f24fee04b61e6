#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "framework/draw/utils/drawdatajson.h"
#include "framework/draw/utils/drawdatarw.h"
#include "framework/global/tests/memlog.h"
#include "framework/global/tests/tempfolder.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
std::string text(const ByteArray& b)
{
    return std::string(b.constChar(), b.size());
}

ByteArray bytes(const std::string& s)
{
    return ByteArray(s.data(), s.size());
}

DrawDataPtr read(const std::string& json)
{
    const RetVal<DrawDataPtr> r = DrawDataJson::fromJson(bytes(json));
    EXPECT_TRUE(r.ret) << r.ret.formatted();
    return r.val;
}

DrawDataPtr onePath(const PainterPath& path, const Pen& pen = Pen())
{
    auto data = std::make_shared<DrawData>();
    data->name = "d";
    data->states[0] = DrawData::State();
    data->item.name = "root";
    DrawData::Data run;
    DrawData::Path p;
    p.path = path;
    p.pen = pen;
    run.paths.push_back(p);
    data->item.datas.push_back(run);
    return data;
}
} // namespace

TEST(DrawDataJsonTest, EmptyDrawingAndFormats)
{
    auto data = std::make_shared<DrawData>();
    data->name = "empty";
    DrawData::Data emptyRun;
    data->item.datas.push_back(emptyRun);
    EXPECT_EQ(text(DrawDataJson::toJson(data, false)),
        R"({"a_name":"empty","a_viewport":[0,0,0,0],"item":{"a_name":"","children":[],"datas":[]},"states":{}})");
    const std::string pretty = text(DrawDataJson::toJson(data, true));
    EXPECT_NE(pretty.find("\n  \"a_name\": \"empty\""), std::string::npos);
    EXPECT_EQ(pretty.back(), '\n');
    const DrawDataPtr back = read(pretty);
    EXPECT_EQ(back->name, "empty");
    EXPECT_TRUE(back->item.datas.empty());
    EXPECT_TRUE(back->states.empty());
}

TEST(DrawDataJsonTest, FixedPointNumbers)
{
    struct Case
    {
        double value;
        int written;
    };
    const Case cases[] = {
        { 0.5, 500 },
        { 1.001, 1000 },
        { 0.0015, 1 },
        { -0.0015, -1 },
        { 3e9, INT_MAX },
        { -3e9, INT_MIN },
    };
    for (const Case& c : cases) {
        auto data = std::make_shared<DrawData>();
        data->viewport = RectF(c.value, 0, 0, 0);
        const std::string json = text(DrawDataJson::toJson(data, false));
        EXPECT_NE(json.find("\"a_viewport\":[" + std::to_string(c.written) + ","), std::string::npos) << c.value;
    }
    const DrawDataPtr rounded
        = read(R"({"a_viewport":[1500.6,0,0,0],"states":{"0":{"pen":{"style":2,"dashPattern":[1500.6,3000]}}}})");
    EXPECT_DOUBLE_EQ(rounded->viewport.x(), 1.501);
    EXPECT_EQ(rounded->states.at(0).pen.dashPattern(), (std::vector<double> { 1.5, 3 }));
    // Numbers past 32 bits are held at the ends of the range.
    const DrawDataPtr huge
        = read(R"({"a_viewport":[1e300,-1e300,0,0],"item":{"datas":[{"state":1e20}]},"states":{"2147483647":{}}})");
    EXPECT_DOUBLE_EQ(huge->viewport.x(), INT_MAX / 1000.0);
    EXPECT_EQ(huge->item.datas.at(0).state, INT_MAX);
}

TEST(DrawDataJsonTest, PensBrushesFontsAndColours)
{
    DrawData::State st;
    Pen dash(Color("#FF0000"));
    dash.setStyle(DashLine);
    st.pen = dash;
    st.brush = Brush(Color("#80102030"));
    st.font = Font(String("Sans"), 3);
    st.font.setPixelSize(20);
    st.font.setBold(true);
    st.font.setItalic(true);
    auto data = std::make_shared<DrawData>();
    data->states[2] = st;
    data->states[10] = DrawData::State();
    data->states[10].pen.setColor(Color());
    const std::string json = text(DrawDataJson::toJson(data, false));
    EXPECT_LT(json.find("\"10\""), json.find("\"2\""));
    EXPECT_NE(json.find("\"dashPattern\":[4000,2000]"), std::string::npos);
    EXPECT_NE(json.find("\"#FF0000\""), std::string::npos);

    const DrawDataPtr back = read(json);
    const DrawData::State& s2 = back->states.at(2);
    EXPECT_EQ(s2.pen.style(), CustomDashLine);
    EXPECT_EQ(s2.pen.dashPattern(), (std::vector<double> { 4, 2 }));
    EXPECT_EQ(s2.brush.color(), Color("#80102030"));
    EXPECT_EQ(s2.font.family(), String("Sans"));
    EXPECT_TRUE(s2.font.italic());
    EXPECT_FALSE(s2.font.bold());
    EXPECT_EQ(s2.font.pointSizeF(), -1.0);
    EXPECT_EQ(s2.font.pixelSize(), -1);
    EXPECT_FALSE(back->states.at(10).pen.color().isValid()) << "an invalid colour reads back invalid";
    EXPECT_TRUE(back->states.at(10).brush.color().isValid());

    const DrawDataPtr noPen = read(R"({"states":{"0":{}}})");
    const Pen& pen = noPen->states.at(0).pen;
    EXPECT_EQ(pen.style(), 0);
    EXPECT_EQ(pen.capStyle(), 0);
    EXPECT_EQ(pen.width(), 0.0);
    EXPECT_FALSE(pen.color().isValid());
}

TEST(DrawDataJsonTest, StateRoundTrips)
{
    struct Case
    {
        const char* name;
        std::function<void(DrawData::State&)> change;
    };
    const Case cases[] = {
        { "defaults", [](DrawData::State&) {} },
        { "translucent colours",
            [](DrawData::State& s) {
                s.pen.setColor(Color("#40FF8000"));
                s.brush.setColor(Color("#01020304"));
            } },
        { "invalid colours",
            [](DrawData::State& s) {
                s.pen.setColor(Color());
                s.brush.setColor(Color());
            } },
        { "no pen, no brush",
            [](DrawData::State& s) {
                s.pen.setStyle(NoPen);
                s.brush.setStyle(NoBrush);
            } },
        { "custom dashes",
            [](DrawData::State& s) {
                s.pen.setDashPattern({ 0.5, 1.25 });
                s.pen.setWidth(2.75);
            } },
        { "caps and joins",
            [](DrawData::State& s) {
                s.pen.setCapStyle(RoundCap);
                s.pen.setJoinStyle(MiterJoin);
            } },
        { "font",
            [](DrawData::State& s) {
                s.font = Font(String("Noto Sans"), 5);
                s.font.setPointSizeF(10.5);
                s.font.setWeight(63);
                s.font.setItalic(true);
                s.font.setHinting(2);
                s.font.setNoFontMerging(true);
            } },
        { "transform", [](DrawData::State& s) { s.transform = Transform(2, 0.5, 0.001, -0.25, 3, 0, 12.5, -7, 1); } },
        { "antialiasing and composition",
            [](DrawData::State& s) {
                s.isAntialiasing = true;
                s.compositionMode = CompositionMode::HardLight;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<DrawData>();
        DrawData::State st;
        c.change(st);
        data->states[0] = st;
        const DrawDataPtr back = read(text(DrawDataJson::toJson(data, true)));
        const DrawData::State& r = back->states.at(0);
        EXPECT_TRUE(r.pen == st.pen);
        EXPECT_TRUE(r.brush == st.brush);
        EXPECT_TRUE(r.font == st.font);
        EXPECT_EQ(r.font.type(), st.font.type());
        EXPECT_TRUE(r.transform == st.transform);
        EXPECT_EQ(r.isAntialiasing, st.isAntialiasing);
        EXPECT_EQ(r.compositionMode, st.compositionMode);
    }
}

TEST(DrawDataJsonTest, NonFiniteNumbersAreWrittenNotThrown)
{
    DrawData::State st;
    st.pen.setWidth(std::numeric_limits<double>::quiet_NaN());
    st.font.setPointSizeF(std::numeric_limits<double>::infinity());
    auto data = onePath(PainterPath());
    data->states[0] = st;
    ByteArray json;
    EXPECT_NO_THROW(json = DrawDataJson::toJson(data, false));
    const DrawDataPtr back = read(text(json));
    EXPECT_EQ(back->states.at(0).pen.width(), 0.0);
    EXPECT_EQ(back->states.at(0).font.pointSizeF(), -1.0);
}

TEST(DrawDataJsonTest, PathsTextsPixmapsRoundTrip)
{
    PainterPath path;
    path.moveTo(1, 2);
    path.cubicTo(PointF(3, 4), PointF(5, 6), PointF(7, 8));
    auto data = onePath(path);
    DrawData::Data& run = data->item.datas.front();
    DrawData::Text point;
    point.rect = RectF(3, 4, 0, 0);
    point.text = String("ä");
    DrawData::Text odd;
    odd.mode = static_cast<DrawData::TextMode>(0);
    odd.rect = RectF(1, 2, 3, 4);
    run.texts = { point, odd };
    DrawData::Pixmap pm;
    pm.mode = DrawData::Tiled;
    pm.rect = RectF(0, 0, 10, 10);
    pm.pm = Pixmap(Size(64, 32));
    pm.offset = PointF(1, 1);
    run.pixmaps = { pm };
    const std::string json = text(DrawDataJson::toJson(data, false));
    EXPECT_NE(json.find("[[0,1000,2000],[2,3000,4000],[3,5000,6000],[3,7000,8000]]"), std::string::npos);
    EXPECT_NE(json.find("\"pmSize\":[64,32]"), std::string::npos);

    const DrawDataPtr back = read(json);
    const DrawData::Data& r = back->item.datas.at(0);
    EXPECT_TRUE(r.paths.at(0).path == path);
    EXPECT_EQ(r.texts.at(0).mode, DrawData::Point);
    EXPECT_EQ(r.texts.at(0).rect, RectF(3, 4, 0, 0));
    EXPECT_EQ(r.texts.at(0).text, String("ä"));
    EXPECT_EQ(r.texts.at(1).mode, DrawData::Rect);
    EXPECT_EQ(r.pixmaps.at(0).pm.size(), Size(64, 32));
    EXPECT_EQ(r.pixmaps.at(0).offset, PointF(1, 1));
}

TEST(DrawDataJsonTest, BadInputIsLoggedOrRefusedNeverThrown)
{
    MemLog log;
    struct Case
    {
        const char* json;
        bool ok;
        const char* logged;
    };
    const Case cases[] = {
        { "[]", true, "arr.size() == 4" },
        { R"({"states":{"0":{"transform":[1,2,3,4,5,6,7,8]}}})", true, "arr.size() == 9" },
        { R"({"item":{"datas":[{"state":0,"paths":[{"path":{"elements":[[3,0,0],[1,2]]}}]}]},"states":{"0":{}}})", true,
            "elArr.size() == 3" },
        { R"({"item":{"datas":[{"state":0,"polygons":[{"polygon":[[1],[1,2,3],"x"]}]}]},"states":{"0":{}}})", true,
            "arr.size() == 2" },
        { R"({"item":{"datas":[{"state":7}]},"states":{"0":{}}})", false, "does not hold: 7" },
        { R"({"item":{"children":[{"datas":[{"state":-1}]}]},"states":{"x":{}}})", false, "not a 32-bit decimal" },
        { R"({"states":{"99999999999":{}}})", true, "not a 32-bit decimal" },
        { "", false, "" },
        { "{", false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        RetVal<DrawDataPtr> r;
        EXPECT_NO_THROW(r = DrawDataJson::fromJson(bytes(c.json)));
        EXPECT_EQ(static_cast<bool>(r.ret), c.ok) << r.ret.formatted();
        EXPECT_EQ(r.val != nullptr, c.ok);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    const RetVal<DrawDataPtr> deep = DrawDataJson::fromJson(bytes(std::string(5000, '[')));
    EXPECT_FALSE(deep.ret);
    const DrawDataPtr keys = read(R"({"states":{" 01":{"isAntialiasing":false},"1":{"isAntialiasing":true}}})");
    EXPECT_TRUE(keys->states.at(1).isAntialiasing);
}

TEST(DrawDataJsonTest, Diffs)
{
    Diff diff;
    diff.dataAdded = onePath(PainterPath());
    diff.dataRemoved = std::make_shared<DrawData>();
    const std::string json = text(DrawDataJson::diffToJson(diff));
    EXPECT_NE(json.find("\"type\": \"diff\""), std::string::npos);
    const RetVal<Diff> back = DrawDataJson::diffFromJson(bytes(json));
    ASSERT_TRUE(back.ret);
    EXPECT_EQ(back.val.dataAdded->item.name, "root");

    MemLog log;
    EXPECT_FALSE(DrawDataJson::diffFromJson(bytes(R"({"a_name":"x"})")).ret);
    const RetVal<Diff> bare = DrawDataJson::diffFromJson(bytes(R"({"type":"diff"})"));
    EXPECT_TRUE(bare.ret);
    EXPECT_TRUE(bare.val.dataAdded && bare.val.dataRemoved);
    EXPECT_TRUE(DrawDataJson::diffToJson(Diff()).isEmpty());
    EXPECT_TRUE(DrawDataJson::toJson(nullptr, true).isEmpty());
}

TEST(DrawDataRWTest, FilesAndFailures)
{
    ensureGlobalServices();
    TempFolder folder;
    const std::string path = folder / "d.json";
    ASSERT_TRUE(DrawDataRW::writeData(path, onePath(PainterPath()), true));
    const RetVal<DrawDataPtr> back = DrawDataRW::readData(path);
    ASSERT_TRUE(back.ret);
    EXPECT_EQ(back.val->name, "d");

    // A null drawing is a failure and the file stays as it was.
    const std::string before = TempFolder::read(path);
    MemLog log;
    EXPECT_FALSE(DrawDataRW::writeData(path, nullptr, true));
    EXPECT_EQ(TempFolder::read(path), before);
    EXPECT_FALSE(DrawDataRW::writeDiff(path, Diff()));
    EXPECT_EQ(TempFolder::read(path), before);
    EXPECT_TRUE(log.contains("failed write diff, err: "));

    EXPECT_EQ(DrawDataRW::readData(folder / "missing.json").ret.code(), 406);
    TempFolder::write(folder / "empty.json", "");
    const RetVal<DrawDataPtr> empty = DrawDataRW::readData(folder / "empty.json");
    EXPECT_EQ(empty.ret.code(), 1);
    EXPECT_NE(empty.ret.text().find("syntax error at line 1"), std::string::npos);
    EXPECT_FALSE(DrawDataRW::readDiff(path).ret);

    Diff diff { onePath(PainterPath()), onePath(PainterPath()) };
    const std::string missingFolder = folder / "no/such/diff.json";
    const Ret failed = DrawDataRW::writeDiff(missingFolder, diff);
    EXPECT_EQ(failed.code(), 407);
    EXPECT_TRUE(log.contains("failed write diff, err: [407] "));
    ASSERT_TRUE(DrawDataRW::writeDiff(folder / "diff.json", diff));
    EXPECT_TRUE(log.contains("success write diff, file: "));
    EXPECT_TRUE(DrawDataRW::readDiff(folder / "diff.json").ret);
}
