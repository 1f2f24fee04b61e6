#include "polylineplot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCursor>
#include <QPainter>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom::uicomponents;

namespace {
bool nearlyEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0) {
        return std::abs(a - b) <= 1e-12;
    }
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool nearlyEqual(const QPointF& a, const QPointF& b)
{
    return nearlyEqual(a.x(), b.x()) && nearlyEqual(a.y(), b.y());
}

// A NaN reads as 1, so a broken value never lands below the visible range.
double clamp01(double t)
{
    if (t >= 1.0 || std::isnan(t)) {
        return 1.0;
    }
    return t > 0.0 ? t : 0.0;
}

bool isFinite(double v)
{
    return std::abs(v) <= std::numeric_limits<double>::max();
}

double interpolateNormalizedY(const QList<QPointF>& list, double x)
{
    if (list.isEmpty()) {
        return 0.0;
    }
    if (x <= list.first().x()) {
        return list.first().y();
    }
    if (list.size() == 1 || x >= list.last().x()) {
        return list.last().y();
    }
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        const QPointF& a = list.at(i);
        const QPointF& b = list.at(i + 1);
        if (a.x() <= x && x <= b.x()) {
            if (std::abs(b.x() - a.x()) <= 1e-12) {
                return a.y();
            }
            return a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
        }
    }
    // Only reachable with NaN coordinates, which compare false everywhere.
    return list.last().y();
}

constexpr const char* CANCEL_ACTION = "action://cancel";
} // namespace

PolylinePointStyle::PolylinePointStyle(QObject* parent)
    : QObject(parent)
{
}

PolylinePlot::PolylinePlot(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    setOpaquePainting(false);
    m_standardPointStyle = new PolylinePointStyle(this);
    m_ghostPointStyle = new PolylinePointStyle(this);
    connect(m_standardPointStyle, &PolylinePointStyle::styleChanged, this, [this]() { update(); });
    connect(m_ghostPointStyle, &PolylinePointStyle::styleChanged, this, [this]() { update(); });
}

void PolylinePlot::setLineColor(const QColor& color)
{
    if (m_lineColor == color) {
        return;
    }
    m_lineColor = color;
    emit lineColorChanged();
    update();
}

void PolylinePlot::setLineWidth(double width)
{
    if (m_lineWidth == width) {
        return;
    }
    m_lineWidth = width;
    emit lineWidthChanged();
    update();
}

void PolylinePlot::setDrawBackground(bool draw)
{
    if (m_drawBackground == draw) {
        return;
    }
    m_drawBackground = draw;
    emit drawBackgroundChanged();
    update();
}

void PolylinePlot::setBaselineN(double value)
{
    value = clamp01(value);
    if (m_baselineN == value) {
        return;
    }
    m_baselineN = value;
    emit baselineNChanged();
    update();
}

void PolylinePlot::setHitRadius(double radius)
{
    if (m_hitRadius == radius) {
        return;
    }
    m_hitRadius = radius;
    emit hitRadiusChanged();
}

void PolylinePlot::setIsSnapEnabled(bool enabled)
{
    if (m_isSnapEnabled == enabled) {
        return;
    }
    m_isSnapEnabled = enabled;
    emit isSnapEnabledChanged();
}

void PolylinePlot::setSnapThresholdPx(double px)
{
    if (m_snapThresholdPx == px) {
        return;
    }
    m_snapThresholdPx = px;
    emit snapThresholdPxChanged();
}

void PolylinePlot::setPoints(const QList<QPointF>& points)
{
    if (points.size() == m_points.size()) {
        bool same = points.isSharedWith(m_points);
        if (!same) {
            same = std::equal(points.cbegin(), points.cend(), m_points.cbegin(),
                              [](const QPointF& a, const QPointF& b) { return nearlyEqual(a, b); });
        }
        if (same) {
            if (points.isEmpty()) {
                updateBaselineFromDefault();
                update();
            }
            return;
        }
    }
    m_points = points;
    emit pointsChanged();
    if (m_points.isEmpty()) {
        updateBaselineFromDefault();
    }
    identifyAddedPoint();
    rebuildDisplayPoints();
}

