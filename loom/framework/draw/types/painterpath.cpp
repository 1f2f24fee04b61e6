#include "painterpath.h"

#include <cmath>

#include <QPainterPath>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::draw;

namespace {
constexpr double KAPPA = 0.5522847498;

bool isValidCoord(double v)
{
    return std::isfinite(v) && std::abs(v) < 1e128;
}

bool isValidPoint(const PointF& p)
{
    return isValidCoord(p.x()) && isValidCoord(p.y());
}

bool isValidRect(const RectF& r)
{
    return isValidCoord(r.x()) && isValidCoord(r.y()) && isValidCoord(r.width()) && isValidCoord(r.height());
}

bool exactlyEqual(const PainterPath::Element& a, const PainterPath::Element& b)
{
    return a.x == b.x && a.y == b.y;
}

struct Bezier
{
    double x1, y1, x2, y2, x3, y3, x4, y4;

    static Bezier fromPoints(const PointF& a, const PointF& b, const PointF& c, const PointF& d)
    {
        return { a.x(), a.y(), b.x(), b.y(), c.x(), c.y(), d.x(), d.y() };
    }

    PointF pointAt(double t) const
    {
        const double mt = 1 - t;
        const double a = mt * mt * mt;
        const double b = 3 * t * mt * mt;
        const double c = 3 * t * t * mt;
        const double d = t * t * t;
        return PointF(a * x1 + b * x2 + c * x3 + d * x4, a * y1 + b * y2 + c * y3 + d * y4);
    }

    // The left part up to t goes to left; this curve becomes the right part.
    void parameterSplitLeft(double t, Bezier* left)
    {
        left->x1 = x1;
        left->y1 = y1;
        left->x2 = x1 + t * (x2 - x1);
        left->y2 = y1 + t * (y2 - y1);
        left->x3 = x2 + t * (x3 - x2);
        left->y3 = y2 + t * (y3 - y2);
        x3 = x3 + t * (x4 - x3);
        y3 = y3 + t * (y4 - y3);
        x2 = left->x3 + t * (x3 - left->x3);
        y2 = left->y3 + t * (y3 - left->y3);
        left->x3 = left->x2 + t * (left->x3 - left->x2);
        left->y3 = left->y2 + t * (left->y3 - left->y2);
        left->x4 = x1 = left->x3 + t * (x2 - left->x3);
        left->y4 = y1 = left->y3 + t * (y2 - left->y3);
    }

    Bezier onInterval(double t0, double t1) const
    {
        if (isFuzzyNull(t0) && isFuzzyEqual(t1, 1.0)) {
            return *this;
        }
        Bezier result = *this;
        Bezier left;
        result.parameterSplitLeft(t0, &left);
        const double trueT = (t1 - t0) / (1 - t0);
        result.parameterSplitLeft(trueT, &left);
        return left;
    }

    void extendBounds(double& minX, double& minY, double& maxX, double& maxY) const
    {
        const auto widen = [&](double t) {
            if (t >= 0 && t <= 1) {
                const PointF p = pointAt(t);
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
        };
        minX = std::min({ minX, x1, x4 });
        maxX = std::max({ maxX, x1, x4 });
        minY = std::min({ minY, y1, y4 });
        maxY = std::max({ maxY, y1, y4 });

        const auto roots = [&](double v1, double v2, double v3, double v4, bool strict) {
            const double A = 3 * (-v1 + 3 * v2 - 3 * v3 + v4);
            const double B = 6 * (v1 - 2 * v2 + v3);
            const double C = 3 * (v2 - v1);
            if (isFuzzyNull(A)) {
                if (!isFuzzyNull(B)) {
                    widen(-C / B);
                }
                return;
            }
            const double disc = B * B - 4 * A * C;
            if (strict ? disc > 0 : disc >= 0) {
                const double root = std::sqrt(disc);
                widen((-B + root) / (2 * A));
                widen((-B - root) / (2 * A));
            }
        };
        roots(x1, x2, x3, x4, false);
        roots(y1, y2, y3, y4, true);
    }
};

double tForArcAngle(double angle)
{
    if (isFuzzyNull(angle)) {
        return 0;
    }
    if (isFuzzyEqual(angle, 90)) {
        return 1;
    }
    const double radians = angle * M_PI / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);

