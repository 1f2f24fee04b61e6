#include "transform.h"

#include <cmath>

#include <QTransform>

using namespace loom;
using namespace loom::draw;

namespace {
constexpr double NEAR_CLIP = 1e-6;
}

Transform::Transform(double m11, double m12, double m21, double m22, double dx, double dy)
    : m_m11(m11)
    , m_m12(m12)
    , m_m21(m21)
    , m_m22(m22)
    , m_dx(dx)
    , m_dy(dy)
    , m_dirty(TxShear)
{ }

Transform::Transform(
    double m11, double m12, double m13, double m21, double m22, double m23, double dx, double dy, double m33)
    : m_m11(m11)
    , m_m12(m12)
    , m_m21(m21)
    , m_m22(m22)
    , m_dx(dx)
    , m_dy(dy)
    , m_m13(m13)
    , m_m23(m23)
    , m_m33(m33)
    , m_dirty(TxProject)
{ }

void Transform::setMatrix(
    double m11, double m12, double m13, double m21, double m22, double m23, double dx, double dy, double m33)
{
    m_m11 = m11;
    m_m12 = m12;
    m_m13 = m13;
    m_m21 = m21;
    m_m22 = m22;
    m_m23 = m23;
    m_dx = dx;
    m_dy = dy;
    m_m33 = m33;
    m_dirty = TxProject;
}

Transform::TransformationType Transform::type() const
{
    if (m_dirty == TxNone || m_dirty < m_type) {
        return m_type;
    }
    TransformationType t = TxNone;
    switch (m_dirty) {
    case TxProject:
        if (!isFuzzyNull(m_m13) || !isFuzzyNull(m_m23) || !isFuzzyNull(m_m33 - 1)) {
            t = TxProject;
            break;
        }
        [[fallthrough]];
    case TxShear:
    case TxRotate:
        if (!isFuzzyNull(m_m12) || !isFuzzyNull(m_m21)) {
            t = isFuzzyNull(m_m11 * m_m12 + m_m21 * m_m22) ? TxRotate : TxShear;
            break;
        }
        [[fallthrough]];
    case TxScale:
        if (!isFuzzyNull(m_m11 - 1) || !isFuzzyNull(m_m22 - 1)) {
            t = TxScale;
            break;
        }
        [[fallthrough]];
    case TxTranslate:
        if (!isFuzzyNull(m_dx) || !isFuzzyNull(m_dy)) {
            t = TxTranslate;
            break;
        }
        [[fallthrough]];
    default:
        t = TxNone;
    }
    m_type = t;
    m_dirty = TxNone;
    return t;
}

Transform Transform::adjoint() const
{
    const double h11 = m_m22 * m_m33 - m_m23 * m_dy;
    const double h21 = m_m23 * m_dx - m_m21 * m_m33;
    const double h31 = m_m21 * m_dy - m_m22 * m_dx;
    const double h12 = m_m13 * m_dy - m_m12 * m_m33;
    const double h22 = m_m11 * m_m33 - m_m13 * m_dx;
    const double h32 = m_m12 * m_dx - m_m11 * m_dy;
    const double h13 = m_m12 * m_m23 - m_m13 * m_m22;
    const double h23 = m_m13 * m_m21 - m_m11 * m_m23;
    const double h33 = m_m11 * m_m22 - m_m12 * m_m21;
    return Transform(h11, h12, h13, h21, h22, h23, h31, h32, h33);
}