void PolylinePlot::setDefaultValue(double value)
{
    if (m_defaultValue == value) {
        return;
    }
    m_defaultValue = value;
    emit defaultValueChanged();
    if (m_points.isEmpty()) {
        updateBaselineFromDefault();
        rebuildDisplayPoints();
    }
}

#define LOOM_PLOT_RANGE_SETTER(Setter, member, signal) \
    void PolylinePlot::Setter(double value) \
    { \
        if (member == value) { \
            return; \
        } \
        member = value; \
        emit signal(); \
        rebuildDisplayPoints(); \
    }

LOOM_PLOT_RANGE_SETTER(setXRangeFrom, m_xRangeFrom, xRangeFromChanged)
LOOM_PLOT_RANGE_SETTER(setXRangeTo, m_xRangeTo, xRangeToChanged)
LOOM_PLOT_RANGE_SETTER(setYRangeFrom, m_yRangeFrom, yRangeFromChanged)
LOOM_PLOT_RANGE_SETTER(setYRangeTo, m_yRangeTo, yRangeToChanged)
#undef LOOM_PLOT_RANGE_SETTER

void PolylinePlot::setYSplitNormalized(double value)
{
    value = clamp01(value);
    if (m_ySplitNormalized == value) {
        return;
    }
    m_ySplitNormalized = value;
    emit ySplitNormalizedChanged();
    rebuildDisplayPoints();
}

void PolylinePlot::setYSplitValue(double value)
{
    value = std::clamp(value, std::min(m_yRangeFrom, m_yRangeTo), std::max(m_yRangeFrom, m_yRangeTo));
    if (m_ySplitValue == value) {
        return;
    }
    m_ySplitValue = value;
    emit ySplitValueChanged();
    rebuildDisplayPoints();
}

void PolylinePlot::setYAxisInverse(bool inverse)
{
    if (m_yAxisInverse == inverse) {
        return;
    }
    m_yAxisInverse = inverse;
    emit yAxisInverseChanged();
    rebuildDisplayPoints();
}

void PolylinePlot::init()
{
    auto dispatcher = actionsDispatcher();
    if (!dispatcher) {
        LOGW() << "no actions dispatcher: the cancel action will not reach the plot";
        return;
    }
    dispatcher->reg(this, CANCEL_ACTION, [this]() { cancel(); });
}

bool PolylinePlot::isXRangeValid() const
{
    return isFinite(m_xRangeFrom) && isFinite(m_xRangeTo) && std::abs(m_xRangeTo - m_xRangeFrom) > 1e-12;
}

bool PolylinePlot::isYRangeValid() const
{
    return isFinite(m_yRangeFrom) && isFinite(m_yRangeTo) && std::abs(m_yRangeTo - m_yRangeFrom) > 1e-12;
}

bool PolylinePlot::isYSplitActive() const
{
    const double s = m_ySplitNormalized;
    const bool nearlyOne = std::abs(s - 1.0) * 1e9 <= std::min(std::abs(s), 1.0);
    return isYRangeValid() && s > 0.0 && s <= 1.0 && !nearlyOne;
}

double PolylinePlot::valueToNormalizedY(double y) const
{
    const double f = m_yRangeFrom;
    const double t = m_yRangeTo;
    if (!isYSplitActive()) {
        return (y - f) / (t - f);
    }
    const double s = m_ySplitNormalized;
    const double v = m_ySplitValue;
    const bool lower = (t >= f && y <= v) || (t < f && y >= v);
    if (lower) {
        return std::abs(v - f) <= 1e-12 ? s : s * (y - f) / (v - f);
    }
    return std::abs(t - v) <= 1e-12 ? s : s + (1.0 - s) * (y - v) / (t - v);
}

double PolylinePlot::normalizedYToValue(double t) const
{
    t = clamp01(t);
    const double f = m_yRangeFrom;
    const double to = m_yRangeTo;
    if (!isYSplitActive()) {
        return f + (to - f) * t;
    }
    const double s = m_ySplitNormalized;
    const double v = m_ySplitValue;
    if (t <= s) {
        return s <= 1e-12 ? v : f + (v - f) * t / s;
    }
    return 1.0 - s <= 1e-12 ? v : v + (to - v) * (t - s) / (1.0 - s);
}

