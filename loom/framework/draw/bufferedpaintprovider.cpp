#include "bufferedpaintprovider.h"

#include <cmath>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::draw;

namespace {
PointF finitePoint(const PointF& p)
{
    return PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0);
}
} // namespace

BufferedPaintProvider::BufferedPaintProvider()
{
    clear();
}

void BufferedPaintProvider::clear()
{
    m_data = std::make_shared<DrawData>();
    m_itemLevel = -1;
}

const DrawData::State& BufferedPaintProvider::currentState() const
{
    auto it = m_data->states.find(m_stateNo);
    if (it == m_data->states.end()) {
        // Only before the first target: answer with the defaults rather than fail.
        static const DrawData::State defaults;
        return defaults;
    }
    return it->second;
}

DrawData::Item& BufferedPaintProvider::currentItem()
{
    DrawData::Item* item = &m_data->item;
    for (int level = 0; level < m_itemLevel && !item->children.empty(); ++level) {
        item = &item->children.back();
    }
    if (item->datas.empty()) {
        DrawData::Data data;
        data.state = m_stateNo;
        item->datas.push_back(std::move(data));
    }
    return *item;
}

DrawData::Data& BufferedPaintProvider::editableData()
{
    m_stateUsed = true;
    DrawData::Item& item = currentItem();
    // Drawing goes under the state in force, also when an object that changed the state has ended.
    if (item.datas.back().state != m_stateNo) {
        if (item.datas.back().empty()) {
            item.datas.back().state = m_stateNo;
        } else {
            DrawData::Data data;
            data.state = m_stateNo;
            item.datas.push_back(std::move(data));
        }
    }
    return item.datas.back();
}

DrawData::State& BufferedPaintProvider::editableState()
{
    if (!m_stateUsed) {
        return m_data->states[m_stateNo];
    }
    const DrawData::State previous = currentState();
    ++m_stateNo;
    m_data->states[m_stateNo] = previous;

    DrawData::Item& item = currentItem();
    if (!item.datas.back().empty()) {
        DrawData::Data data;
        data.state = m_stateNo;
        item.datas.push_back(std::move(data));
    } else {
        item.datas.back().state = m_stateNo;
    }
    m_stateUsed = false;
    return m_data->states[m_stateNo];
}

bool BufferedPaintProvider::isActive() const
{
    return m_isActive;
}

void BufferedPaintProvider::beginTarget(const std::string& name)
{
    clear();
    m_data->name = name;
    m_stateUsed = false;
    m_stateNo = 0;
    m_savedStates.clear();
    m_data->states[0] = DrawData::State();
    beginObject("target_" + name);
    m_isActive = true;
}

void BufferedPaintProvider::prepareEndTarget(Painter*)
{ }

bool BufferedPaintProvider::endTarget(bool)
{
    if (!m_isActive) {
        return true;
    }
    m_isActive = false;
    endObject();
    return true;
}

void BufferedPaintProvider::beginObject(const std::string& name)
{
    if (m_itemLevel < 0) {
        m_data->item.name = name;
        DrawData::Data data;
        data.state = 0;
        m_data->item.datas.push_back(std::move(data));
        m_itemLevel = 0;
        return;
    }
    DrawData::Item& parent = currentItem();
    DrawData::Item child;
    child.name = name;
    DrawData::Data data;
    data.state = m_stateNo;
    child.datas.push_back(std::move(data));
    parent.children.push_back(std::move(child));
    ++m_itemLevel;
}

void BufferedPaintProvider::endObject()
{
    IF_ASSERT_FAILED(m_itemLevel > -1)
    {
        return;
    }
    DrawData::Item& item = currentItem();
    if (item.datas.back().empty()) {
        item.datas.pop_back();
    }
    --m_itemLevel;
}

void BufferedPaintProvider::setAntialiasing(bool on)
{
    editableState().isAntialiasing = on;
}

void BufferedPaintProvider::setCompositionMode(CompositionMode mode)
{
    editableState().compositionMode = mode;
}

void BufferedPaintProvider::setWindow(const RectF&)
{ }

void BufferedPaintProvider::setViewport(const RectF& viewport)
{
    m_data->viewport = viewport;
}

void BufferedPaintProvider::setFont(const Font& font)
{
    editableState().font = font;
}

const Font& BufferedPaintProvider::font() const
{
    return currentState().font;
}

