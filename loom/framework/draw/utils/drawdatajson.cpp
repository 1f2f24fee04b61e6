#include "drawdatajson.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "brio/logger/log.h"

#include "framework/global/serialization/json.h"
#include "framework/global/serialization/jsonnode.h"

using namespace loom;
using namespace loom::draw;

namespace {
using Node = JsonNode;

// ---- numbers ----

int clampToInt(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Thousandths, truncated toward zero; values past the 32-bit range are held at its ends.
Node fixedNode(double v)
{
    return Node(static_cast<double>(clampToInt(std::trunc(v * 1000))));
}

// Plain numbers the JSON layer can hold; a non-finite one is written as fallback.
Node plainNode(double v, double fallback)
{
    return Node(std::isfinite(v) ? v : fallback);
}

Node intNode(int v)
{
    return Node(static_cast<double>(v));
}

// ---- reading helpers over the parsed tree (no copies) ----

const Node& nullNode()
{
    static const Node n;
    return n;
}

const Node& member(const Node& obj, const char* key)
{
    if (obj.kind() != Node::ObjectKind) {
        return nullNode();
    }
    const Node::Object& members = obj.objectMembers();
    auto it = members.find(key);
    return it == members.end() ? nullNode() : it->second;
}

bool hasMember(const Node& obj, const char* key)
{
    return obj.kind() == Node::ObjectKind && obj.objectMembers().count(key) > 0;
}

const Node::Array& arrayOf(const Node& n)
{
    static const Node::Array empty;
    return n.kind() == Node::ArrayKind ? n.arrayItems() : empty;
}

double numberOf(const Node& n)
{
    return n.kind() == Node::NumberKind ? n.numberValue() : 0.0;
}

// Rounded half away from zero, held within 32 bits.
int intOf(const Node& n)
{
    return clampToInt(std::round(numberOf(n)));
}

double fixedOf(const Node& n)
{
    return intOf(n) / 1000.0;
}

bool boolOf(const Node& n)
{
    return n.truthy();
}

const std::string& stringOf(const Node& n)
{
    static const std::string empty;
    return n.kind() == Node::StringKind ? n.stringValue() : empty;
}

// ---- writers ----

void put(Node& obj, const char* key, Node&& value)
{
    obj.objectMembers().insert_or_assign(key, std::move(value));
}

Node colorNode(const Color& c)
{
    // An invalid colour is written as an empty text, which reads back invalid.
    return Node(c.isValid() ? c.text() : std::string());
}

Node pointArr(const PointF& p)
{
    Node arr(Node::ArrayKind);
    arr.arrayItems().reserve(2);
    arr.arrayItems().push_back(fixedNode(p.x()));
    arr.arrayItems().push_back(fixedNode(p.y()));
    return arr;
}

Node rectArr(const RectF& r)
{
    Node arr(Node::ArrayKind);
    Node::Array& items = arr.arrayItems();
    items.reserve(4);
    items.push_back(fixedNode(r.x()));
    items.push_back(fixedNode(r.y()));
    items.push_back(fixedNode(r.width()));
    items.push_back(fixedNode(r.height()));
    return arr;
}

Node penObj(const Pen& pen)
{
    Node obj(Node::ObjectKind);
    put(obj, "capStyle", intNode(pen.capStyle()));
    put(obj, "color", colorNode(pen.color()));
    Node dashes(Node::ArrayKind);
    if (pen.style() != NoPen && pen.style() != SolidLine) {
        for (double d : pen.dashPattern()) {
            dashes.arrayItems().push_back(fixedNode(d));
        }
    }
    put(obj, "dashPattern", std::move(dashes));
    put(obj, "joinStyle", intNode(pen.joinStyle()));
    put(obj, "style", intNode(pen.style()));
    put(obj, "width", plainNode(pen.width(), 0.0));
    return obj;
}

Node brushObj(const Brush& brush)
{
    Node obj(Node::ObjectKind);
    put(obj, "color", colorNode(brush.color()));
    put(obj, "style", intNode(brush.style()));
    return obj;
}

Node fontObj(const Font& font)
{
    Node obj(Node::ObjectKind);
    put(obj, "family", Node(font.family().toStdString()));
    put(obj, "hinting", intNode(font.hinting()));
    put(obj, "italic", Node(font.italic()));
    put(obj, "no_merging", Node(font.noFontMerging()));
    put(obj, "pointSize", plainNode(font.pointSizeF(), -1.0));
    put(obj, "type", intNode(font.type()));
    put(obj, "weight", intNode(font.weight()));
    return obj;
}

Node stateObj(const DrawData::State& st)
{
    Node obj(Node::ObjectKind);
    put(obj, "brush", brushObj(st.brush));
    put(obj, "compositionMode", intNode(static_cast<int>(st.compositionMode)));
    put(obj, "font", fontObj(st.font));
    put(obj, "isAntialiasing", Node(st.isAntialiasing));
    put(obj, "pen", penObj(st.pen));
    const Transform& t = st.transform;
    Node arr(Node::ArrayKind);
    for (double v : { t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.dx(), t.dy(), t.m33() }) {
        arr.arrayItems().push_back(fixedNode(v));
    }
    put(obj, "transform", std::move(arr));
    return obj;
}

Node pathObj(const DrawData::Path& p)
{
    Node obj(Node::ObjectKind);
    put(obj, "brush", brushObj(p.brush));
    put(obj, "mode", intNode(p.mode));
    Node path(Node::ObjectKind);
    Node elements(Node::ArrayKind);
    elements.arrayItems().reserve(p.path.elementCount());
    for (const PainterPath::Element& e : p.path.elements()) {
        Node el(Node::ArrayKind);
        el.arrayItems().reserve(3);
        el.arrayItems().push_back(intNode(e.type));
        el.arrayItems().push_back(fixedNode(e.x));
        el.arrayItems().push_back(fixedNode(e.y));
        elements.arrayItems().push_back(std::move(el));
    }
    put(path, "elements", std::move(elements));
    put(path, "fillRule", intNode(p.path.fillRule()));
    put(obj, "path", std::move(path));
    put(obj, "pen", penObj(p.pen));
    return obj;
}

Node itemObj(const DrawData::Item& item)
{
    Node obj(Node::ObjectKind);
    put(obj, "a_name", Node(item.name));
    Node children(Node::ArrayKind);
    children.arrayItems().reserve(item.children.size());
    for (const DrawData::Item& child : item.children) {
        children.arrayItems().push_back(itemObj(child));
    }
    put(obj, "children", std::move(children));

    Node datas(Node::ArrayKind);
    for (const DrawData::Data& data : item.datas) {
        if (data.empty()) {
            continue;
        }
        Node d(Node::ObjectKind);
        if (!data.paths.empty()) {
            Node arr(Node::ArrayKind);
            arr.arrayItems().reserve(data.paths.size());
            for (const auto& p : data.paths) {
                arr.arrayItems().push_back(pathObj(p));
            }
            put(d, "paths", std::move(arr));
        }
        if (!data.pixmaps.empty()) {
            Node arr(Node::ArrayKind);
            for (const auto& pm : data.pixmaps) {
                Node o(Node::ObjectKind);
                if (pm.mode == DrawData::Single) {
                    put(o, "point", pointArr(pm.rect.topLeft()));
                } else {
                    put(o, "rect", rectArr(pm.rect));
                    put(o, "offset", pointArr(pm.offset));
                }
                Node size(Node::ArrayKind);
                size.arrayItems().push_back(intNode(pm.pm.width()));
                size.arrayItems().push_back(intNode(pm.pm.height()));
                put(o, "pmSize", std::move(size));
                arr.arrayItems().push_back(std::move(o));
            }
            put(d, "pixmaps", std::move(arr));
        }
        if (!data.polygons.empty()) {
            Node arr(Node::ArrayKind);
            arr.arrayItems().reserve(data.polygons.size());
            for (const auto& pg : data.polygons) {
                Node o(Node::ObjectKind);
                put(o, "mode", intNode(static_cast<int>(pg.mode)));
                Node pts(Node::ArrayKind);
                pts.arrayItems().reserve(pg.polygon.size());
                for (const PointF& p : pg.polygon) {
                    pts.arrayItems().push_back(pointArr(p));
                }
                put(o, "polygon", std::move(pts));
                arr.arrayItems().push_back(std::move(o));
            }
            put(d, "polygons", std::move(arr));
        }
        put(d, "state", intNode(data.state));
        if (!data.texts.empty()) {
            Node arr(Node::ArrayKind);
            arr.arrayItems().reserve(data.texts.size());
            for (const auto& t : data.texts) {
                Node o(Node::ObjectKind);
                put(o, "alignment", intNode(t.alignment));
                if (t.mode == DrawData::Point) {
                    put(o, "point", pointArr(t.rect.topLeft()));
                } else {
                    put(o, "rect", rectArr(t.rect));
                }
                put(o, "text", Node(t.text.toStdString()));
                put(o, "textFlags", intNode(t.textFlags));
                arr.arrayItems().push_back(std::move(o));
            }
            put(d, "texts", std::move(arr));
        }
        datas.arrayItems().push_back(std::move(d));
    }
    put(obj, "datas", std::move(datas));
    return obj;
}

Node drawingObj(const DrawData& data)
{
    Node obj(Node::ObjectKind);
    put(obj, "a_name", Node(data.name));
    put(obj, "a_viewport", rectArr(data.viewport));
    put(obj, "item", itemObj(data.item));
    Node states(Node::ObjectKind);
    for (const auto& [key, st] : data.states) {
        put(states, std::to_string(key).c_str(), stateObj(st));
    }
    put(obj, "states", std::move(states));
    return obj;
}

ByteArray serialize(const Node& root, bool prettify)
{
    std::string out;
    root.serialize(out, prettify ? 0 : -1);
    return ByteArray(out.data(), out.size());
}

// ---- readers ----

void fromArr(const Node& n, PointF& p)
{
    const Node::Array& arr = arrayOf(n);
    IF_ASSERT_FAILED(arr.size() == 2)
    {
        return;
    }
    p = PointF(fixedOf(arr[0]), fixedOf(arr[1]));
}

void fromArr(const Node& n, RectF& r)
{
    const Node::Array& arr = arrayOf(n);
    IF_ASSERT_FAILED(arr.size() == 4)
    {
        return;
    }
    r = RectF(fixedOf(arr[0]), fixedOf(arr[1]), fixedOf(arr[2]), fixedOf(arr[3]));
}

void fromArr(const Node& n, Size& s)
{
    const Node::Array& arr = arrayOf(n);
    IF_ASSERT_FAILED(arr.size() == 2)
    {
        return;
    }
    s = Size(intOf(arr[0]), intOf(arr[1]));
}

void fromArr(const Node& n, Transform& t)
{
    const Node::Array& arr = arrayOf(n);
    IF_ASSERT_FAILED(arr.size() == 9)
    {
        return;
    }
    t = Transform(fixedOf(arr[0]), fixedOf(arr[1]), fixedOf(arr[2]), fixedOf(arr[3]), fixedOf(arr[4]), fixedOf(arr[5]),
        fixedOf(arr[6]), fixedOf(arr[7]), fixedOf(arr[8]));
}

void fromObj(const Node& obj, Pen& pen)
{
    pen.setStyle(intOf(member(obj, "style")));
    pen.setCapStyle(intOf(member(obj, "capStyle")));
    pen.setJoinStyle(intOf(member(obj, "joinStyle")));
    pen.setColor(Color(stringOf(member(obj, "color"))));
    pen.setWidth(numberOf(member(obj, "width")));
    std::vector<double> dashes;
    for (const Node& d : arrayOf(member(obj, "dashPattern"))) {
        dashes.push_back(clampToInt(std::trunc(numberOf(d))) / 1000.0);
    }
    if (!dashes.empty()) {
        pen.setDashPattern(dashes);
    }
}

void fromObj(const Node& obj, Brush& brush)
{
    brush.setStyle(intOf(member(obj, "style")));
    brush.setColor(Color(stringOf(member(obj, "color"))));
}

void fromObj(const Node& obj, Font& font)
{
    const int type = intOf(member(obj, "type"));
    font.setFamily(String::fromStdString(stringOf(member(obj, "family"))), type);
    font.setPointSizeF(numberOf(member(obj, "pointSize")));
    font.setWeight(intOf(member(obj, "weight")));
    font.setItalic(boolOf(member(obj, "italic")));
    font.setHinting(intOf(member(obj, "hinting")));
    font.setNoFontMerging(boolOf(member(obj, "no_merging")));
}

void fromObj(const Node& obj, PainterPath& path)
{
    std::vector<PointF> curveEls;
    for (const Node& el : arrayOf(member(obj, "elements"))) {
        const Node::Array& elArr = arrayOf(el);
        IF_ASSERT_FAILED(elArr.size() == 3)
        {
            continue;
        }
        const int type = intOf(elArr[0]);
        const PointF p(fixedOf(elArr[1]), fixedOf(elArr[2]));
        switch (type) {
        case PainterPath::MoveToElement:
            path.moveTo(p);
            break;
        case PainterPath::LineToElement:
            path.lineTo(p);
            break;
        case PainterPath::CurveToElement:
            IF_ASSERT_FAILED(curveEls.empty())
            {
                break;
            }
            curveEls.push_back(p);
            break;
        case PainterPath::CurveToDataElement:
            if (curveEls.size() == 1) {
                curveEls.push_back(p);
            } else {
                ASSERT_X(curveEls.size() == 2);
                if (curveEls.size() == 2) {
                    path.cubicTo(curveEls[0], curveEls[1], p);
                }
                curveEls.clear();
            }
            break;
        default:
            break;
        }
    }
    const int rule = intOf(member(obj, "fillRule"));
    if (path.elementCount() > 0) {
        path.setFillRule(rule == PainterPath::WindingFill ? PainterPath::WindingFill : PainterPath::OddEvenFill);
    }
}

void fromObj(const Node& obj, DrawData::Item& item)
{
    item.name = stringOf(member(obj, "a_name"));
    const Node::Array& children = arrayOf(member(obj, "children"));
    item.children.reserve(children.size());
    for (const Node& c : children) {
        item.children.emplace_back();
        fromObj(c, item.children.back());
    }
    const Node::Array& datas = arrayOf(member(obj, "datas"));
    item.datas.reserve(datas.size());
    for (const Node& d : datas) {
        DrawData::Data data;
        data.state = intOf(member(d, "state"));
        if (hasMember(d, "paths")) {
            const Node::Array& arr = arrayOf(member(d, "paths"));
            data.paths.reserve(arr.size());
            for (const Node& p : arr) {
                DrawData::Path path;
                fromObj(member(p, "path"), path.path);
                fromObj(member(p, "pen"), path.pen);
                fromObj(member(p, "brush"), path.brush);
                path.mode = static_cast<DrawData::DrawMode>(intOf(member(p, "mode")));
                data.paths.push_back(std::move(path));
            }
        }
        if (hasMember(d, "polygons")) {
            const Node::Array& arr = arrayOf(member(d, "polygons"));
            data.polygons.reserve(arr.size());
            for (const Node& p : arr) {
                DrawData::Polygon polygon;
                const Node::Array& pts = arrayOf(member(p, "polygon"));
                polygon.polygon.reserve(pts.size());
                for (const Node& pt : pts) {
                    PointF point;
                    fromArr(pt, point);
                    polygon.polygon.push_back(point);
                }
                polygon.mode = static_cast<PolygonMode>(intOf(member(p, "mode")));
                data.polygons.push_back(std::move(polygon));
            }
        }
        if (hasMember(d, "texts")) {
            const Node::Array& arr = arrayOf(member(d, "texts"));
            data.texts.reserve(arr.size());
            for (const Node& t : arr) {
                DrawData::Text text;
                if (hasMember(t, "point")) {
                    text.mode = DrawData::Point;
                    PointF p;
                    fromArr(member(t, "point"), p);
                    text.rect = RectF(p.x(), p.y(), 0, 0);
                } else {
                    text.mode = DrawData::Rect;
                    fromArr(member(t, "rect"), text.rect);
                }
                text.alignment = intOf(member(t, "alignment"));
                text.textFlags = intOf(member(t, "textFlags"));
                text.text = String::fromStdString(stringOf(member(t, "text")));
                data.texts.push_back(std::move(text));
            }
        }
        if (hasMember(d, "pixmaps")) {
            const Node::Array& arr = arrayOf(member(d, "pixmaps"));
            data.pixmaps.reserve(arr.size());
            for (const Node& pmNode : arr) {
                DrawData::Pixmap pm;
                if (hasMember(pmNode, "point")) {
                    pm.mode = DrawData::Single;
                    PointF p;
                    fromArr(member(pmNode, "point"), p);
                    pm.rect = RectF(p.x(), p.y(), 0, 0);
                } else {
                    pm.mode = DrawData::Tiled;
                    fromArr(member(pmNode, "rect"), pm.rect);
                    fromArr(member(pmNode, "offset"), pm.offset);
                }
                Size size;
                fromArr(member(pmNode, "pmSize"), size);
                pm.pm = Pixmap(size);
                data.pixmaps.push_back(std::move(pm));
            }
        }
        item.datas.push_back(std::move(data));
    }
}

// The decimal reading of a state key: leading blanks and a sign, then digits up to the first other character.
bool stateKey(const std::string& text, int& key)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
    }
    if (!digits) {
        return false;
    }
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    key = static_cast<int>(value);
    return true;
}