QPointF PolylinePlot::valueToNormalized(const QPointF& p) const
{
    if (!isXRangeValid() || !isYRangeValid()) {
        return QPointF(0, 0);
    }
    const double nx = clamp01((p.x() - m_xRangeFrom) / (m_xRangeTo - m_xRangeFrom));
    const double h = clamp01(valueToNormalizedY(p.y()));
    return QPointF(nx, m_yAxisInverse ? 1.0 - h : h);
}

QPointF PolylinePlot::normalizedToValue(const QPointF& n) const
{
    if (!isXRangeValid() || !isYRangeValid()) {
        return QPointF(m_xRangeFrom, m_yRangeFrom);
    }
    const double x = m_xRangeFrom + (m_xRangeTo - m_xRangeFrom) * clamp01(n.x());
    double t = clamp01(n.y());
    if (m_yAxisInverse) {
        t = 1.0 - t;
    }
    return QPointF(x, normalizedYToValue(t));
}

double PolylinePlot::normalizedYToPixel(double h) const
{
    const double height = this->height();
    if (height <= 0) {
        return 0.0;
    }
    const double m = std::clamp(m_lineWidth / 2.0, 0.0, height / 2.0);
    return m + (1.0 - h) * (height - 2.0 * m);
}

QPointF PolylinePlot::pointerValue(const QPointF& pos) const
{
    return normalizedToValue(QPointF(clamp01(pos.x() / width()), clamp01(1.0 - pos.y() / height())));
}

void PolylinePlot::updateBaselineFromDefault()
{
    const QPointF n = valueToNormalized(QPointF(m_xRangeFrom, m_defaultValue));
    if (n.y() != m_baselineN) {
        m_baselineN = n.y();
        emit baselineNChanged();
    }
}

void PolylinePlot::rebuildDisplayPoints()
{
    m_displayPoints.clear();
    m_displayIndices.clear();

    if (width() <= 0 || height() <= 0 || m_xRangeTo == m_xRangeFrom || m_yRangeTo == m_yRangeFrom) {
        if (m_points.isEmpty()) {
            updateBaselineFromDefault();
        }
        update();
        return;
    }
    if (m_points.isEmpty()) {
        updateBaselineFromDefault();
        update();
        return;
    }

    struct Record {
        double x;
        double y;
        int index;
    };
    std::vector<Record> records;
    records.reserve(m_points.size());
    for (int i = 0; i < m_points.size(); ++i) {
        records.push_back({ m_points.at(i).x(), m_points.at(i).y(), i });
    }
    // NaN x values would break the ordering the sort needs: they go last, where the margin check drops them.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (std::isnan(a.x) || std::isnan(b.x)) {
            return !std::isnan(a.x) && std::isnan(b.x);
        }
        return a.x < b.x;
    });

    QList<QPointF> heights;
    heights.reserve(qsizetype(records.size()));
    for (const Record& r : records) {
        double h = valueToNormalizedY(r.y);
        if (m_yAxisInverse) {
            h = 1.0 - h;
        }
        heights.append(QPointF(r.x, h));
    }

    const double left = interpolateNormalizedY(heights, m_xRangeFrom);
    const double right = interpolateNormalizedY(heights, m_xRangeTo);

    m_displayPoints.append(QPointF(-0.1, left));
    m_displayIndices.append(-1);
    for (size_t k = 0; k < records.size(); ++k) {
        const Record& r = records[k];
        if (!(r.x >= m_xRangeFrom - 0.1 && r.x <= m_xRangeTo + 0.1)) {
            continue;
        }
        m_displayPoints.append(QPointF(clamp01((r.x - m_xRangeFrom) / (m_xRangeTo - m_xRangeFrom)), heights.at(qsizetype(k)).y()));
        m_displayIndices.append(r.index);
    }
    m_displayPoints.append(QPointF(1.1, right));
    m_displayIndices.append(-1);

    updateActivePoint();
    update();
}

