#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/global/types/geometry.h"
#include "framework/global/types/string.h"

#include "types/drawtypes.h"
#include "types/painterpath.h"
#include "types/transform.h"

class QPixmap;

namespace loom::draw {
class Painter;

// The back end behind a Painter. A state call affects only what is drawn after it; getters return the value
// last set (or the provider's initial one). Used from the painting thread only.
class IPaintProvider
{
public:
    virtual ~IPaintProvider() = default;

    virtual bool isActive() const = 0;
    virtual void beginTarget(const std::string& name) = 0;
    virtual void prepareEndTarget(Painter* painter) = 0;
    virtual bool endTarget(bool endDraw = false) = 0;

    virtual void beginObject(const std::string& name) = 0;
    virtual void endObject() = 0;

    virtual void setAntialiasing(bool on) = 0;
    virtual void setCompositionMode(CompositionMode mode) = 0;
    virtual void setWindow(const RectF& window) = 0;
    virtual void setViewport(const RectF& viewport) = 0;

    virtual void setFont(const Font& font) = 0;
    virtual const Font& font() const = 0;
    virtual void setPen(const Pen& pen) = 0;
    virtual void setNoPen() = 0;
    virtual const Pen& pen() const = 0;
    virtual void setBrush(const Brush& brush) = 0;
    virtual const Brush& brush() const = 0;

    virtual void save() = 0;
    virtual void restore() = 0;

    virtual double dpi() const = 0;

    virtual void setTransform(const Transform& transform) = 0;
    virtual const Transform& transform() const = 0;

    virtual void drawPath(const PainterPath& path) = 0;
    virtual void drawPolygon(const PointF* points, size_t count, PolygonMode mode) = 0;
    virtual void drawText(const PointF& point, const String& text) = 0;
    virtual void drawText(const RectF& rect, int alignment, int textFlags, const String& text) = 0;
    virtual void drawChar(const PointF& point, char32_t ch) = 0;
    virtual void drawPixmap(const PointF& point, const Pixmap& pixmap) = 0;
    virtual void drawTiledPixmap(const RectF& rect, const Pixmap& pixmap, const PointF& offset = PointF()) = 0;
    virtual void drawPixmap(const PointF& point, const QPixmap& pixmap) = 0;
    virtual void drawTiledPixmap(const RectF& rect, const QPixmap& pixmap, const PointF& offset = PointF()) = 0;

    virtual bool hasClipping() const = 0;
    virtual void setClipRect(const RectF& rect) = 0;
    virtual void setMask(const RectF& background, const std::vector<RectF>& maskRects) = 0;
    virtual void setClipping(bool on) = 0;
};

using IPaintProviderPtr = std::shared_ptr<IPaintProvider>;
} // namespace loom::draw
