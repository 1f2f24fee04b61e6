#pragma once

#include "framework/global/types/geometry.h"

#include "painterpath.h"

class QTransform;

namespace loom::draw {
// A 3 x 3 projective transform; points are row vectors and A * B applies A first. The transform keeps a
// classification of itself so that the frequent cases map and combine with few operations.
class Transform
{
public:
    enum TransformationType : int {
        TxNone = 0x00,
        TxTranslate = 0x01,
        TxScale = 0x02,
        TxRotate = 0x04,
        TxShear = 0x08,
        TxProject = 0x10,
    };

    Transform() = default;
    Transform(double m11, double m12, double m21, double m22, double dx, double dy);
    Transform(double m11, double m12, double m13, double m21, double m22, double m23, double dx, double dy, double m33);

    void setMatrix(
        double m11, double m12, double m13, double m21, double m22, double m23, double dx, double dy, double m33);
    void reset() { *this = Transform(); }

    double m11() const { return m_m11; }
    double m12() const { return m_m12; }
    double m13() const { return m_m13; }
    double m21() const { return m_m21; }
    double m22() const { return m_m22; }
    double m23() const { return m_m23; }
    double m31() const { return m_dx; }
    double m32() const { return m_dy; }
    double m33() const { return m_m33; }
    double dx() const { return m_dx; }
    double dy() const { return m_dy; }

    TransformationType type() const;
    bool isIdentity() const { return type() == TxNone; }

    Transform adjoint() const;
    // The identity when not invertible.
    Transform inverted() const;

    Transform& translate(double dx, double dy);
    Transform& scale(double sx, double sy);
    Transform& shear(double sh, double sv);
    Transform& rotate(double degrees);
    Transform& rotateRadians(double radians);

    Transform operator*(const Transform& o) const;
    Transform& operator*=(const Transform& o);
    // Entry by entry, exact.
    bool operator==(const Transform& o) const;

    PointF map(const PointF& p) const;
    LineF map(const LineF& l) const;
    RectF mapRect(const RectF& r) const;
    PainterPath map(const PainterPath& path) const;

    QTransform toQTransform() const;
    static Transform fromQTransform(const QTransform& t);

private:
    void raiseDirty(TransformationType t)
    {
        if (m_dirty < t) {
            m_dirty = t;
        }
    }
    void rotateWith(double s, double c);
    PointF mapNearPlane(double x, double y) const;

    double m_m11 = 1, m_m12 = 0, m_m21 = 0, m_m22 = 1, m_dx = 0, m_dy = 0;
    double m_m13 = 0, m_m23 = 0, m_m33 = 1;
    mutable TransformationType m_type = TxNone;
    mutable TransformationType m_dirty = TxNone;
};
} // namespace loom::draw
