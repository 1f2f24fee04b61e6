#include <cmath>

#include <QPainterPath>

#include <gtest/gtest.h>

#include "framework/draw/types/painterpath.h"
#include "framework/global/tests/memlog.h"

using namespace loom;
using namespace loom::draw;

namespace {
using El = PainterPath::Element;

void expectElement(const PainterPath& path, size_t i, PainterPath::ElementType type, double x, double y)
{
    ASSERT_LT(i, path.elementCount());
    const El& e = path.elementAt(i);
    EXPECT_EQ(e.type, type) << i;
    EXPECT_NEAR(e.x, x, 1e-9) << i;
    EXPECT_NEAR(e.y, y, 1e-9) << i;
}
} // namespace

TEST(PainterPathTest, LinesMovesAndRects)
{
    PainterPath p;
    p.lineTo(10, 0);
    p.lineTo(10, 0);
    ASSERT_EQ(p.elementCount(), 2u);
    expectElement(p, 0, PainterPath::MoveToElement, 0, 0);
    expectElement(p, 1, PainterPath::LineToElement, 10, 0);

    PainterPath m;
    m.moveTo(1, 1);
    m.moveTo(2, 2);
    ASSERT_EQ(m.elementCount(), 1u);
    expectElement(m, 0, PainterPath::MoveToElement, 2, 2);

    PainterPath r;
    r.addRect(RectF(0, 0, 10, 5));
    ASSERT_EQ(r.elementCount(), 5u);
    expectElement(r, 2, PainterPath::LineToElement, 10, 5);
    expectElement(r, 4, PainterPath::LineToElement, 0, 0);
    EXPECT_TRUE(r.isConvex());
    r.lineTo(20, 20);
    expectElement(r, 5, PainterPath::MoveToElement, 0, 0);
    expectElement(r, 6, PainterPath::LineToElement, 20, 20);
    EXPECT_THROW(r.elementAt(7), std::out_of_range);
}

TEST(PainterPathTest, InvalidInputIsIgnoredSilently)
{
    MemLog log;
    PainterPath p;
    p.addRect(RectF(0, 0, 5e-8, 5e-8));
    p.lineTo(PointF(1e200, 0));
    p.addEllipse(RectF(0, 0, 1e130, 1));
    EXPECT_EQ(p.elementCount(), 0u);
    p.arcTo(RectF(0, 0, 10, 10), std::nan(""), 90);
    p.arcTo(RectF(0, 0, 10, 10), 0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.elementCount(), 0u);
    EXPECT_TRUE(log.text().empty()) << log.text();
}

TEST(PainterPathTest, EllipseArcAndBounds)
{
    PainterPath e;
    e.addEllipse(RectF(0, 0, 2, 2));
    ASSERT_EQ(e.elementCount(), 13u);
    expectElement(e, 0, PainterPath::MoveToElement, 2, 1);
    const RectF b = e.boundingRect();
    EXPECT_NEAR(b.x(), 0, 1e-9);
    EXPECT_NEAR(b.y(), 0, 1e-9);
    EXPECT_NEAR(b.width(), 2, 1e-9);
    EXPECT_NEAR(b.height(), 2, 1e-9);

    PainterPath full;
    full.moveTo(20, 10);
    full.arcTo(RectF(0, 0, 20, 20), 0, 360);
    EXPECT_EQ(full.elementCount(), 1u + 4 * 3);

    PainterPath none;
    none.arcTo(RectF(0, 0, 20, 20), 30, 0);
    ASSERT_EQ(none.elementCount(), 2u);
    // The point on the curves that stand for the ellipse, within their approximation.
    EXPECT_EQ(none.elementAt(1).type, PainterPath::LineToElement);
    EXPECT_NEAR(none.elementAt(1).x, 10 + 10 * std::cos(M_PI / 6), 0.005);
    EXPECT_NEAR(none.elementAt(1).y, 10 - 10 * std::sin(M_PI / 6), 0.005);
}

