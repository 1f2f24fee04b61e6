#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/actions/actionable.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/ui/iuiconfiguration.h"

namespace loom::uicomponents {
// How the plot draws a point handle: a centre, an optional middle ring and an outline, each with a hovered variant.
class PolylinePointStyle : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double centerRadius READ centerRadius WRITE setCenterRadius NOTIFY styleChanged)
    Q_PROPERTY(QColor centerColor READ centerColor WRITE setCenterColor NOTIFY styleChanged)
    Q_PROPERTY(double centerRadiusHovered READ centerRadiusHovered WRITE setCenterRadiusHovered NOTIFY styleChanged)
    Q_PROPERTY(QColor centerColorHovered READ centerColorHovered WRITE setCenterColorHovered NOTIFY styleChanged)
    Q_PROPERTY(double middleRingWidth READ middleRingWidth WRITE setMiddleRingWidth NOTIFY styleChanged)
    Q_PROPERTY(QColor middleRingColor READ middleRingColor WRITE setMiddleRingColor NOTIFY styleChanged)
    Q_PROPERTY(double middleRingWidthHovered READ middleRingWidthHovered WRITE setMiddleRingWidthHovered NOTIFY styleChanged)
    Q_PROPERTY(QColor middleRingColorHovered READ middleRingColorHovered WRITE setMiddleRingColorHovered NOTIFY styleChanged)
    Q_PROPERTY(double outlineWidth READ outlineWidth WRITE setOutlineWidth NOTIFY styleChanged)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor NOTIFY styleChanged)
    Q_PROPERTY(double outlineWidthHovered READ outlineWidthHovered WRITE setOutlineWidthHovered NOTIFY styleChanged)
    Q_PROPERTY(QColor outlineColorHovered READ outlineColorHovered WRITE setOutlineColorHovered NOTIFY styleChanged)

public:
    explicit PolylinePointStyle(QObject* parent = nullptr);

#define LOOM_POLYLINE_STYLE_FIELD(Type, name, Setter, initial) \
public: \
    Type name() const { return m_##name; } \
    void Setter(Type value) \
    { \
        if (m_##name == value) { \
            return; \
        } \
        m_##name = value; \
        emit styleChanged(); \
    } \
\
private: \
    Type m_##name = initial;

    LOOM_POLYLINE_STYLE_FIELD(double, centerRadius, setCenterRadius, 3.0)
    LOOM_POLYLINE_STYLE_FIELD(QColor, centerColor, setCenterColor, QColor())
    LOOM_POLYLINE_STYLE_FIELD(double, centerRadiusHovered, setCenterRadiusHovered, 3.0)
    LOOM_POLYLINE_STYLE_FIELD(QColor, centerColorHovered, setCenterColorHovered, QColor())
    LOOM_POLYLINE_STYLE_FIELD(double, middleRingWidth, setMiddleRingWidth, 0.0)
    LOOM_POLYLINE_STYLE_FIELD(QColor, middleRingColor, setMiddleRingColor, QColor())
    LOOM_POLYLINE_STYLE_FIELD(double, middleRingWidthHovered, setMiddleRingWidthHovered, 0.0)
    LOOM_POLYLINE_STYLE_FIELD(QColor, middleRingColorHovered, setMiddleRingColorHovered, QColor())
    LOOM_POLYLINE_STYLE_FIELD(double, outlineWidth, setOutlineWidth, 0.0)
    LOOM_POLYLINE_STYLE_FIELD(QColor, outlineColor, setOutlineColor, QColor())
    LOOM_POLYLINE_STYLE_FIELD(double, outlineWidthHovered, setOutlineWidthHovered, 0.0)
    LOOM_POLYLINE_STYLE_FIELD(QColor, outlineColorHovered, setOutlineColorHovered, QColor())
#undef LOOM_POLYLINE_STYLE_FIELD

signals:
    void styleChanged();
};