    double tc = angle / 90;
    for (int i = 0; i < 2; ++i) {
        tc -= (((2 - 3 * KAPPA) * tc + 3 * (KAPPA - 1)) * tc * tc + 1 - c)
            / (((6 - 9 * KAPPA) * tc + 6 * (KAPPA - 1)) * tc);
    }
    double ts = tc;
    for (int i = 0; i < 2; ++i) {
        ts -= ((((3 * KAPPA - 2) * ts - 6 * KAPPA + 3) * ts + 3 * KAPPA) * ts - s)
            / (((9 * KAPPA - 6) * ts + 12 * KAPPA - 6) * ts + 3 * KAPPA);
    }
    return (tc + ts) / 2;
}

PointF ellipsePoint(const RectF& r, double angle)
{
    const double theta = angle - 360 * std::floor(angle / 360);
    const double q = theta / 90;
    const int quadrant = static_cast<int>(q);
    double t = tForArcAngle(90 * (q - quadrant));
    if (quadrant & 1) {
        t = 1 - t;
    }
    const double mt = 1 - t;
    const double a = mt * mt * mt;
    const double b = 3 * t * mt * mt;
    const double c = 3 * t * t * mt;
    const double d = t * t * t;
    double px = a + b + c * KAPPA;
    double py = d + c + b * KAPPA;
    if (quadrant == 1 || quadrant == 2) {
        px = -px;
    }
    if (quadrant == 0 || quadrant == 1) {
        py = -py;
    }
    const PointF centre = r.center();
    return PointF(centre.x() + r.width() / 2 * px, centre.y() + r.height() / 2 * py);
}

int quadrantOf(int segment)
{
    int m = segment % 4;
    if (m < 0) {
        m += 4;
    }
    return 3 - m;
}
} // namespace