Transform Transform::inverted() const
{
    Transform inv;
    bool invertible = true;
    switch (type()) {
    case TxNone:
        return Transform();
    case TxTranslate:
        inv.m_dx = -m_dx;
        inv.m_dy = -m_dy;
        break;
    case TxScale:
        invertible = !isFuzzyNull(m_m11) && !isFuzzyNull(m_m22);
        if (invertible) {
            inv.m_m11 = 1 / m_m11;
            inv.m_m22 = 1 / m_m22;
            inv.m_dx = -m_dx / m_m11;
            inv.m_dy = -m_dy / m_m22;
        }
        break;
    case TxRotate:
    case TxShear: {
        const double det = m_m11 * m_m22 - m_m12 * m_m21;
        invertible = !isFuzzyNull(det);
        if (invertible) {
            inv.m_m11 = m_m22 / det;
            inv.m_m12 = -m_m12 / det;
            inv.m_m21 = -m_m21 / det;
            inv.m_m22 = m_m11 / det;
            inv.m_dx = (m_m21 * m_dy - m_m22 * m_dx) / det;
            inv.m_dy = (m_m12 * m_dx - m_m11 * m_dy) / det;
        }
        break;
    }
    default: {
        const double det = m_m11 * (m_m22 * m_m33 - m_m23 * m_dy) - m_m21 * (m_m12 * m_m33 - m_m13 * m_dy)
            + m_dx * (m_m12 * m_m23 - m_m13 * m_m22);
        invertible = !isFuzzyNull(det);
        if (invertible) {
            inv = adjoint();
            const double f = 1 / det;
            if (!isFuzzyEqual(f, 1.0)) {
                inv.m_m11 *= f;
                inv.m_m12 *= f;
                inv.m_m13 *= f;
                inv.m_m21 *= f;
                inv.m_m22 *= f;
                inv.m_m23 *= f;
                inv.m_dx *= f;
                inv.m_dy *= f;
                inv.m_m33 *= f;
            }
        }
        break;
    }
    }
    if (!invertible) {
        return Transform();
    }
    inv.m_type = m_type;
    inv.m_dirty = m_dirty;
    return inv;
}

Transform& Transform::translate(double dx, double dy)
{
    if (isFuzzyNull(dx) && isFuzzyNull(dy)) {
        return *this;
    }
    switch (type()) {
    case TxNone:
        m_dx = dx;
        m_dy = dy;
        break;
    case TxTranslate:
        m_dx += dx;
        m_dy += dy;
        break;
    case TxScale:
        m_dx += dx * m_m11;
        m_dy += dy * m_m22;
        break;
    case TxProject:
        m_m33 += dx * m_m13 + dy * m_m23;
        [[fallthrough]];
    default:
        m_dx += dx * m_m11 + dy * m_m21;
        m_dy += dy * m_m22 + dx * m_m12;
        break;
    }
    raiseDirty(TxTranslate);
    return *this;
}

Transform& Transform::scale(double sx, double sy)
{
    if (isFuzzyEqual(sx, 1.0) && isFuzzyEqual(sy, 1.0)) {
        return *this;
    }
    switch (type()) {
    case TxNone:
    case TxTranslate:
        m_m11 = sx;
        m_m22 = sy;
        break;
    case TxScale:
        m_m11 *= sx;
        m_m22 *= sy;
        break;
    case TxProject:
        m_m13 *= sx;
        m_m23 *= sy;
        [[fallthrough]];
    default:
        m_m11 *= sx;
        m_m12 *= sx;
        m_m21 *= sy;
        m_m22 *= sy;
        break;
    }
    raiseDirty(TxScale);
    return *this;
}

Transform& Transform::shear(double sh, double sv)
{
    if (isFuzzyNull(sh) && isFuzzyNull(sv)) {
        return *this;
    }
    switch (type()) {
    case TxNone:
    case TxTranslate:
        m_m12 = sv;
        m_m21 = sh;
        break;
    case TxScale:
        m_m12 = sv * m_m22;
        m_m21 = sh * m_m11;
        break;
    case TxProject: {
        const double m13 = m_m13;
        const double m23 = m_m23;
        m_m13 = m13 + sv * m23;
        m_m23 = m23 + sh * m13;
        [[fallthrough]];
    }
    default: {
        const double m11 = m_m11;
        const double m12 = m_m12;
        const double m21 = m_m21;
        const double m22 = m_m22;
        m_m11 = m11 + sv * m21;
        m_m12 = m12 + sv * m22;
        m_m21 = m21 + sh * m11;
        m_m22 = m22 + sh * m12;
        break;
    }
    }
    raiseDirty(TxShear);
    return *this;
}

