#include "qpainterprovider.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::draw;

namespace {
// Decoded pictures of drawn Pixmaps live in QPixmapCache under the decimal key. Different pictures can share a
// 32-bit key, so a hit counts only when the bytes it was decoded from are the very bytes asked for; those bytes
// are remembered here (shared, not copied). A failed decode is not kept, so it is tried again.
constexpr size_t MAX_REMEMBERED_PIXMAPS = 512;

std::unordered_map<int, ByteArray>& decodedBytes()
{
    static std::unordered_map<int, ByteArray> bytes;
    return bytes;
}

QPixmap pixmapFromCache(const Pixmap& pm)
{
    const QString key = QString::number(static_cast<unsigned int>(pm.key()));
    std::unordered_map<int, ByteArray>& decoded = decodedBytes();
    auto it = decoded.find(pm.key());
    if (it != decoded.end() && it->second == pm.data()) {
        QPixmap cached;
        if (QPixmapCache::find(key, &cached)) {
            return cached;
        }
    }
    QPixmap pixmap;
    pixmap.loadFromData(pm.data().constData(), static_cast<uint>(pm.data().size()));
    if (pixmap.isNull()) {
        return pixmap;
    }
    if (decoded.size() >= MAX_REMEMBERED_PIXMAPS) {
        decoded.clear();
    }
    QPixmapCache::insert(key, pixmap);
    decoded[pm.key()] = pm.data();
    return pixmap;
}

// Beyond this size in device pixels a glyph covers far more than any screen, and Qt's glyph cache overflows
// on some such transforms (a large shear keeps the determinant small): such text is not drawn.
constexpr double MAX_GLYPH_PIXELS = 16384;

bool textTooLarge(const QPainter* painter)
{
    const QTransform& t = painter->worldTransform();
    const double stretch = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
    const double pixels = painter->fontMetrics().height() * stretch;
    if (std::isfinite(pixels) && pixels <= MAX_GLYPH_PIXELS) {
        return false;
    }
    LOGW() << "text of " << pixels << " device pixels is too large to draw, skipped";
    return true;
}

const QString& symbolText(char32_t ch)
{
    static std::unordered_map<char32_t, QString> symbols;
    auto it = symbols.find(ch);
    if (it == symbols.end()) {
        it = symbols.emplace(ch, QString::fromUcs4(&ch, 1)).first;
    }
    return it->second;
}
} // namespace

QPainterProvider::QPainterProvider(QPainter* painter, bool ownsPainter)
    : m_painter(painter)
    , m_ownsPainter(ownsPainter)
{
    if (m_painter->isActive()) {
        readBack();
    }
}

QPainterProvider::~QPainterProvider()
{
    if (m_ownsPainter) {
        delete m_painter;
    }
}

IPaintProviderPtr QPainterProvider::make(QPaintDevice* device)
{
    return std::make_shared<QPainterProvider>(new QPainter(device), true);
}

IPaintProviderPtr QPainterProvider::make(QPainter* painter, bool ownsPainter)
{
    return std::make_shared<QPainterProvider>(painter, ownsPainter);
}

void QPainterProvider::readBack()
{
    m_font = Font::fromQFont(m_painter->font(), 0);
    m_pen = fromQPen(m_painter->pen());
    m_brush = Brush(Color(m_painter->brush().color()), m_painter->brush().style());
    m_transform = Transform::fromQTransform(m_painter->transform());
}

bool QPainterProvider::isActive() const
{
    return m_painter->isActive();
}

void QPainterProvider::beginTarget(const std::string&)
{ }

void QPainterProvider::prepareEndTarget(Painter*)
{ }

bool QPainterProvider::endTarget(bool endDraw)
{
    if (endDraw) {
        return m_painter->end();
    }
    return true;
}

void QPainterProvider::beginObject(const std::string&)
{ }

void QPainterProvider::endObject()
{ }

void QPainterProvider::setAntialiasing(bool on)
{
    m_painter->setRenderHint(QPainter::Antialiasing, on);
    m_painter->setRenderHint(QPainter::TextAntialiasing, on);
}

void QPainterProvider::setCompositionMode(CompositionMode mode)
{
    m_painter->setCompositionMode(mode == CompositionMode::HardLight ? QPainter::CompositionMode_HardLight
                                                                     : QPainter::CompositionMode_SourceOver);
}

void QPainterProvider::setWindow(const RectF&)
{ }

void QPainterProvider::setViewport(const RectF&)
{ }

void QPainterProvider::setFont(const Font& font)
{
    // The pixel size takes part too: fonts sized only in pixels differ in nothing else.
    if (font == m_font && font.pixelSize() == m_font.pixelSize()) {
        return;
    }
    m_painter->setFont(font.toQFont());
    m_font = font;
}

const Font& QPainterProvider::font() const
{
    return m_font;
}

void QPainterProvider::setPen(const Pen& pen)
{
    m_pen = pen;
    m_painter->setPen(toQPen(m_pen));
}

void QPainterProvider::setNoPen()
{
    m_pen = emptyPen();
    m_painter->setPen(toQPen(m_pen));
}

const Pen& QPainterProvider::pen() const
{
    return m_pen;
}

