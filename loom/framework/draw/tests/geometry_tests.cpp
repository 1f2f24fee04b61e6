#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/global/types/geometry.h"

using namespace loom;

TEST(GeometryTest, NonFiniteValuesAreStoredAsZero)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const PointF p(nan, -inf);
    EXPECT_EQ(p.x(), 0.0);
    EXPECT_EQ(p.y(), 0.0);
    const RectF r(inf, 1, nan, 2);
    EXPECT_EQ(r.x(), 0.0);
    EXPECT_EQ(r.width(), 0.0);
    EXPECT_EQ(r.height(), 2.0);
    const SizeF s(nan, 3);
    EXPECT_EQ(s.width(), 0.0);
}

TEST(GeometryTest, FuzzyTests)
{
    EXPECT_TRUE(isFuzzyNull(1e-9));
    EXPECT_FALSE(isFuzzyNull(1.1e-9));
    EXPECT_TRUE(isFuzzyEqual(1.0, 1.0 + 1e-12));
    EXPECT_FALSE(isFuzzyEqual(1.0, 1.0 + 1e-8));
    // 0 is fuzzy-equal only to 0.
    EXPECT_TRUE(isFuzzyEqual(0.0, 0.0));
    EXPECT_FALSE(isFuzzyEqual(0.0, 1e-300));
    EXPECT_TRUE(PointF(1e6, 0) == PointF(1e6 + 0.05, 0));
    EXPECT_FALSE(PointF(1, 0) == PointF(1.001, 0));
}

TEST(GeometryTest, RectNormalizedAndNull)
{
    struct Case
    {
        RectF in;
        RectF out;
    };
    const Case cases[] = {
        { RectF(10, 10, -4, 6), RectF(6, 10, 4, 6) },
        { RectF(10, 10, 4, -6), RectF(10, 4, 4, 6) },
        { RectF(0, 0, -1, -1), RectF(-1, -1, 1, 1) },
        { RectF(1, 2, 3, 4), RectF(1, 2, 3, 4) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.in.normalized(), c.out);
    }
    EXPECT_TRUE(RectF(0, 0, 5e-8, 5e-8).isNull());
    EXPECT_FALSE(RectF(0, 0, 0, 1e-6).isNull());
    EXPECT_EQ(RectF(0, 0, 10, 4).center(), PointF(5, 2));
}

TEST(GeometryTest, LineIsTwoPointsInARow)
{
    const LineF line(1, 2, 3, 4);
    const PointF* points = &line.p1();
    EXPECT_EQ(points[0], PointF(1, 2));
    EXPECT_EQ(points[1], PointF(3, 4));
}
