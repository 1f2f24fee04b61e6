#include <cmath>

#include <QTransform>

#include <gtest/gtest.h>

#include "framework/draw/types/transform.h"

using namespace loom;
using namespace loom::draw;

namespace {
void expectPoint(const PointF& p, double x, double y)
{
    EXPECT_NEAR(p.x(), x, 1e-9);
    EXPECT_NEAR(p.y(), y, 1e-9);
}
} // namespace

TEST(TransformTest, OperationsByType)
{
    struct Case
    {
        const char* name;
        Transform t;
        Transform::TransformationType type;
        PointF from;
        PointF to;
    };
    const auto build = [](auto op) {
        Transform t;
        op(t);
        return t;
    };
    const Case cases[] = {
        { "identity", Transform(), Transform::TxNone, PointF(1, 1), PointF(1, 1) },
        { "zero translation", build([](Transform& t) { t.translate(0, 0); }), Transform::TxNone, PointF(1, 1),
            PointF(1, 1) },
        { "translation", build([](Transform& t) { t.translate(5, 0); }), Transform::TxTranslate, PointF(1, 1),
            PointF(6, 1) },
        { "scale then translate", build([](Transform& t) { t.scale(2, 3).translate(1, 1); }), Transform::TxScale,
            PointF(0, 0), PointF(2, 3) },
        { "rotate 90", build([](Transform& t) { t.rotate(90); }), Transform::TxRotate, PointF(1, 0), PointF(0, 1) },
        { "rotate 360", build([](Transform& t) { t.rotate(360); }), Transform::TxNone, PointF(1, 0), PointF(1, 0) },
        { "shear", build([](Transform& t) { t.shear(1, 0); }), Transform::TxShear, PointF(0, 1), PointF(1, 1) },
        { "projective", Transform(1, 0, 0.5, 0, 1, 0, 0, 0, 1), Transform::TxProject, PointF(2, 0), PointF(1, 0) },
        { "set matrix scale", build([](Transform& t) { t.setMatrix(2, 0, 0, 0, 2, 0, 0, 0, 1); }), Transform::TxScale,
            PointF(1, 1), PointF(2, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.t.type(), c.type);
        expectPoint(c.t.map(c.from), c.to.x(), c.to.y());
        // Qt agrees on every mapping.
        const QPointF q = c.t.toQTransform().map(c.from.toQPointF());
        expectPoint(PointF(q.x(), q.y()), c.to.x(), c.to.y());
    }

    Transform r;
    r.rotate(90);
    EXPECT_EQ(r.m11(), 0.0);
    EXPECT_EQ(r.m12(), 1.0);
    EXPECT_EQ(r.m21(), -1.0);
    EXPECT_EQ(r.m22(), 0.0);
}

TEST(TransformTest, CombineInvertAndMapRect)
{
    Transform translate;
    translate.translate(10, 0);
    Transform scale;
    scale.scale(2, 2);
    expectPoint((translate * scale).map(PointF(0, 0)), 20, 0);
    expectPoint((scale * translate).map(PointF(0, 0)), 10, 0);

    Transform singular;
    singular.scale(0, 5);
    EXPECT_EQ(singular.inverted().type(), Transform::TxNone);

    Transform rot;
    rot.rotate(30);
    Transform back;
    back.rotate(-30);
    const Transform inv = rot.inverted();
    EXPECT_NEAR(inv.m11(), back.m11(), 1e-12);
    EXPECT_NEAR(inv.m12(), back.m12(), 1e-12);
    EXPECT_NEAR(inv.m21(), back.m21(), 1e-12);

    Transform proj(1, 0, 0.001, 0, 1, 0.002, 3, 4, 1);
    const PointF p(7, 9);
    expectPoint(proj.inverted().map(proj.map(p)), 7, 9);

    Transform mirror;
    mirror.scale(-1, 1);
    EXPECT_EQ(mirror.mapRect(RectF(0, 0, 10, 10)), RectF(-10, 0, 10, 10));
    EXPECT_EQ(rot.mapRect(RectF(0, 0, 10, 10)), RectF::fromQRectF(rot.toQTransform().mapRect(QRectF(0, 0, 10, 10))));
    EXPECT_EQ(Transform::fromQTransform(proj.toQTransform()), proj);

    PainterPath path;
    path.addRect(RectF(0, 0, 2, 2));
    const PainterPath mapped = scale.map(path);
    EXPECT_EQ(mapped.boundingRect(), RectF(0, 0, 4, 4));
}