TEST(PainterPathTest, CurvesForArcTable)
{
    struct Case
    {
        double start;
        double sweep;
        int points;
        PointF first;
        PointF last;
    };
    const RectF rect(0, 0, 100, 50);
    const Case cases[] = {
        { 0, 360, 12, PointF(100, 25), PointF(100, 25) },
        { 0, 720, 12, PointF(100, 25), PointF(100, 25) },
        { 0, -360, 12, PointF(100, 25), PointF(100, 25) },
        { 0, -90, 3, PointF(100, 25), PointF(50, 50) },
        { 0, 90, 3, PointF(100, 25), PointF(50, 0) },
        { 45, 360, 15, PointF(50 + 50 * std::cos(M_PI / 4), 25 - 25 * std::sin(M_PI / 4)),
            PointF(50 + 50 * std::cos(M_PI / 4), 25 - 25 * std::sin(M_PI / 4)) },
        { 90, 180, 6, PointF(50, 0), PointF(50, 50) },
        { 30, 0, 0, PointF(50 + 50 * std::cos(M_PI / 6), 25 - 25 * std::sin(M_PI / 6)), PointF() },
    };
    for (const Case& c : cases) {
        PointF curves[15];
        int count = -1;
        const PointF start = curvesForArc(rect, c.start, c.sweep, curves, &count);
        EXPECT_EQ(count, c.points) << c.start << " " << c.sweep;
        EXPECT_NEAR(start.x(), c.first.x(), 0.01) << c.start << " " << c.sweep;
        EXPECT_NEAR(start.y(), c.first.y(), 0.01) << c.start << " " << c.sweep;
        if (count > 0) {
            EXPECT_NEAR(curves[count - 1].x(), c.last.x(), 0.01) << c.start << " " << c.sweep;
            EXPECT_NEAR(curves[count - 1].y(), c.last.y(), 0.01) << c.start << " " << c.sweep;
        }
    }

    MemLog log;
    PointF curves[15];
    int count = -1;
    curvesForArc(rect, std::nan(""), 90, curves, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.contains("Adding arc where a parameter is NaN"));
    // Angles far beyond a turn stay within the fifteen points.
    curvesForArc(rect, 1e100, 360, curves, &count);
    EXPECT_LE(count, 15);
}

TEST(PainterPathTest, CloseSubpathAndFillRule)
{
    PainterPath p;
    p.moveTo(1, 1);
    p.lineTo(5, 1);
    p.lineTo(1 + 1e-13, 1);
    p.closeSubpath();
    ASSERT_EQ(p.elementCount(), 3u);
    EXPECT_EQ(p.elementAt(2).x, 1.0);

    PainterPath z;
    z.moveTo(0, 0);
    z.lineTo(5, 0);
    z.lineTo(1e-13, 0);
    z.closeSubpath();
    EXPECT_EQ(z.elementCount(), 4u);

    PainterPath f;
    f.setFillRule(PainterPath::WindingFill);
    EXPECT_EQ(f.elementCount(), 1u);
    EXPECT_EQ(f.fillRule(), PainterPath::OddEvenFill);
    f.lineTo(3, 3);
    EXPECT_EQ(f.fillRule(), PainterPath::WindingFill);
}

TEST(PainterPathTest, ToQPainterPathSkipsMalformedCurves)
{
    PainterPath good;
    good.moveTo(0, 0);
    good.cubicTo(PointF(1, 1), PointF(2, 1), PointF(3, 0));
    EXPECT_EQ(PainterPath::toQPainterPath(good).elementCount(), 4);

    MemLog log;
    PainterPath stray;
    stray.moveTo(0, 0);
    stray.appendElement(El { 1, 1, PainterPath::CurveToDataElement });
    stray.lineTo(4, 4);
    const QPainterPath q = PainterPath::toQPainterPath(stray);
    EXPECT_EQ(q.elementCount(), 2);
    EXPECT_TRUE(log.contains("curveEls.size() == 2"));

    PainterPath rounded;
    rounded.addRoundedRect(RectF(0, 0, 40, 20), 5, 5);
    const RectF b = rounded.boundingRect();
    EXPECT_NEAR(b.width(), 40, 1e-6);
    EXPECT_NEAR(b.height(), 20, 1e-6);
    PainterPath plain;
    plain.addRoundedRect(RectF(0, 0, 40, 20), 0, 5);
    EXPECT_EQ(plain.elementCount(), 5u);
}