void QPainterProvider::setBrush(const Brush& brush)
{
    m_brush = brush;
    m_painter->setBrush(QBrush(brush.color().toQColor(), static_cast<Qt::BrushStyle>(brush.style())));
}

const Brush& QPainterProvider::brush() const
{
    return m_brush;
}

void QPainterProvider::save()
{
    m_painter->save();
}

void QPainterProvider::restore()
{
    m_painter->restore();
    readBack();
}

double QPainterProvider::dpi() const
{
    const QPaintDevice* device = m_painter->device();
    return device ? static_cast<double>(device->logicalDpiX()) : 96.0;
}

void QPainterProvider::setTransform(const Transform& transform)
{
    m_transform = transform;
    m_painter->setTransform(transform.toQTransform(), false);
}

const Transform& QPainterProvider::transform() const
{
    return m_transform;
}

void QPainterProvider::drawPath(const PainterPath& path)
{
    m_painter->drawPath(PainterPath::toQPainterPath(path));
}

void QPainterProvider::drawPolygon(const PointF* points, size_t count, PolygonMode mode)
{
    if (!points || count == 0) {
        return;
    }
    // A PointF has the layout of a QPointF.
    const QPointF* qpoints = reinterpret_cast<const QPointF*>(points);
    const int n = static_cast<int>(std::min<size_t>(count, INT32_MAX));
    switch (mode) {
    case PolygonMode::OddEvenFill:
        m_painter->drawPolygon(qpoints, n, Qt::OddEvenFill);
        break;
    case PolygonMode::WindingFill:
        m_painter->drawPolygon(qpoints, n, Qt::WindingFill);
        break;
    case PolygonMode::Convex:
        m_painter->drawConvexPolygon(qpoints, n);
        break;
    case PolygonMode::Polyline:
        // A line of two points is the most common polyline (Painter::drawLines); Qt draws it faster as a line.
        if (n == 2) {
            m_painter->drawLine(qpoints[0], qpoints[1]);
        } else {
            m_painter->drawPolyline(qpoints, n);
        }
        break;
    }
}

void QPainterProvider::drawText(const PointF& point, const String& text)
{
    if (textTooLarge(m_painter)) {
        return;
    }
    m_painter->drawText(point.toQPointF(), text.toQString());
}

void QPainterProvider::drawText(const RectF& rect, int alignment, int textFlags, const String& text)
{
    if (textTooLarge(m_painter)) {
        return;
    }
    m_painter->drawText(rect.toQRectF(), alignment | textFlags, text.toQString());
}

void QPainterProvider::drawChar(const PointF& point, char32_t ch)
{
    if (textTooLarge(m_painter)) {
        return;
    }
    m_painter->drawText(point.toQPointF(), symbolText(ch));
}

void QPainterProvider::drawPixmap(const PointF& point, const Pixmap& pixmap)
{
    m_painter->drawPixmap(point.toQPointF(), pixmapFromCache(pixmap));
}

void QPainterProvider::drawTiledPixmap(const RectF& rect, const Pixmap& pixmap, const PointF& offset)
{
    const QPixmap qpixmap = pixmapFromCache(pixmap);
    if (!qpixmap.isNull()) {
        m_painter->drawTiledPixmap(rect.toQRectF(), qpixmap, offset.toQPointF());
    }
}

void QPainterProvider::drawPixmap(const PointF& point, const QPixmap& pixmap)
{
    m_painter->drawPixmap(point.toQPointF(), pixmap);
}

void QPainterProvider::drawTiledPixmap(const RectF& rect, const QPixmap& pixmap, const PointF& offset)
{
    if (!pixmap.isNull()) {
        m_painter->drawTiledPixmap(rect.toQRectF(), pixmap, offset.toQPointF());
    }
}

bool QPainterProvider::hasClipping() const
{
    return m_painter->hasClipping();
}

void QPainterProvider::setClipRect(const RectF& rect)
{
    m_painter->setClipRect(rect.toQRectF(), Qt::ReplaceClip);
}

void QPainterProvider::setMask(const RectF& background, const std::vector<RectF>& maskRects)
{
    if (maskRects.empty()) {
        m_painter->setClipPath(QPainterPath(), Qt::NoClip);
        return;
    }
    QPainterPath bgPath;
    bgPath.addRect(background.toQRectF());
    QPainterPath maskPath;
    maskPath.setFillRule(Qt::WindingFill);
    for (const RectF& r : maskRects) {
        maskPath.addRect(r.toQRectF());
    }
    m_painter->setClipPath(bgPath.subtracted(maskPath), Qt::ReplaceClip);
}

void QPainterProvider::setClipping(bool on)
{
    m_painter->setClipping(on);
}

QImagePainterProvider::QImagePainterProvider(const std::shared_ptr<Pixmap>& pixmap)
    : QPainterProvider(new QPainter(), false)
    , m_pixmap(pixmap)
{
    m_image = toQPixmap(*m_pixmap).toImage();
    m_painter->begin(&m_image);
}

QImagePainterProvider::~QImagePainterProvider()
{
    delete m_painter;
    m_painter = nullptr;
}

bool QImagePainterProvider::endTarget(bool)
{
    const Pixmap result = Pixmap::fromQPixmap(QPixmap::fromImage(m_image));
    *m_pixmap = result;
    return true;
}