QList<QPointF> PolylinePlot::pixelPolyline() const
{
    const double w = width();
    if (w <= 0 || height() <= 0) {
        return {};
    }
    if (m_displayPoints.size() <= 1) {
        const double h = m_displayPoints.isEmpty() ? m_baselineN : m_displayPoints.first().y();
        const double y = normalizedYToPixel(clamp01(h));
        return { QPointF(0, y), QPointF(w, y) };
    }
    QList<QPointF> sorted = m_displayPoints;
    std::sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    QList<QPointF> vertices;
    vertices.reserve(sorted.size() + 2);
    vertices.append(QPointF(0, normalizedYToPixel(sorted.first().y())));
    for (const QPointF& e : sorted) {
        vertices.append(QPointF(w * clamp01(e.x()), normalizedYToPixel(e.y())));
    }
    vertices.append(QPointF(w, normalizedYToPixel(sorted.last().y())));
    return vertices;
}

int PolylinePlot::pointIndexAt(const QPointF& pos) const
{
    const double r2 = m_hitRadius * m_hitRadius;
    for (qsizetype i = 0; i < m_displayPoints.size() && i < m_displayIndices.size(); ++i) {
        if (m_displayIndices.at(i) < 0) {
            continue;
        }
        const QPointF& e = m_displayPoints.at(i);
        const double dx = pos.x() - width() * e.x();
        const double dy = pos.y() - normalizedYToPixel(e.y());
        if (dx * dx + dy * dy <= r2) {
            return m_displayIndices.at(i);
        }
    }
    return -1;
}

PolylinePlot::Closest PolylinePlot::closestPointOnLine(const QPointF& pos) const
{
    const QList<QPointF> line = pixelPolyline();
    if (line.size() < 2) {
        return { pos, std::numeric_limits<double>::max() };
    }
    Closest best { pos, 1e18 };
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line.at(i);
        const QPointF ab = line.at(i + 1) - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        QPointF q = a;
        if (len2 > 1e-12) {
            const double t = std::clamp(QPointF::dotProduct(pos - a, ab) / len2, 0.0, 1.0);
            q = a + t * ab;
        }
        const QPointF d = pos - q;
        const double distance = std::sqrt(QPointF::dotProduct(d, d));
        if (distance < best.distance) {
            best = { q, distance };
        }
    }
    return best;
}

bool PolylinePlot::isNearLine(const QPointF& pos) const
{
    if (pixelPolyline().size() < 2) {
        return false;
    }
    return closestPointOnLine(pos).distance <= m_hitRadius;
}

void PolylinePlot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (!nearlyEqual(newGeometry.width(), oldGeometry.width()) || !nearlyEqual(newGeometry.height(), oldGeometry.height())) {
        rebuildDisplayPoints();
    }
}

void PolylinePlot::paint(QPainter* painter)
{
    if (!painter) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiasing());

    if (m_drawBackground) {
        QColor background;
        if (auto config = uiConfiguration()) {
            background = QColor(config->currentTheme().extra.value("black_color").toString());
        }
        // Without a theme colour there is nothing to tint with; an invalid colour would paint opaque black.
        if (background.isValid()) {
            background.setAlphaF(0.25f);
            painter->setPen(Qt::NoPen);
            painter->fillRect(boundingRect(), background);
        }
    }

    QPen pen(m_lineColor, m_lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QList<QPointF> line = pixelPolyline();
    for (qsizetype k = 0; k + 1 < line.size(); ++k) {
        painter->drawLine(line.at(k), line.at(k + 1));
    }

    IF_ASSERT_FAILED(m_standardPointStyle && m_ghostPointStyle) {
        return;
    }

    const int hovered = pointIndexAt(m_hoverPos);
    for (qsizetype i = 0; i < m_displayPoints.size() && i < m_displayIndices.size(); ++i) {
        const QPointF& e = m_displayPoints.at(i);
        const int index = m_displayIndices.at(i);
        paintPoint(painter, m_standardPointStyle, QPointF(width() * e.x(), normalizedYToPixel(e.y())),
                   index >= 0 && index == hovered);
    }

    if (m_isHovered && m_dragIndex < 0) {
        QPointF p = m_ghostPos;
        if (m_displayPoints.size() < 2) {
            p.setY(normalizedYToPixel(m_displayPoints.isEmpty() ? m_baselineN : m_displayPoints.first().y()));
        }
        if (pointIndexAt(p) < 0 && isNearLine(p)) {
            paintPoint(painter, m_ghostPointStyle, p, false);
        }
    }
}

