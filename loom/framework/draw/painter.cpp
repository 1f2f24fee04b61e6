#include "painter.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

#include "brio/logger/log.h"

#include "qpainterprovider.h"

using namespace loom;
using namespace loom::draw;

Painter::Painter(IPaintProviderPtr provider, const std::string& name)
    : m_provider(std::move(provider))
    , m_name(name)
{
    init();
}

Painter::Painter(QPaintDevice* device, const std::string& name)
    : m_provider(QPainterProvider::make(device))
    , m_name(name)
{
    init();
}

Painter::Painter(QPainter* painter, const std::string& name, bool ownsPainter)
    : m_provider(QPainterProvider::make(painter, ownsPainter))
    , m_name(name)
{
    init();
}

Painter::~Painter()
{
    endTarget(false);
}

void Painter::init()
{
    m_provider->beginTarget(m_name);
    m_states.clear();
    State st;
    st.worldTransform = m_provider->transform();
    st.transform = st.worldTransform;
    m_states.push_back(st);
}

void Painter::setProvider(const IPaintProviderPtr& provider, bool reinit)
{
    m_provider = provider;
    if (reinit) {
        init();
    }
}

bool Painter::endTarget(bool endDraw)
{
    m_provider->prepareEndTarget(this);
    return m_provider->endTarget(endDraw);
}

bool Painter::isActive() const
{
    return m_provider->isActive();
}

void Painter::beginObject(const std::string& name)
{
    m_provider->beginObject(name);
}

void Painter::endObject()
{
    m_provider->endObject();
}

void Painter::setAntialiasing(bool on)
{
    m_provider->setAntialiasing(on);
}

void Painter::setCompositionMode(CompositionMode mode)
{
    m_provider->setCompositionMode(mode);
}

void Painter::setFont(const Font& font)
{
    state().userFont = font;
    state().hasUserFont = true;
    m_provider->setFont(font);
}

const Font& Painter::font() const
{
    return state().hasUserFont ? state().userFont : m_provider->font();
}

void Painter::setPen(const Pen& pen)
{
    m_provider->setPen(pen);
}

void Painter::setNoPen()
{
    setPen(emptyPen());
}

const Pen& Painter::pen() const
{
    return m_provider->pen();
}

void Painter::setBrush(const Brush& brush)
{
    m_provider->setBrush(brush);
}

const Brush& Painter::brush() const
{
    return m_provider->brush();
}

void Painter::save()
{
    m_states.push_back(state());
    m_provider->save();
}

void Painter::restore()
{
    // Popping the last state would leave every later call without one.
    if (m_states.size() <= 1) {
        LOGW() << "restore without a matching save, ignored";
        return;
    }
    m_states.pop_back();
    m_provider->restore();
}

void Painter::setWorldTransform(const Transform& matrix, bool combine)
{
    State& st = state();
    st.worldTransform = combine ? matrix * st.worldTransform : matrix;
    st.worldTransformEnabled = true;
    updateMatrix();
}

const Transform& Painter::worldTransform() const
{
    return state().worldTransform;
}

void Painter::translate(double dx, double dy)
{
    state().worldTransform.translate(dx, dy);
    state().worldTransformEnabled = true;
    updateMatrix();
}

void Painter::scale(double sx, double sy)
{
    state().worldTransform.scale(sx, sy);
    state().worldTransformEnabled = true;
    updateMatrix();
}

void Painter::rotate(double degrees)
{
    state().worldTransform.rotate(degrees);
    state().worldTransformEnabled = true;
    updateMatrix();
}

void Painter::setWindow(const RectF& window)
{
    state().window = window;
    state().viewTransformEnabled = true;
    updateViewTransform();
    m_provider->setWindow(window);
}

void Painter::setViewport(const RectF& viewport)
{
    state().viewport = viewport;
    state().viewTransformEnabled = true;
    updateViewTransform();
    m_provider->setViewport(viewport);
}

const RectF& Painter::window() const
{
    return state().window;
}

const RectF& Painter::viewport() const
{
    return state().viewport;
}

void Painter::updateMatrix()
{
    State& st = state();
    st.transform = st.worldTransformEnabled ? st.worldTransform : Transform();
    if (st.viewTransformEnabled) {
        st.transform = st.transform * st.viewTransform;
    }
    m_provider->setTransform(st.transform);
}

void Painter::updateViewTransform()
{
    State& st = state();
    const double ww = st.window.width();
    const double wh = st.window.height();
    // A window with a null side has no scale to offer: keep the identity rather than divide by zero.
    const bool nullWidth = std::abs(ww) <= 1.0000000000000002e-7;
    const bool nullHeight = std::abs(wh) <= 1.0000000000000002e-7;
    if (nullWidth || nullHeight) {
        st.viewTransform = Transform();
    } else {
        const double sx = st.viewport.width() / ww;
        const double sy = st.viewport.height() / wh;
        st.viewTransform
            = Transform(sx, 0, 0, sy, st.viewport.x() - st.window.x() * sx, st.viewport.y() - st.window.y() * sy);
    }
    updateMatrix();
}

bool Painter::hasClipping() const
{
    return m_provider->hasClipping();
}

void Painter::setClipRect(const RectF& rect)
{
    m_provider->setClipRect(rect);
}

void Painter::setMask(const RectF& background, const std::vector<RectF>& maskRects)
{
    m_provider->setMask(background, maskRects);
}