bool runsReferToKnownStates(const DrawData::Item& item, const std::map<int, DrawData::State>& states, int& missing)
{
    for (const DrawData::Data& data : item.datas) {
        if (states.find(data.state) == states.end()) {
            missing = data.state;
            return false;
        }
    }
    for (const DrawData::Item& child : item.children) {
        if (!runsReferToKnownStates(child, states, missing)) {
            return false;
        }
    }
    return true;
}

Ret readDrawing(const Node& obj, DrawData& data)
{
    const Node& states = member(obj, "states");
    if (states.kind() == Node::ObjectKind) {
        for (const auto& [keyText, stNode] : states.objectMembers()) {
            DrawData::State st;
            fromObj(member(stNode, "pen"), st.pen);
            fromObj(member(stNode, "brush"), st.brush);
            fromObj(member(stNode, "font"), st.font);
            st.isAntialiasing = boolOf(member(stNode, "isAntialiasing"));
            fromArr(member(stNode, "transform"), st.transform);
            st.compositionMode = static_cast<CompositionMode>(intOf(member(stNode, "compositionMode")));
            int key = 0;
            if (!stateKey(keyText, key)) {
                LOGW() << "state key is not a 32-bit decimal number, skipped: " << keyText;
                continue;
            }
            data.states[key] = st;
        }
    }
    data.name = stringOf(member(obj, "a_name"));
    fromArr(member(obj, "a_viewport"), data.viewport);
    fromObj(member(obj, "item"), data.item);

    int missing = 0;
    if (!runsReferToKnownStates(data.item, data.states, missing)) {
        const std::string text = "draw data refers to a state it does not hold: " + std::to_string(missing);
        LOGE() << text;
        return Ret(static_cast<int>(Ret::Code::UnknownError), text);
    }
    return make_ok();
}