void PolylinePlot::paintPoint(QPainter* painter, const PolylinePointStyle* style, const QPointF& centre, bool hovered) const
{
    IF_ASSERT_FAILED(painter && style) {
        return;
    }
    const double r = hovered ? style->centerRadiusHovered() : style->centerRadius();
    const QColor c = hovered ? style->centerColorHovered() : style->centerColor();
    const double w = hovered ? style->middleRingWidthHovered() : style->middleRingWidth();
    const QColor rc = hovered ? style->middleRingColorHovered() : style->middleRingColor();
    const double o = hovered ? style->outlineWidthHovered() : style->outlineWidth();
    const QColor oc = hovered ? style->outlineColorHovered() : style->outlineColor();

    auto disc = [&](double radius, const QColor& color) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawEllipse(centre, radius, radius);
    };
    if (w > 0) {
        disc(r + w + o, oc);
        disc(r + w, rc);
        disc(r, c);
        return;
    }
    disc(r, c);
    if (o > 0) {
        QPen pen(oc, o);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(centre, r, r);
    }
}

// Editing ---------------------------------------------------------------------------------------------------------

int PolylinePlot::indexNearestTo(const QPointF& value, double xWeight) const
{
    int best = -1;
    double bestScore = 0;
    for (int i = 0; i < m_points.size(); ++i) {
        const QPointF& p = m_points.at(i);
        const double score = xWeight * std::abs(p.x() - value.x()) + std::abs(p.y() - value.y());
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void PolylinePlot::identifyAddedPoint()
{
    if (!m_isPressed || m_dragIndex != -2 || !m_isAddingPoint || width() <= 0 || height() <= 0 || m_points.isEmpty()) {
        return;
    }
    const Closest c = closestPointOnLine(m_pressPos);
    const QPointF value = normalizedToValue(QPointF(clamp01(c.point.x() / width()), 1.0 - clamp01(c.point.y() / height())));
    const int k = indexNearestTo(value, 1000.0);
    m_dragIndex = k;
    m_hasDragValue = true;
    m_dragValue = m_points.at(k);
}

double PolylinePlot::snapDragX(double pointerX, double proposedX) const
{
    if (!m_isSnapEnabled || !m_hasDragValue || m_points.size() < 2) {
        return proposedX;
    }
    const int k = indexNearestTo(m_dragValue, 1.0);
    double x = proposedX;
    if (k + 1 < m_points.size()
        && std::abs(pointerX - width() * valueToNormalized(m_points.at(k + 1)).x()) <= m_snapThresholdPx) {
        x = m_points.at(k + 1).x() - 1e-9;
    }
    if (k > 0 && std::abs(pointerX - width() * valueToNormalized(m_points.at(k - 1)).x()) <= m_snapThresholdPx) {
        x = m_points.at(k - 1).x() + 1e-9;
    }
    return x;
}

void PolylinePlot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF pos = event->position();
    const int hit = pointIndexAt(pos);
    if (hit < 0 && !isNearLine(pos)) {
        event->ignore();
        return;
    }
    resetInteraction();
    event->accept();
    m_isPressed = true;
    m_pressPos = pos;
    if (hit >= 0) {
        m_dragIndex = hit;
        if (hit < m_points.size()) {
            m_hasDragValue = true;
            m_dragValue = m_points.at(hit);
        }
    } else {
        m_isAddingPoint = true;
        m_dragIndex = -2;
        if (width() > 0 && height() > 0) {
            const Closest c = closestPointOnLine(pos);
            const QPointF value
                = normalizedToValue(QPointF(clamp01(c.point.x() / width()), 1.0 - clamp01(c.point.y() / height())));
            emit pointAdded(value.x(), value.y(), false);
        }
    }
    updateActivePoint();
}

void PolylinePlot::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isPressed) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF pos = event->position();
    if (!m_isDragStarted) {
        m_isDragStarted = std::abs(pos.x() - m_pressPos.x()) + std::abs(pos.y() - m_pressPos.y()) > 3.0;
    }
    if (m_dragIndex < 0 || width() <= 0 || height() <= 0) {
        return;
    }
    QPointF value = pointerValue(pos);
    value.setX(snapDragX(pos.x(), value.x()));
    m_hasDragValue = true;
    m_dragValue = value;
    emit pointMoved(m_dragIndex, value.x(), value.y(), false);
    updateActivePoint();
}

void PolylinePlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_isPressed) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF pos = event->position();
    if (m_isDragStarted) {
        if (m_dragIndex >= 0 && width() > 0 && height() > 0) {
            QPointF value = pointerValue(pos);
            value.setX(snapDragX(pos.x(), value.x()));
            m_hasDragValue = true;
            m_dragValue = value;
            emit pointMoved(m_dragIndex, value.x(), value.y(), true);
        }
    } else if (m_isAddingPoint && m_dragIndex >= 0 && m_dragIndex < m_points.size()) {
        const QPointF added = m_points.at(m_dragIndex);
        emit pointAdded(added.x(), added.y(), true);
    }
    emit interactionFinished();
    resetInteraction();
}

void PolylinePlot::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int hit = event->button() == Qt::LeftButton ? pointIndexAt(event->position()) : -1;
    if (hit < 0) {
        event->ignore();
        return;
    }
    event->accept();
    emit pointRemoved(hit, true);
    emit interactionFinished();
    resetInteraction();
}

void PolylinePlot::hoverMoveEvent(QHoverEvent* event)
{
    const QPointF pos = event->position();
    if (nearlyEqual(pos, m_hoverPos)) {
        event->ignore();
        return;
    }
    m_hoverPos = pos;
    const int hit = pointIndexAt(pos);
    const Closest c = closestPointOnLine(pos);
    m_isHovered = c.distance <= m_hitRadius || hit >= 0;
    updateCursorShape();
    m_ghostPos = m_displayPoints.size() >= 2 ? c.point : pos;
    updateActivePoint();
    update();
    event->setAccepted(m_isHovered || m_isPressed || m_dragIndex >= 0);
}

void PolylinePlot::hoverLeaveEvent(QHoverEvent* event)
{
    Q_UNUSED(event)
    m_isHovered = false;
    updateCursorShape();
    updateActivePoint();
    update();
}

void PolylinePlot::cancel()
{
    emit dragCancelled();
    m_isHovered = false;
    resetInteraction();
}

void PolylinePlot::resetInteraction()
{
    m_isAddingPoint = false;
    m_isPressed = false;
    m_hasDragValue = false;
    m_isHovered = false;
    m_isDragStarted = false;
    m_dragIndex = -1;
    m_dragValue = QPointF(0, 0);
    m_pressPos = QPointF(0, 0);
    updateCursorShape();
    updateActivePoint();
    update();
}

void PolylinePlot::updateCursorShape()
{
    if (m_isHovered || m_isPressed || m_dragIndex >= 0) {
        setCursor(QCursor(Qt::CrossCursor));
    } else {
        unsetCursor();
    }
}

void PolylinePlot::updateActivePoint()
{
    const int hit = pointIndexAt(m_hoverPos);
    int target = -1;
    bool byDrag = false;
    if (m_isPressed && m_hasDragValue && !m_points.isEmpty()) {
        target = indexNearestTo(m_dragValue, 1000.0);
        byDrag = true;
    } else {
        target = m_dragIndex >= 0 ? m_dragIndex : hit;
    }

    qsizetype entry = -1;
    if (target >= 0) {
        entry = m_displayIndices.indexOf(target);
    }
    if (entry >= 0 && entry < m_displayPoints.size() && (byDrag || target < m_points.size())) {
        const QPointF& e = m_displayPoints.at(entry);
        const double x = width() * e.x();
        const double y = normalizedYToPixel(e.y());
        const double value = byDrag ? m_dragValue.y() : m_points.at(target).y();
        const bool changed = !m_hasActivePoint || !nearlyEqual(x, m_activePointX) || !nearlyEqual(y, m_activePointY)
                             || std::abs(value - m_activePointValue) > 1e-12;
        const bool wasActive = m_hasActivePoint;
        m_hasActivePoint = true;
        m_activePointX = x;
        m_activePointY = y;
        m_activePointValue = value;
        if (!wasActive || changed) {
            emit activePointChanged();
        }
        return;
    }

    if (m_hasActivePoint) {
        m_hasActivePoint = false;
        m_activePointX = 0;
        m_activePointY = 0;
        m_activePointValue = 0;
        emit activePointChanged();
    }
}
