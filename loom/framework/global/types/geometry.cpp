#include "geometry.h"

#include <limits>
#include <type_traits>

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

using namespace loom;

// Arrays of points and rectangles are handed to Qt as they are.
static_assert(sizeof(PointF) == sizeof(QPointF) && std::is_standard_layout_v<PointF>);
static_assert(sizeof(RectF) == sizeof(QRectF) && std::is_standard_layout_v<RectF>);
static_assert(sizeof(LineF) == 2 * sizeof(PointF));

QPointF PointF::toQPointF() const
{
    return QPointF(m_x, m_y);
}

PointF PointF::fromQPointF(const QPointF& point)
{
    return PointF(point.x(), point.y());
}

QSize Size::toQSize() const
{
    return QSize(m_width, m_height);
}

Size Size::fromQSize(const QSize& size)
{
    return Size(size.width(), size.height());
}

QSizeF SizeF::toQSizeF() const
{
    return QSizeF(m_width, m_height);
}

SizeF SizeF::fromQSizeF(const QSizeF& size)
{
    return SizeF(size.width(), size.height());
}

void RectF::normalize()
{
    // Values are finite once stored, but an infinite width can still come from arithmetic on huge ones.
    if (m_w < 0) {
        if (m_w == -std::numeric_limits<double>::infinity()) {
            m_w = 0;
        } else {
            m_x = detail::finiteOrZero(m_x + m_w);
            m_w = -m_w;
        }
    }
    if (m_h < 0) {
        if (m_h == -std::numeric_limits<double>::infinity()) {
            m_h = 0;
        } else {
            m_y = detail::finiteOrZero(m_y + m_h);
            m_h = -m_h;
        }
    }
}

QRectF RectF::toQRectF() const
{
    return QRectF(m_x, m_y, m_w, m_h);
}

RectF RectF::fromQRectF(const QRectF& rect)
{
    return RectF(rect.x(), rect.y(), rect.width(), rect.height());
}