void Transform::rotateWith(double s, double c)
{
    switch (type()) {
    case TxNone:
    case TxTranslate:
        m_m11 = c;
        m_m12 = s;
        m_m21 = -s;
        m_m22 = c;
        break;
    case TxScale: {
        const double m11 = m_m11;
        const double m22 = m_m22;
        m_m11 = c * m11;
        m_m12 = s * m22;
        m_m21 = -s * m11;
        m_m22 = c * m22;
        break;
    }
    case TxProject: {
        const double m13 = m_m13;
        const double m23 = m_m23;
        m_m13 = c * m13 + s * m23;
        m_m23 = -s * m13 + c * m23;
        [[fallthrough]];
    }
    default: {
        const double m11 = m_m11;
        const double m12 = m_m12;
        const double m21 = m_m21;
        const double m22 = m_m22;
        m_m11 = c * m11 + s * m21;
        m_m12 = c * m12 + s * m22;
        m_m21 = -s * m11 + c * m21;
        m_m22 = -s * m12 + c * m22;
        break;
    }
    }
    raiseDirty(TxRotate);
}

Transform& Transform::rotate(double degrees)
{
    if (isFuzzyNull(degrees)) {
        return *this;
    }
    double s = 0;
    double c = 0;
    if (isFuzzyEqual(degrees, 90.) || isFuzzyEqual(degrees, -270.)) {
        s = 1;
        c = 0;
    } else if (isFuzzyEqual(degrees, 270.) || isFuzzyEqual(degrees, -90.)) {
        s = -1;
        c = 0;
    } else if (isFuzzyEqual(degrees, 180.)) {
        s = 0;
        c = -1;
    } else {
        const double radians = degrees * 0.017453292519943295;
        s = std::sin(radians);
        c = std::cos(radians);
    }
    rotateWith(s, c);
    return *this;
}

Transform& Transform::rotateRadians(double radians)
{
    rotateWith(std::sin(radians), std::cos(radians));
    return *this;
}

Transform Transform::operator*(const Transform& o) const
{
    const TransformationType ta = type();
    const TransformationType tb = o.type();
    if (tb == TxNone) {
        return *this;
    }
    if (ta == TxNone) {
        return o;
    }
    const TransformationType t = std::max(ta, tb);
    Transform r;
    switch (t) {
    case TxNone:
        break;
    case TxTranslate:
        r.m_dx = m_dx + o.m_dx;
        r.m_dy = m_dy + o.m_dy;
        break;
    case TxScale:
        r.m_m11 = m_m11 * o.m_m11;
        r.m_m22 = m_m22 * o.m_m22;
        r.m_dx = m_dx * o.m_m11 + o.m_dx;
        r.m_dy = m_dy * o.m_m22 + o.m_dy;
        break;
    case TxRotate:
    case TxShear:
        r.m_m11 = m_m11 * o.m_m11 + m_m12 * o.m_m21;
        r.m_m12 = m_m11 * o.m_m12 + m_m12 * o.m_m22;
        r.m_m21 = m_m21 * o.m_m11 + m_m22 * o.m_m21;
        r.m_m22 = m_m21 * o.m_m12 + m_m22 * o.m_m22;
        r.m_dx = m_dx * o.m_m11 + m_dy * o.m_m21 + o.m_dx;
        r.m_dy = m_dx * o.m_m12 + m_dy * o.m_m22 + o.m_dy;
        break;
    default:
        r.m_m11 = m_m11 * o.m_m11 + m_m12 * o.m_m21 + m_m13 * o.m_dx;
        r.m_m12 = m_m11 * o.m_m12 + m_m12 * o.m_m22 + m_m13 * o.m_dy;
        r.m_m13 = m_m11 * o.m_m13 + m_m12 * o.m_m23 + m_m13 * o.m_m33;
        r.m_m21 = m_m21 * o.m_m11 + m_m22 * o.m_m21 + m_m23 * o.m_dx;
        r.m_m22 = m_m21 * o.m_m12 + m_m22 * o.m_m22 + m_m23 * o.m_dy;
        r.m_m23 = m_m21 * o.m_m13 + m_m22 * o.m_m23 + m_m23 * o.m_m33;
        r.m_dx = m_dx * o.m_m11 + m_dy * o.m_m21 + m_m33 * o.m_dx;
        r.m_dy = m_dx * o.m_m12 + m_dy * o.m_m22 + m_m33 * o.m_dy;
        r.m_m33 = m_dx * o.m_m13 + m_dy * o.m_m23 + m_m33 * o.m_m33;
        break;
    }
    r.m_type = t;
    r.m_dirty = t;
    return r;
}

