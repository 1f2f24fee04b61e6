#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/geometry.h"

#include "ipaintprovider.h"

class QPainter;
class QPaintDevice;
class QSvgRenderer;

namespace loom::draw {
// The drawing front end. Keeps its own stack of window, viewport and world-transform states, combines them
// into the transform it hands to its provider, turns shapes into paths and polygons, and forwards the rest.
// Pen, brush and font live in the provider. Used from one thread at a time.
class Painter
{
public:
    struct State
    {
        RectF window;
        RectF viewport;
        bool viewTransformEnabled = false;
        Transform viewTransform;
        bool worldTransformEnabled = true;
        Transform worldTransform;
        Transform transform;
        // The font the drawing code set last; text is drawn with a copy scaled to the provider's resolution.
        Font userFont;
        bool hasUserFont = false;
    };

    Painter(IPaintProviderPtr provider, const std::string& name);
    Painter(QPaintDevice* device, const std::string& name);
    Painter(QPainter* painter, const std::string& name, bool ownsPainter = false);
    ~Painter();

    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void setProvider(const IPaintProviderPtr& provider, bool reinit = true);
    IPaintProviderPtr provider() const { return m_provider; }

    bool endTarget(bool endDraw = false);
    bool end() { return endTarget(true); }
    bool isActive() const;

    void beginObject(const std::string& name);
    void endObject();

    void setAntialiasing(bool on);
    void setCompositionMode(CompositionMode mode);
    void setFont(const Font& font);
    const Font& font() const;
    void setPen(const Pen& pen);
    void setNoPen();
    const Pen& pen() const;
    void setBrush(const Brush& brush);
    const Brush& brush() const;

    void save();
    // An unbalanced restore (only the first state left) is ignored and logged.
    void restore();

    void setWorldTransform(const Transform& matrix, bool combine = false);
    const Transform& worldTransform() const;
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double degrees);

    void setWindow(const RectF& window);
    void setViewport(const RectF& viewport);
    const RectF& window() const;
    const RectF& viewport() const;

    bool hasClipping() const;
    void setClipRect(const RectF& rect);
    void setMask(const RectF& background, const std::vector<RectF>& maskRects);
    void setClipping(bool on);

    void drawPath(const PainterPath& path);
    void strokePath(const PainterPath& path, const Pen& pen);
    void fillPath(const PainterPath& path, const Brush& brush);

    void drawLines(const LineF* lines, size_t count);
    void drawLine(const LineF& line) { drawLines(&line, 1); }
    void drawPolyline(const PointF* points, size_t count);
    void drawPolygon(const PointF* points, size_t count, int fillRule = 0);
    void drawConvexPolygon(const PointF* points, size_t count);
    void drawRects(const RectF* rects, size_t count);
    void drawRect(const RectF& rect) { drawRects(&rect, 1); }
    void drawRoundedRect(const RectF& rect, double xRadius, double yRadius);
    void drawEllipse(const RectF& rect);
    // Angles in sixteenths of a degree.
    void drawArc(const RectF& rect, int startAngle, int spanAngle);
    void fillRect(const RectF& rect, const Brush& brush);

    void drawText(const PointF& point, const String& text);
    void drawText(const RectF& rect, int alignment, int textFlags, const String& text);
    void drawChar(const PointF& point, char32_t ch);

    void drawPixmap(const PointF& point, const Pixmap& pixmap);
    void drawTiledPixmap(const RectF& rect, const Pixmap& pixmap, const PointF& offset = PointF());
    void drawPixmap(const PointF& point, const QPixmap& pixmap);
    void drawTiledPixmap(const RectF& rect, const QPixmap& pixmap, const PointF& offset = PointF());

private:
    void init();
    State& state() { return m_states.back(); }
    const State& state() const { return m_states.back(); }
    void updateMatrix();
    void updateViewTransform();
    void adjustFontForText();

    IPaintProviderPtr m_provider;
    std::string m_name;
    std::deque<State> m_states;
};

// Draws an SVG document through a Painter whose provider paints with a QPainter.
class SvgRenderer
{
public:
    explicit SvgRenderer(const ByteArray& data);
    ~SvgRenderer();

    SvgRenderer(const SvgRenderer&) = delete;
    SvgRenderer& operator=(const SvgRenderer&) = delete;

    SizeF defaultSize() const;
    void render(Painter* painter, const RectF& rect);

private:
    QSvgRenderer* m_renderer = nullptr;
};
} // namespace loom::draw