void BufferedPaintProvider::setPen(const Pen& pen)
{
    editableState().pen = pen;
}

void BufferedPaintProvider::setNoPen()
{
    DrawData::State& st = editableState();
    if (st.pen.style() != NoPen) {
        st.pen.setStyle(NoPen);
    }
}

const Pen& BufferedPaintProvider::pen() const
{
    return currentState().pen;
}

void BufferedPaintProvider::setBrush(const Brush& brush)
{
    editableState().brush = brush;
}

const Brush& BufferedPaintProvider::brush() const
{
    return currentState().brush;
}

void BufferedPaintProvider::save()
{
    m_savedStates.push_back(currentState());
}

void BufferedPaintProvider::restore()
{
    if (m_savedStates.empty()) {
        LOGW() << "restore without a matching save, ignored";
        return;
    }
    const DrawData::State saved = m_savedStates.back();
    m_savedStates.pop_back();
    editableState() = saved;
}

double BufferedPaintProvider::dpi() const
{
    return 360.0;
}

void BufferedPaintProvider::setTransform(const Transform& transform)
{
    editableState().transform = transform;
}

const Transform& BufferedPaintProvider::transform() const
{
    return currentState().transform;
}

void BufferedPaintProvider::drawPath(const PainterPath& path)
{
    const DrawData::State& st = currentState();
    DrawData::Path rec;
    rec.path = path;
    rec.pen = st.pen;
    rec.brush = st.brush;
    if (st.pen.style() == NoPen) {
        rec.mode = DrawData::Fill;
    } else if (st.brush.style() != NoBrush) {
        rec.mode = DrawData::StrokeFill;
    } else {
        rec.mode = DrawData::Stroke;
    }
    editableData().paths.push_back(std::move(rec));
}

void BufferedPaintProvider::drawPolygon(const PointF* points, size_t count, PolygonMode mode)
{
    DrawData::Polygon rec;
    rec.mode = mode;
    if (points) {
        rec.polygon.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            rec.polygon.push_back(finitePoint(points[i]));
        }
    }
    editableData().polygons.push_back(std::move(rec));
}

void BufferedPaintProvider::drawText(const PointF& point, const String& text)
{
    DrawData::Text rec;
    rec.mode = DrawData::Point;
    const PointF p = finitePoint(point);
    rec.rect = RectF(p.x(), p.y(), 0, 0);
    rec.text = text;
    editableData().texts.push_back(std::move(rec));
}

void BufferedPaintProvider::drawText(const RectF& rect, int alignment, int textFlags, const String& text)
{
    DrawData::Text rec;
    rec.mode = DrawData::Rect;
    rec.rect = rect;
    rec.alignment = alignment;
    rec.textFlags = textFlags;
    rec.text = text;
    editableData().texts.push_back(std::move(rec));
}

void BufferedPaintProvider::drawChar(const PointF& point, char32_t ch)
{
    drawText(point, String::fromUcs4(ch));
}

void BufferedPaintProvider::drawPixmap(const PointF& point, const Pixmap& pixmap)
{
    DrawData::Pixmap rec;
    rec.mode = DrawData::Single;
    const PointF p = finitePoint(point);
    rec.rect = RectF(p.x(), p.y(), 0, 0);
    rec.pm = pixmap;
    editableData().pixmaps.push_back(std::move(rec));
}

void BufferedPaintProvider::drawTiledPixmap(const RectF& rect, const Pixmap& pixmap, const PointF& offset)
{
    DrawData::Pixmap rec;
    rec.mode = DrawData::Tiled;
    rec.rect = rect;
    rec.pm = pixmap;
    rec.offset = offset;
    editableData().pixmaps.push_back(std::move(rec));
}

void BufferedPaintProvider::drawPixmap(const PointF& point, const QPixmap& pixmap)
{
    drawPixmap(point, Pixmap::fromQPixmap(pixmap));
}

void BufferedPaintProvider::drawTiledPixmap(const RectF& rect, const QPixmap& pixmap, const PointF& offset)
{
    drawTiledPixmap(rect, Pixmap::fromQPixmap(pixmap), offset);
}

bool BufferedPaintProvider::hasClipping() const
{
    return false;
}

void BufferedPaintProvider::setClipRect(const RectF&)
{ }

void BufferedPaintProvider::setMask(const RectF&, const std::vector<RectF>&)
{ }

void BufferedPaintProvider::setClipping(bool)
{ }