PointF draw::curvesForArc(const RectF& rect, double startAngle, double sweepLength, PointF* curves, int* pointCount)
{
    *pointCount = 0;
    // RectF keeps only finite values, so a NaN can arrive only through the angles.
    if (std::isnan(startAngle) || std::isnan(sweepLength)) {
        LOGW() << "PainterPath::arcTo: Adding arc where a parameter is NaN, results are undefined";
        return PointF();
    }
    if (rect.isNull()) {
        return PointF();
    }
    // Huge angles would overflow the segment numbers below; the arc is defined modulo full turns.
    if (std::abs(startAngle) > 1e9) {
        startAngle = std::fmod(startAngle, 360.0);
    }

    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const double w2 = w / 2;
    const double h2 = h / 2;
    const double w2k = w2 * KAPPA;
    const double h2k = h2 * KAPPA;

    const PointF points[13] = {
        PointF(x + w, y + h2),
        PointF(x + w, y + h2 + h2k),
        PointF(x + w2 + w2k, y + h),
        PointF(x + w2, y + h),
        PointF(x + w2 - w2k, y + h),
        PointF(x, y + h2 + h2k),
        PointF(x, y + h2),
        PointF(x, y + h2 - h2k),
        PointF(x + w2 - w2k, y),
        PointF(x + w2, y),
        PointF(x + w2 + w2k, y),
        PointF(x + w, y + h2 - h2k),
        PointF(x + w, y + h2),
    };

    sweepLength = std::clamp(sweepLength, -360.0, 360.0);

    if (isFuzzyNull(startAngle)) {
        if (isFuzzyEqual(sweepLength, 360)) {
            for (int i = 11; i >= 0; --i) {
                curves[(*pointCount)++] = points[i];
            }
            return points[12];
        }
        if (isFuzzyEqual(sweepLength, -360)) {
            for (int i = 1; i <= 12; ++i) {
                curves[(*pointCount)++] = points[i];
            }
            return points[0];
        }
    }

    int startSegment = static_cast<int>(std::floor(startAngle / 90));
    int endSegment = static_cast<int>(std::floor((startAngle + sweepLength) / 90));
    double startT = (startAngle - startSegment * 90) / 90;
    double endT = (startAngle + sweepLength - endSegment * 90) / 90;
    const int delta = sweepLength > 0 ? 1 : -1;
    if (delta < 0) {
        startT = 1 - startT;
        endT = 1 - endT;
    }
    if (isFuzzyNull(startT - 1)) {
        startT = 0;
        startSegment += delta;
    }
    if (isFuzzyNull(endT)) {
        endT = 1;
        endSegment -= delta;
    }
    startT = tForArcAngle(startT * 90);
    endT = tForArcAngle(endT * 90);

    const bool splitAtStart = !isFuzzyNull(startT);
    const bool splitAtEnd = !isFuzzyNull(endT - 1);
    const int end = endSegment + delta;

    if (startSegment == end) {
        const int j = 3 * quadrantOf(startSegment);
        return delta > 0 ? points[j + 3] : points[j];
    }

    const PointF startPoint = ellipsePoint(rect, startAngle);
    const PointF endPoint = ellipsePoint(rect, startAngle + sweepLength);

    for (int i = startSegment; i != end; i += delta) {
        const int j = 3 * quadrantOf(i);
        Bezier b = delta > 0 ? Bezier::fromPoints(points[j + 3], points[j + 2], points[j + 1], points[j])
                             : Bezier::fromPoints(points[j], points[j + 1], points[j + 2], points[j + 3]);
        if (startSegment == endSegment && isFuzzyEqual(startT, endT)) {
            return startPoint;
        }
        if (i == startSegment) {
            if (i == endSegment && splitAtEnd) {
                b = b.onInterval(startT, endT);
            } else if (splitAtStart) {
                b = b.onInterval(startT, 1);
            }
        } else if (i == endSegment && splitAtEnd) {
            b = b.onInterval(0, endT);
        }
        // Five segments at most: a clamped sweep covers no more than five quadrants.
        if (*pointCount > 12) {
            break;
        }
        curves[(*pointCount)++] = PointF(b.x2, b.y2);
        curves[(*pointCount)++] = PointF(b.x3, b.y3);
        curves[(*pointCount)++] = PointF(b.x4, b.y4);
    }
    if (*pointCount > 0) {
        curves[*pointCount - 1] = endPoint;
    }
    return startPoint;
}

bool PainterPath::isEmpty() const
{
    return m_elements.empty() || (m_elements.size() == 1 && m_elements.front().type == MoveToElement);
}

PainterPath::FillRule PainterPath::fillRule() const
{
    return isEmpty() ? OddEvenFill : m_fillRule;
}

void PainterPath::setFillRule(FillRule rule)
{
    ensureData();
    if (rule != m_fillRule) {
        setDirty();
        m_fillRule = rule;
    }
}

void PainterPath::ensureData()
{
    if (m_elements.empty()) {
        m_elements.reserve(16);
        m_elements.push_back({ 0, 0, MoveToElement });
    }
}

void PainterPath::setDirty()
{
    m_dirtyBounds = true;
    m_convex = false;
}

void PainterPath::maybeMoveTo()
{
    if (m_requireMoveTo) {
        const Element last = m_elements.back();
        m_elements.push_back({ last.x, last.y, MoveToElement });
        m_cStart = static_cast<int>(m_elements.size()) - 1;
        m_requireMoveTo = false;
    }
}

void PainterPath::moveTo(const PointF& p)
{
    if (!isValidPoint(p)) {
        return;
    }
    ensureData();
    setDirty();
    m_requireMoveTo = false;
    if (m_elements.back().type == MoveToElement) {
        m_elements.back().x = p.x();
        m_elements.back().y = p.y();
    } else {
        m_elements.push_back({ p.x(), p.y(), MoveToElement });
    }
    m_cStart = static_cast<int>(m_elements.size()) - 1;
}