void Painter::setClipping(bool on)
{
    m_provider->setClipping(on);
}

void Painter::drawPath(const PainterPath& path)
{
    m_provider->drawPath(path);
}

void Painter::strokePath(const PainterPath& path, const Pen& pen)
{
    const Pen keptPen = m_provider->pen();
    const Brush keptBrush = m_provider->brush();
    setPen(pen);
    setBrush(emptyBrush());
    drawPath(path);
    setPen(keptPen);
    setBrush(keptBrush);
}

void Painter::fillPath(const PainterPath& path, const Brush& brush)
{
    const Pen keptPen = m_provider->pen();
    const Brush keptBrush = m_provider->brush();
    setPen(emptyPen());
    setBrush(brush);
    drawPath(path);
    setPen(keptPen);
    setBrush(keptBrush);
}

void Painter::fillRect(const RectF& rect, const Brush& brush)
{
    const Pen keptPen = m_provider->pen();
    const Brush keptBrush = m_provider->brush();
    setPen(emptyPen());
    setBrush(brush);
    drawRects(&rect, 1);
    setBrush(keptBrush);
    setPen(keptPen);
}

void Painter::drawLines(const LineF* lines, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const LineF& line = lines[i];
        if (line.p1() == line.p2()) {
            LOGE() << "draw point not implemented";
        }
        m_provider->drawPolygon(&line.p1(), 2, PolygonMode::Polyline);
    }
}

void Painter::drawPolyline(const PointF* points, size_t count)
{
    m_provider->drawPolygon(points, count, PolygonMode::Polyline);
}

void Painter::drawPolygon(const PointF* points, size_t count, int fillRule)
{
    m_provider->drawPolygon(points, count, fillRule ? PolygonMode::WindingFill : PolygonMode::OddEvenFill);
}

void Painter::drawConvexPolygon(const PointF* points, size_t count)
{
    m_provider->drawPolygon(points, count, PolygonMode::Convex);
}

void Painter::drawRects(const RectF* rects, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        PainterPath path;
        path.addRect(rects[i]);
        if (!path.isEmpty()) {
            drawPath(path);
        }
    }
}

void Painter::drawRoundedRect(const RectF& rect, double xRadius, double yRadius)
{
    if (xRadius <= 0 || yRadius <= 0) {
        drawRects(&rect, 1);
        return;
    }
    PainterPath path;
    path.addRoundedRect(rect, xRadius, yRadius);
    drawPath(path);
}

void Painter::drawEllipse(const RectF& rect)
{
    PainterPath path;
    path.addEllipse(rect);
    drawPath(path);
}

void Painter::drawArc(const RectF& r, int startAngle, int spanAngle)
{
    const RectF rect = r.normalized();
    PainterPath path;
    path.arcMoveTo(rect, startAngle / 16.0);
    path.arcTo(rect, startAngle / 16.0, spanAngle / 16.0);
    strokePath(path, m_provider->pen());
}

void Painter::adjustFontForText()
{
    // Scaled from the caller's font each time, never from the provider's already scaled copy, so that
    // repeated text calls keep one size; a font sized in pixels keeps its pixels.
    State& st = state();
    if (!st.hasUserFont) {
        st.userFont = m_provider->font();
        st.hasUserFont = true;
    }
    Font font = st.userFont;
    const double dpi = m_provider->dpi();
    if (font.pointSizeF() > 0 && dpi > 0) {
        font.setPointSizeF(font.pointSizeF() * 1200.0 / dpi);
    }
    m_provider->setFont(font);
}

void Painter::drawText(const PointF& point, const String& text)
{
    adjustFontForText();
    m_provider->drawText(point, text);
}

void Painter::drawText(const RectF& rect, int alignment, int textFlags, const String& text)
{
    adjustFontForText();
    m_provider->drawText(rect, alignment, textFlags, text);
}

void Painter::drawChar(const PointF& point, char32_t ch)
{
    adjustFontForText();
    m_provider->drawChar(point, ch);
}

void Painter::drawPixmap(const PointF& point, const Pixmap& pixmap)
{
    m_provider->drawPixmap(point, pixmap);
}

void Painter::drawTiledPixmap(const RectF& rect, const Pixmap& pixmap, const PointF& offset)
{
    m_provider->drawTiledPixmap(rect, pixmap, offset);
}

void Painter::drawPixmap(const PointF& point, const QPixmap& pixmap)
{
    m_provider->drawPixmap(point, pixmap);
}

void Painter::drawTiledPixmap(const RectF& rect, const QPixmap& pixmap, const PointF& offset)
{
    m_provider->drawTiledPixmap(rect, pixmap, offset);
}

SvgRenderer::SvgRenderer(const ByteArray& data)
    : m_renderer(new QSvgRenderer(QByteArray(data.constChar(), static_cast<qsizetype>(data.size()))))
{ }

SvgRenderer::~SvgRenderer()
{
    delete m_renderer;
}

SizeF SvgRenderer::defaultSize() const
{
    const QSize size = m_renderer->defaultSize();
    return SizeF(size.width(), size.height());
}

void SvgRenderer::render(Painter* painter, const RectF& rect)
{
    auto qtProvider = std::dynamic_pointer_cast<QPainterProvider>(painter->provider());
    if (!qtProvider) {
        return;
    }
    m_renderer->render(qtProvider->qpainter(), rect.toQRectF());
}
