#include "drawdatacomp.h"

#include <cmath>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::draw;

namespace {
template<typename T>
struct Entry
{
    const DrawData::Item* item = nullptr;
    int state = 0;
    const T* element = nullptr;
};

struct Entries
{
    std::vector<Entry<DrawData::Path>> paths;
    std::vector<Entry<DrawData::Polygon>> polygons;
    std::vector<Entry<DrawData::Text>> texts;
    std::vector<Entry<DrawData::Pixmap>> pixmaps;
};

void collect(const DrawData::Item& item, Entries& out)
{
    for (const DrawData::Data& data : item.datas) {
        for (const auto& e : data.paths) {
            out.paths.push_back({ &item, data.state, &e });
        }
        for (const auto& e : data.polygons) {
            out.polygons.push_back({ &item, data.state, &e });
        }
        for (const auto& e : data.texts) {
            out.texts.push_back({ &item, data.state, &e });
        }
        for (const auto& e : data.pixmaps) {
            out.pixmaps.push_back({ &item, data.state, &e });
        }
    }
    for (const DrawData::Item& child : item.children) {
        collect(child, out);
    }
}

struct Compare
{
    double tolerance = 0.0;

    bool value(double a, double b) const
    {
        const double ta = std::floor(a * 1000) / 1000;
        const double tb = std::floor(b * 1000) / 1000;
        if (tolerance > 0) {
            return std::abs(ta - tb) < tolerance;
        }
        return isFuzzyEqual(ta, tb);
    }

    bool point(const PointF& a, const PointF& b) const { return value(a.x(), b.x()) && value(a.y(), b.y()); }

    bool rect(const RectF& a, const RectF& b) const
    {
        return value(a.x(), b.x()) && value(a.y(), b.y()) && value(a.width(), b.width())
            && value(a.height(), b.height());
    }

    bool equal(const DrawData::Path& a, const DrawData::Path& b) const
    {
        if (a.mode != b.mode || a.path.elementCount() != b.path.elementCount()) {
            return false;
        }
        for (size_t i = 0; i < a.path.elementCount(); ++i) {
            const auto& ea = a.path.elementAt(i);
            const auto& eb = b.path.elementAt(i);
            if (ea.type != eb.type || !value(ea.x, eb.x) || !value(ea.y, eb.y)) {
                return false;
            }
        }
        return a.pen.style() == b.pen.style() && isFuzzyEqual(a.pen.width(), b.pen.width())
            && a.pen.color() == b.pen.color() && a.brush.style() == b.brush.style()
            && a.brush.color() == b.brush.color();
    }

    bool equal(const DrawData::Polygon& a, const DrawData::Polygon& b) const
    {
        if (a.mode != b.mode || a.polygon.size() != b.polygon.size()) {
            return false;
        }
        for (size_t i = 0; i < a.polygon.size(); ++i) {
            if (!point(a.polygon[i], b.polygon[i])) {
                return false;
            }
        }
        return true;
    }

    bool equal(const DrawData::Text& a, const DrawData::Text& b) const
    {
        return a.mode == b.mode && rect(a.rect, b.rect) && a.alignment == b.alignment && a.textFlags == b.textFlags
            && a.text == b.text;
    }

    bool equal(const DrawData::Pixmap& a, const DrawData::Pixmap& b) const
    {
        return a.mode == b.mode && rect(a.rect, b.rect) && a.pm.size() == b.pm.size() && point(a.offset, b.offset);
    }

    template<typename T>
    bool equal(const Entry<T>& a, const Entry<T>& b) const
    {
        return a.item->name == b.item->name && a.state == b.state && equal(*a.element, *b.element);
    }

