#pragma once

#include <algorithm>
#include <cmath>

class QPointF;
class QRectF;
class QSize;
class QSizeF;

namespace loom {
// Real-number tests of the geometry and drawing code: fuzzy-null is |v| <= 1e-9; fuzzy-equal is
// min(|a|, |b|) >= |a - b| * 1e9, so 0 is fuzzy-equal only to 0.
inline bool isFuzzyNull(double v)
{
    return std::abs(v) <= 1e-9;
}

inline bool isFuzzyEqual(double a, double b)
{
    return std::min(std::abs(a), std::abs(b)) >= std::abs(a - b) * 1e9;
}

// The relative test of point coordinates: |a - b| <= max(|a|, |b|) * 1.0000000000000002e-7.
inline bool isPointCoordEqual(double a, double b)
{
    return std::abs(a - b) <= std::max(std::abs(a), std::abs(b)) * 1.0000000000000002e-7;
}

namespace detail {
inline double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
} // namespace detail

// Laid out as QPointF (x then y); a coordinate that is NaN or infinite is stored as 0.
class PointF
{
public:
    constexpr PointF() = default;
    PointF(double x, double y)
        : m_x(detail::finiteOrZero(x))
        , m_y(detail::finiteOrZero(y))
    { }

    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double x) { m_x = detail::finiteOrZero(x); }
    void setY(double y) { m_y = detail::finiteOrZero(y); }

    PointF operator+(const PointF& o) const { return PointF(m_x + o.m_x, m_y + o.m_y); }
    PointF operator-(const PointF& o) const { return PointF(m_x - o.m_x, m_y - o.m_y); }
    PointF operator*(double f) const { return PointF(m_x * f, m_y * f); }

    bool operator==(const PointF& o) const { return isPointCoordEqual(m_x, o.m_x) && isPointCoordEqual(m_y, o.m_y); }
    bool operator!=(const PointF& o) const { return !operator==(o); }

    QPointF toQPointF() const;
    static PointF fromQPointF(const QPointF& point);

private:
    double m_x = 0.0;
    double m_y = 0.0;
};

// Integer width and height.
class Size
{
public:
    constexpr Size() = default;
    constexpr Size(int width, int height)
        : m_width(width)
        , m_height(height)
    { }

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int w) { m_width = w; }
    void setHeight(int h) { m_height = h; }

    bool operator==(const Size& o) const = default;

    QSize toQSize() const;
    static Size fromQSize(const QSize& size);

private:
    int m_width = 0;
    int m_height = 0;
};

// Double width and height; NaN or infinite values are stored as 0.
class SizeF
{
public:
    constexpr SizeF() = default;
    SizeF(double width, double height)
        : m_width(detail::finiteOrZero(width))
        , m_height(detail::finiteOrZero(height))
    { }

    double width() const { return m_width; }
    double height() const { return m_height; }

    bool operator==(const SizeF& o) const
    {
        return isPointCoordEqual(m_width, o.m_width) && isPointCoordEqual(m_height, o.m_height);
    }

    QSizeF toQSizeF() const;
    static SizeF fromQSizeF(const QSizeF& size);

private:
    double m_width = 0.0;
    double m_height = 0.0;
};

// x, y, width, height, laid out as QRectF; NaN or infinite values are stored as 0.
class RectF
{
public:
    constexpr RectF() = default;
    RectF(double x, double y, double width, double height)
        : m_x(detail::finiteOrZero(x))
        , m_y(detail::finiteOrZero(y))
        , m_w(detail::finiteOrZero(width))
        , m_h(detail::finiteOrZero(height))
    { }
    RectF(const PointF& topLeft, const SizeF& size)
        : RectF(topLeft.x(), topLeft.y(), size.width(), size.height())
    { }

    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_w; }
    double height() const { return m_h; }
    double left() const { return m_x; }
    double top() const { return m_y; }
    double right() const { return m_x + m_w; }
    double bottom() const { return m_y + m_h; }
    PointF topLeft() const { return PointF(m_x, m_y); }
    SizeF size() const { return SizeF(m_w, m_h); }

    void setX(double v) { m_x = detail::finiteOrZero(v); }
    void setY(double v) { m_y = detail::finiteOrZero(v); }
    void setWidth(double v) { m_w = detail::finiteOrZero(v); }
    void setHeight(double v) { m_h = detail::finiteOrZero(v); }

    bool isNull() const { return std::abs(m_w) <= 1.0000000000000002e-7 && std::abs(m_h) <= 1.0000000000000002e-7; }
    PointF center() const { return PointF(m_x + m_w / 2, m_y + m_h / 2); }
    RectF translated(double dx, double dy) const { return RectF(m_x + dx, m_y + dy, m_w, m_h); }

    // A negative width moves x by the width and flips its sign; the same for the height and y.
    void normalize();
    RectF normalized() const
    {
        RectF r = *this;
        r.normalize();
        return r;
    }

    bool operator==(const RectF& o) const
    {
        return isPointCoordEqual(m_x, o.m_x) && isPointCoordEqual(m_y, o.m_y) && isPointCoordEqual(m_w, o.m_w)
            && isPointCoordEqual(m_h, o.m_h);
    }
    bool operator!=(const RectF& o) const { return !operator==(o); }

    QRectF toQRectF() const;
    static RectF fromQRectF(const QRectF& rect);

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_w = 0.0;
    double m_h = 0.0;
};

// Two points stored as x1, y1, x2, y2, so that a line can be handed on as an array of two PointF.
class LineF
{
public:
    constexpr LineF() = default;
    LineF(const PointF& p1, const PointF& p2)
        : m_p1(p1)
        , m_p2(p2)
    { }
    LineF(double x1, double y1, double x2, double y2)
        : m_p1(x1, y1)
        , m_p2(x2, y2)
    { }

    const PointF& p1() const { return m_p1; }
    const PointF& p2() const { return m_p2; }
    double x1() const { return m_p1.x(); }
    double y1() const { return m_p1.y(); }
    double x2() const { return m_p2.x(); }
    double y2() const { return m_p2.y(); }

    bool operator==(const LineF& o) const { return m_p1 == o.m_p1 && m_p2 == o.m_p2; }

private:
    PointF m_p1;
    PointF m_p2;
};
} // namespace loom