// A polyline through points in the host's value units, with a handle on every point, edited by the mouse.
// The plot never changes its own points: it announces each edit and the host writes the new list back.
class PolylinePlot : public QQuickPaintedItem, public brio::async::Asyncable, public actions::Actionable,
    public brio::modularity::Contextable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(loom::uicomponents::PolylinePointStyle* standardPointStyle READ standardPointStyle CONSTANT)
    Q_PROPERTY(loom::uicomponents::PolylinePointStyle* ghostPointStyle READ ghostPointStyle CONSTANT)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(bool drawBackground READ drawBackground WRITE setDrawBackground NOTIFY drawBackgroundChanged)
    Q_PROPERTY(double baselineN READ baselineN WRITE setBaselineN NOTIFY baselineNChanged)
    Q_PROPERTY(double hitRadius READ hitRadius WRITE setHitRadius NOTIFY hitRadiusChanged)
    Q_PROPERTY(bool isSnapEnabled READ isSnapEnabled WRITE setIsSnapEnabled NOTIFY isSnapEnabledChanged)
    Q_PROPERTY(double snapThresholdPx READ snapThresholdPx WRITE setSnapThresholdPx NOTIFY snapThresholdPxChanged)
    Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(double defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(double xRangeFrom READ xRangeFrom WRITE setXRangeFrom NOTIFY xRangeFromChanged)
    Q_PROPERTY(double xRangeTo READ xRangeTo WRITE setXRangeTo NOTIFY xRangeToChanged)
    Q_PROPERTY(double yRangeFrom READ yRangeFrom WRITE setYRangeFrom NOTIFY yRangeFromChanged)
    Q_PROPERTY(double yRangeTo READ yRangeTo WRITE setYRangeTo NOTIFY yRangeToChanged)
    Q_PROPERTY(double ySplitNormalized READ ySplitNormalized WRITE setYSplitNormalized NOTIFY ySplitNormalizedChanged)
    Q_PROPERTY(double ySplitValue READ ySplitValue WRITE setYSplitValue NOTIFY ySplitValueChanged)
    Q_PROPERTY(bool yAxisInverse READ yAxisInverse WRITE setYAxisInverse NOTIFY yAxisInverseChanged)
    Q_PROPERTY(bool hasActivePoint READ hasActivePoint NOTIFY activePointChanged)
    Q_PROPERTY(double activePointX READ activePointX NOTIFY activePointChanged)
    Q_PROPERTY(double activePointY READ activePointY NOTIFY activePointChanged)
    Q_PROPERTY(double activePointValue READ activePointValue NOTIFY activePointChanged)

    brio::modularity::GlobalInject<ui::IUiConfiguration> uiConfiguration;
    brio::modularity::ContextInject<actions::IActionsDispatcher> actionsDispatcher { this };

public:
    explicit PolylinePlot(QQuickItem* parent = nullptr);

    PolylinePointStyle* standardPointStyle() const { return m_standardPointStyle; }
    PolylinePointStyle* ghostPointStyle() const { return m_ghostPointStyle; }
    QColor lineColor() const { return m_lineColor; }
    double lineWidth() const { return m_lineWidth; }
    bool drawBackground() const { return m_drawBackground; }
    double baselineN() const { return m_baselineN; }
    double hitRadius() const { return m_hitRadius; }
    bool isSnapEnabled() const { return m_isSnapEnabled; }
    double snapThresholdPx() const { return m_snapThresholdPx; }
    QList<QPointF> points() const { return m_points; }
    double defaultValue() const { return m_defaultValue; }
    double xRangeFrom() const { return m_xRangeFrom; }
    double xRangeTo() const { return m_xRangeTo; }
    double yRangeFrom() const { return m_yRangeFrom; }
    double yRangeTo() const { return m_yRangeTo; }
    double ySplitNormalized() const { return m_ySplitNormalized; }
    double ySplitValue() const { return m_ySplitValue; }
    bool yAxisInverse() const { return m_yAxisInverse; }
    bool hasActivePoint() const { return m_hasActivePoint; }
    double activePointX() const { return m_activePointX; }
    double activePointY() const { return m_activePointY; }
    double activePointValue() const { return m_activePointValue; }

    void setLineColor(const QColor& color);
    void setLineWidth(double width);
    void setDrawBackground(bool draw);
    void setBaselineN(double value);
    void setHitRadius(double radius);
    void setIsSnapEnabled(bool enabled);
    void setSnapThresholdPx(double px);
    void setPoints(const QList<QPointF>& points);
    void setDefaultValue(double value);
    void setXRangeFrom(double value);
    void setXRangeTo(double value);
    void setYRangeFrom(double value);
    void setYRangeTo(double value);
    void setYSplitNormalized(double value);
    void setYSplitValue(double value);
    void setYAxisInverse(bool inverse);

    Q_INVOKABLE void init();

    void paint(QPainter* painter) override;

    // Mapping between value units and normalised coordinates (0..1, y up unless the axis is inverted).
    QPointF valueToNormalized(const QPointF& value) const;
    QPointF normalizedToValue(const QPointF& normalized) const;
    int pointIndexAt(const QPointF& pos) const;
    bool isNearLine(const QPointF& pos) const;
    QList<QPointF> pixelPolyline() const;

signals:
    void lineColorChanged();
    void lineWidthChanged();
    void drawBackgroundChanged();
    void baselineNChanged();
    void hitRadiusChanged();
    void isSnapEnabledChanged();
    void snapThresholdPxChanged();
    void pointAdded(double x, double y, bool completed);
    void pointMoved(int index, double x, double y, bool completed);
    void pointRemoved(int index, bool completed);
    void dragCancelled();
    void interactionFinished();
    void xRangeFromChanged();
    void xRangeToChanged();
    void yRangeFromChanged();
    void yRangeToChanged();
    void ySplitNormalizedChanged();
    void ySplitValueChanged();
    void yAxisInverseChanged();
    void defaultValueChanged();
    void pointsNChanged();
    void pointsChanged();
    void activePointChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    struct Closest {
        QPointF point;
        double distance = 0;
    };

    bool isXRangeValid() const;
    bool isYRangeValid() const;
    bool isYSplitActive() const;
    double valueToNormalizedY(double y) const;
    double normalizedYToValue(double t) const;
    double normalizedYToPixel(double h) const;
    QPointF pointerValue(const QPointF& pos) const;
    void updateBaselineFromDefault();
    void rebuildDisplayPoints();
    Closest closestPointOnLine(const QPointF& pos) const;
    void paintPoint(QPainter* painter, const PolylinePointStyle* style, const QPointF& centre, bool hovered) const;

    void identifyAddedPoint();
    double snapDragX(double pointerX, double proposedX) const;
    int indexNearestTo(const QPointF& value, double xWeight) const;
    void resetInteraction();
    void updateCursorShape();
    void updateActivePoint();
    void cancel();

    PolylinePointStyle* m_standardPointStyle = nullptr;
    PolylinePointStyle* m_ghostPointStyle = nullptr;
    QColor m_lineColor;
    double m_lineWidth = 1.0;
    bool m_drawBackground = true;
    double m_baselineN = 0.5;
    double m_hitRadius = 9.0;
    bool m_isSnapEnabled = true;
    double m_snapThresholdPx = 7.0;
    QList<QPointF> m_points;
    double m_defaultValue = 1.0;
    double m_xRangeFrom = 0.0;
    double m_xRangeTo = 1.0;
    double m_yRangeFrom = 0.0;
    double m_yRangeTo = 1.0;
    double m_ySplitNormalized = 1.0;
    double m_ySplitValue = 1.0;
    bool m_yAxisInverse = true;

    QList<QPointF> m_displayPoints;
    QList<int> m_displayIndices;

    QPointF m_hoverPos;
    QPointF m_ghostPos;
    bool m_isHovered = false;
    bool m_isPressed = false;
    bool m_isAddingPoint = false;
    QPointF m_pressPos;
    int m_dragIndex = -1;
    bool m_hasDragValue = false;
    QPointF m_dragValue;
    bool m_isDragStarted = false;

    bool m_hasActivePoint = false;
    double m_activePointX = 0;
    double m_activePointY = 0;
    double m_activePointValue = 0;
};
} // namespace loom::uicomponents