bool parse(const ByteArray& json, JsonDoc& doc, std::string& err)
{
    doc = JsonDoc::parse(json, &err);
    if (json.isEmpty() && err.empty()) {
        err = "syntax error at line 1 near: ";
    }
    return err.empty();
}
} // namespace

ByteArray DrawDataJson::toJson(const DrawDataPtr& data, bool prettify)
{
    IF_ASSERT_FAILED(data)
    {
        return ByteArray();
    }
    return serialize(drawingObj(*data), prettify);
}

RetVal<DrawDataPtr> DrawDataJson::fromJson(const ByteArray& json)
{
    JsonDoc doc;
    std::string err;
    if (!parse(json, doc, err)) {
        return RetVal<DrawDataPtr>::make_ret(Ret(static_cast<int>(Ret::Code::UnknownError), err));
    }
    auto data = std::make_shared<DrawData>();
    const Node& root = doc.data() ? static_cast<const Node&>(*doc.data()) : nullNode();
    const Ret ret = readDrawing(root, *data);
    if (!ret) {
        return RetVal<DrawDataPtr>::make_ret(ret);
    }
    return RetVal<DrawDataPtr>::make_ok(data);
}

ByteArray DrawDataJson::diffToJson(const Diff& diff)
{
    IF_ASSERT_FAILED(diff.dataAdded && diff.dataRemoved)
    {
        return ByteArray();
    }
    Node root(Node::ObjectKind);
    put(root, "added", drawingObj(*diff.dataAdded));
    put(root, "removed", drawingObj(*diff.dataRemoved));
    put(root, "type", Node("diff"));
    return serialize(root, true);
}

RetVal<Diff> DrawDataJson::diffFromJson(const ByteArray& json)
{
    JsonDoc doc;
    std::string err;
    if (!parse(json, doc, err)) {
        return RetVal<Diff>::make_ret(Ret(static_cast<int>(Ret::Code::UnknownError), err));
    }
    const Node& root = doc.data() ? static_cast<const Node&>(*doc.data()) : nullNode();
    const std::string& type = stringOf(member(root, "type"));
    IF_ASSERT_FAILED(type == "diff")
    {
        return RetVal<Diff>::make_ret(Ret(static_cast<int>(Ret::Code::UnknownError), std::string()));
    }
    Diff diff;
    diff.dataAdded = std::make_shared<DrawData>();
    diff.dataRemoved = std::make_shared<DrawData>();
    Ret ret = readDrawing(member(root, "added"), *diff.dataAdded);
    if (ret) {
        ret = readDrawing(member(root, "removed"), *diff.dataRemoved);
    }
    if (!ret) {
        return RetVal<Diff>::make_ret(ret);
    }
    return RetVal<Diff>::make_ok(diff);
}