    template<typename T>
    std::vector<Entry<T>> onlyIn(const std::vector<Entry<T>>& list, const std::vector<Entry<T>>& other) const
    {
        std::vector<Entry<T>> result;
        for (const Entry<T>& e : list) {
            bool found = false;
            for (const Entry<T>& o : other) {
                if (equal(e, o)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                result.push_back(e);
            }
        }
        return result;
    }
};

std::vector<DrawData::Path>& listOf(DrawData::Data& d, const DrawData::Path*)
{
    return d.paths;
}

std::vector<DrawData::Polygon>& listOf(DrawData::Data& d, const DrawData::Polygon*)
{
    return d.polygons;
}

std::vector<DrawData::Text>& listOf(DrawData::Data& d, const DrawData::Text*)
{
    return d.texts;
}

std::vector<DrawData::Pixmap>& listOf(DrawData::Data& d, const DrawData::Pixmap*)
{
    return d.pixmaps;
}

template<typename T>
void addEntries(std::vector<const DrawData::Item*>& order, const std::vector<Entry<T>>& list)
{
    for (const Entry<T>& e : list) {
        if (std::find(order.begin(), order.end(), e.item) == order.end()) {
            order.push_back(e.item);
        }
    }
}

template<typename T>
void copyEntries(DrawData::Item& target, const DrawData::Item* source, const std::vector<Entry<T>>& list)
{
    for (const Entry<T>& e : list) {
        if (e.item != source) {
            continue;
        }
        DrawData::Data* data = nullptr;
        for (DrawData::Data& d : target.datas) {
            if (d.state == e.state) {
                data = &d;
                break;
            }
        }
        if (!data) {
            DrawData::Data d;
            d.state = e.state;
            target.datas.push_back(std::move(d));
            data = &target.datas.back();
        }
        listOf(*data, e.element).push_back(*e.element);
    }
}

DrawDataPtr build(const DrawData& frame, const Entries& entries)
{
    auto result = std::make_shared<DrawData>();
    result->name = frame.name;
    result->viewport = frame.viewport;
    result->states = frame.states;

    std::vector<const DrawData::Item*> order;
    addEntries(order, entries.paths);
    addEntries(order, entries.polygons);
    addEntries(order, entries.texts);
    addEntries(order, entries.pixmaps);
    for (const DrawData::Item* source : order) {
        DrawData::Item item;
        item.name = source->name;
        copyEntries(item, source, entries.paths);
        copyEntries(item, source, entries.polygons);
        copyEntries(item, source, entries.texts);
        copyEntries(item, source, entries.pixmaps);
        result->item.children.push_back(std::move(item));
    }
    return result;
}
} // namespace

Diff DrawDataComp::compare(const DrawDataPtr& data, const DrawDataPtr& origin, Tolerance tolerance)
{
    IF_ASSERT_FAILED(data)
    {
        return Diff();
    }
    IF_ASSERT_FAILED(origin)
    {
        return Diff();
    }
    Entries dataEntries;
    Entries originEntries;
    collect(data->item, dataEntries);
    collect(origin->item, originEntries);

    const Compare cmp { tolerance.value };
    Entries added;
    added.paths = cmp.onlyIn(originEntries.paths, dataEntries.paths);
    added.polygons = cmp.onlyIn(originEntries.polygons, dataEntries.polygons);
    added.texts = cmp.onlyIn(originEntries.texts, dataEntries.texts);
    added.pixmaps = cmp.onlyIn(originEntries.pixmaps, dataEntries.pixmaps);
    Entries removed;
    removed.paths = cmp.onlyIn(dataEntries.paths, originEntries.paths);
    removed.polygons = cmp.onlyIn(dataEntries.polygons, originEntries.polygons);
    removed.texts = cmp.onlyIn(dataEntries.texts, originEntries.texts);
    removed.pixmaps = cmp.onlyIn(dataEntries.pixmaps, originEntries.pixmaps);

    // Each side keeps the frame (name, viewport, states) of the drawing its elements come from, so that the
    // state numbers of its runs refer to the states they were drawn with.
    Diff diff;
    diff.dataAdded = build(*origin, added);
    diff.dataRemoved = build(*data, removed);
    return diff;
}
