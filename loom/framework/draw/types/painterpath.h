#pragma once

#include <vector>

#include "framework/global/types/geometry.h"

class QPainterPath;

namespace loom::draw {
// A vector path of move, line and cubic elements with a fill rule. Building operations ignore invalid
// coordinates (not finite, or 1e128 and beyond) without a message.
class PainterPath
{
public:
    enum ElementType : int {
        MoveToElement = 0,
        LineToElement = 1,
        CurveToElement = 2,
        CurveToDataElement = 3,
    };

    enum FillRule : int {
        OddEvenFill = 0,
        WindingFill = 1,
    };

    struct Element
    {
        double x = 0.0;
        double y = 0.0;
        ElementType type = MoveToElement;

        bool operator==(const Element& o) const { return x == o.x && y == o.y && type == o.type; }
    };

    PainterPath() = default;

    bool isEmpty() const;
    size_t elementCount() const { return m_elements.size(); }
    // Throws std::out_of_range past the end.
    const Element& elementAt(size_t i) const { return m_elements.at(i); }
    const std::vector<Element>& elements() const { return m_elements; }

    FillRule fillRule() const;
    void setFillRule(FillRule rule);

    RectF boundingRect() const;
    bool isConvex() const { return m_convex; }

    void moveTo(const PointF& p);
    void moveTo(double x, double y) { moveTo(PointF(x, y)); }
    void lineTo(const PointF& p);
    void lineTo(double x, double y) { lineTo(PointF(x, y)); }
    void cubicTo(const PointF& c1, const PointF& c2, const PointF& end);
    void closeSubpath();
    void arcMoveTo(const RectF& rect, double angle);
    void arcTo(const RectF& rect, double startAngle, double sweepLength);
    void addRect(const RectF& r);
    void addEllipse(const RectF& r);
    void addRoundedRect(const RectF& rect, double xRadius, double yRadius);
    void translate(double dx, double dy);
    void translate(const PointF& offset) { translate(offset.x(), offset.y()); }

    // Element-wise replacement used by transforms; the bounds are recomputed on next request.
    void setElementPosition(size_t i, double x, double y);
    // Appends an element as it is: for readers that rebuild a stored path.
    void appendElement(const Element& el);

    bool operator==(const PainterPath& o) const { return m_elements == o.m_elements && fillRule() == o.fillRule(); }

    static QPainterPath toQPainterPath(const PainterPath& path);

private:
    void ensureData();
    void setDirty();
    void maybeMoveTo();
    void computeBounds() const;

    int m_cStart = 0;
    mutable RectF m_bounds;
    bool m_requireMoveTo = false;
    mutable bool m_dirtyBounds = false;
    bool m_convex = false;
    FillRule m_fillRule = OddEvenFill;
    std::vector<Element> m_elements;
};

// Cubic curves approximating an arc of the ellipse in rect: at most 15 points go to curves; returns the
// arc's start point. Angles in degrees, counter-clockwise on a y-down plane.
PointF curvesForArc(const RectF& rect, double startAngle, double sweepLength, PointF* curves, int* pointCount);
} // namespace loom::draw