Transform& Transform::operator*=(const Transform& o)
{
    *this = *this * o;
    return *this;
}

bool Transform::operator==(const Transform& o) const
{
    return m_m11 == o.m_m11 && m_m12 == o.m_m12 && m_m13 == o.m_m13 && m_m21 == o.m_m21 && m_m22 == o.m_m22
        && m_m23 == o.m_m23 && m_dx == o.m_dx && m_dy == o.m_dy && m_m33 == o.m_m33;
}

PointF Transform::map(const PointF& p) const
{
    const double x = p.x();
    const double y = p.y();
    switch (type()) {
    case TxNone:
        return p;
    case TxTranslate:
        return PointF(x + m_dx, y + m_dy);
    case TxScale:
        return PointF(x * m_m11 + m_dx, y * m_m22 + m_dy);
    case TxRotate:
    case TxShear:
        return PointF(m_m11 * x + m_m21 * y + m_dx, m_m12 * x + m_m22 * y + m_dy);
    default: {
        const double w = m_m13 * x + m_m23 * y + m_m33;
        return PointF((m_m11 * x + m_m21 * y + m_dx) / w, (m_m12 * x + m_m22 * y + m_dy) / w);
    }
    }
}

LineF Transform::map(const LineF& l) const
{
    return LineF(map(l.p1()), map(l.p2()));
}

PointF Transform::mapNearPlane(double x, double y) const
{
    if (type() != TxProject) {
        return map(PointF(x, y));
    }
    double w = m_m13 * x + m_m23 * y + m_m33;
    if (w < NEAR_CLIP) {
        w = NEAR_CLIP;
    }
    return PointF((m_m11 * x + m_m21 * y + m_dx) / w, (m_m12 * x + m_m22 * y + m_dy) / w);
}

RectF Transform::mapRect(const RectF& r) const
{
    const TransformationType t = type();
    if (t <= TxTranslate) {
        return r.translated(m_dx, m_dy);
    }
    if (t == TxScale) {
        double x = m_m11 * r.x() + m_dx;
        double w = m_m11 * r.width();
        if (w < 0) {
            x += w;
            w = -w;
        }
        double y = m_m22 * r.y() + m_dy;
        double h = m_m22 * r.height();
        if (h < 0) {
            y += h;
            h = -h;
        }
        return RectF(x, y, w, h);
    }
    if (t == TxProject
        && std::min(m_m13 * r.left(), m_m13 * r.right()) + std::min(m_m23 * r.top(), m_m23 * r.bottom()) + m_m33
            < NEAR_CLIP) {
        PainterPath path;
        path.addRect(r);
        return map(path).boundingRect();
    }
    const PointF corners[4] = { mapNearPlane(r.left(), r.top()), mapNearPlane(r.right(), r.top()),
        mapNearPlane(r.right(), r.bottom()), mapNearPlane(r.left(), r.bottom()) };
    double minX = corners[0].x();
    double maxX = minX;
    double minY = corners[0].y();
    double maxY = minY;
    for (const PointF& p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return RectF(minX, minY, maxX - minX, maxY - minY);
}

PainterPath Transform::map(const PainterPath& path) const
{
    const TransformationType t = type();
    if (t == TxNone || path.elementCount() == 0) {
        return path;
    }
    PainterPath copy = path;
    if (t == TxTranslate) {
        copy.translate(m_dx, m_dy);
        return copy;
    }
    for (size_t i = 0; i < copy.elementCount(); ++i) {
        const PainterPath::Element& e = copy.elementAt(i);
        const PointF p = mapNearPlane(e.x, e.y);
        copy.setElementPosition(i, p.x(), p.y());
    }
    return copy;
}

QTransform Transform::toQTransform() const
{
    return QTransform(m_m11, m_m12, m_m13, m_m21, m_m22, m_m23, m_dx, m_dy, m_m33);
}

Transform Transform::fromQTransform(const QTransform& t)
{
    return Transform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33());
}