void PainterPath::lineTo(const PointF& p)
{
    if (!isValidPoint(p)) {
        return;
    }
    ensureData();
    setDirty();
    maybeMoveTo();
    const Element& last = m_elements.back();
    if (PointF(last.x, last.y) == p) {
        return;
    }
    m_elements.push_back({ p.x(), p.y(), LineToElement });
    const size_t n = m_elements.size();
    m_convex = n == 3 || (n == 4 && exactlyEqual(m_elements[m_cStart], m_elements.back()));
}

void PainterPath::cubicTo(const PointF& c1, const PointF& c2, const PointF& end)
{
    if (!isValidPoint(c1) || !isValidPoint(c2) || !isValidPoint(end)) {
        return;
    }
    ensureData();
    setDirty();
    const Element& last = m_elements.back();
    if (PointF(last.x, last.y) == c1 && c1 == c2 && c2 == end) {
        return;
    }
    maybeMoveTo();
    m_elements.push_back({ c1.x(), c1.y(), CurveToElement });
    m_elements.push_back({ c2.x(), c2.y(), CurveToDataElement });
    m_elements.push_back({ end.x(), end.y(), CurveToDataElement });
}

void PainterPath::closeSubpath()
{
    if (isEmpty()) {
        return;
    }
    setDirty();
    m_requireMoveTo = true;
    const Element first = m_elements[m_cStart];
    Element& last = m_elements.back();
    if (exactlyEqual(first, last)) {
        return;
    }
    if (isFuzzyEqual(first.x, last.x) && isFuzzyEqual(first.y, last.y)) {
        last.x = first.x;
        last.y = first.y;
    } else {
        m_elements.push_back({ first.x, first.y, LineToElement });
    }
}

void PainterPath::arcMoveTo(const RectF& rect, double angle)
{
    if (rect.isNull() || !std::isfinite(angle)) {
        return;
    }
    moveTo(ellipsePoint(rect, angle));
}

void PainterPath::arcTo(const RectF& rect, double startAngle, double sweepLength)
{
    if (!isValidRect(rect) || !isValidCoord(startAngle) || !isValidCoord(sweepLength) || rect.isNull()) {
        return;
    }
    ensureData();
    setDirty();
    PointF curves[15];
    int count = 0;
    const PointF start = curvesForArc(rect, startAngle, sweepLength, curves, &count);
    lineTo(start);
    for (int i = 0; i + 2 < count; i += 3) {
        cubicTo(curves[i], curves[i + 1], curves[i + 2]);
    }
}

void PainterPath::addRect(const RectF& r)
{
    if (!isValidRect(r) || r.isNull()) {
        return;
    }
    ensureData();
    setDirty();
    const bool first = m_elements.size() < 2;
    moveTo(PointF(r.x(), r.y()));
    m_elements.push_back({ r.x() + r.width(), r.y(), LineToElement });
    m_elements.push_back({ r.x() + r.width(), r.y() + r.height(), LineToElement });
    m_elements.push_back({ r.x(), r.y() + r.height(), LineToElement });
    m_elements.push_back({ r.x(), r.y(), LineToElement });
    m_requireMoveTo = true;
    m_convex = first;
}

void PainterPath::addEllipse(const RectF& r)
{
    if (!isValidRect(r) || r.isNull()) {
        return;
    }
    ensureData();
    setDirty();
    const bool first = m_elements.size() < 2;
    PointF pts[15];
    int count = 0;
    const PointF start = curvesForArc(r, 0, -360, pts, &count);
    moveTo(start);
    for (int i = 0; i + 2 < count; i += 3) {
        cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    }
    m_requireMoveTo = true;
    m_convex = first;
}

void PainterPath::addRoundedRect(const RectF& rect, double xRadius, double yRadius)
{
    const RectF r = rect.normalized();
    if (r.isNull() || !isValidRect(r)) {
        return;
    }
    const double w2 = r.width() / 2;
    const double h2 = r.height() / 2;
    const double xPercent = isFuzzyNull(w2) ? 0 : 100 * std::min(xRadius, w2) / w2;
    const double yPercent = isFuzzyNull(h2) ? 0 : 100 * std::min(yRadius, h2) / h2;
    // A NaN radius fails both tests below as well and gives the plain rectangle.
    if (!(xPercent > 0) || !(yPercent > 0)) {
        addRect(r);
        return;
    }
    ensureData();
    setDirty();
    const bool first = m_elements.size() < 2;
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    const double rx = w * xPercent / 100;
    const double ry = h * yPercent / 100;
    arcMoveTo(RectF(x, y, rx, ry), 180);
    arcTo(RectF(x, y, rx, ry), 180, -90);
    arcTo(RectF(x + w - rx, y, rx, ry), 90, -90);
    arcTo(RectF(x + w - rx, y + h - ry, rx, ry), 0, -90);
    arcTo(RectF(x, y + h - ry, rx, ry), 270, -90);
    closeSubpath();
    m_requireMoveTo = true;
    m_convex = first;
}

void PainterPath::translate(double dx, double dy)
{
    if ((isFuzzyNull(dx) && isFuzzyNull(dy)) || m_elements.empty()) {
        return;
    }
    setDirty();
    for (Element& e : m_elements) {
        e.x += dx;
        e.y += dy;
    }
}

void PainterPath::setElementPosition(size_t i, double x, double y)
{
    m_elements.at(i).x = x;
    m_elements.at(i).y = y;
    setDirty();
}

void PainterPath::appendElement(const Element& el)
{
    m_elements.push_back(el);
    setDirty();
}

RectF PainterPath::boundingRect() const
{
    if (m_dirtyBounds) {
        computeBounds();
    }
    return m_bounds;
}

void PainterPath::computeBounds() const
{
    m_dirtyBounds = false;
    if (m_elements.empty()) {
        m_bounds = RectF();
        return;
    }
    double minX = m_elements[0].x;
    double maxX = minX;
    double minY = m_elements[0].y;
    double maxY = minY;
    for (size_t i = 1; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        switch (e.type) {
        case MoveToElement:
        case LineToElement:
            if (e.x > maxX) {
                maxX = e.x;
            } else if (e.x < minX) {
                minX = e.x;
            }
            if (e.y > maxY) {
                maxY = e.y;
            } else if (e.y < minY) {
                minY = e.y;
            }
            break;
        case CurveToElement: {
            if (i + 2 >= m_elements.size()) {
                break;
            }
            const Element& p = m_elements[i - 1];
            const Bezier b { p.x, p.y, e.x, e.y, m_elements[i + 1].x, m_elements[i + 1].y, m_elements[i + 2].x,
                m_elements[i + 2].y };
            b.extendBounds(minX, minY, maxX, maxY);
            i += 2;
            break;
        }
        default:
            break;
        }
    }
    m_bounds = RectF(minX, minY, maxX - minX, maxY - minY);
}

QPainterPath PainterPath::toQPainterPath(const PainterPath& path)
{
    QPainterPath qpath;
    qpath.setFillRule(path.fillRule() == WindingFill ? Qt::WindingFill : Qt::OddEvenFill);
    std::vector<Element> curveEls;
    for (const Element& e : path.m_elements) {
        switch (e.type) {
        case MoveToElement:
            qpath.moveTo(e.x, e.y);
            break;
        case LineToElement:
            qpath.lineTo(e.x, e.y);
            break;
        case CurveToElement:
            IF_ASSERT_FAILED(curveEls.empty())
            {
                break;
            }
            curveEls.push_back(e);
            break;
        case CurveToDataElement:
            if (curveEls.size() == 1) {
                curveEls.push_back(e);
            } else {
                ASSERT_X(curveEls.size() == 2);
                if (curveEls.size() == 2) {
                    qpath.cubicTo(curveEls[0].x, curveEls[0].y, curveEls[1].x, curveEls[1].y, e.x, e.y);
                }
                curveEls.clear();
            }
            break;
        }
    }
    return qpath;
}
