#pragma once

#include <memory>

#include <QImage>

#include "ipaintprovider.h"

class QPainter;
class QPaintDevice;

namespace loom::draw {
// Paints with a QPainter. Keeps the current font, pen, brush and transform in the drawing layer's form, read
// back from the painter only at construction (when it is active) and after restore.
class QPainterProvider : public IPaintProvider
{
public:
    QPainterProvider(QPainter* painter, bool ownsPainter = false);
    ~QPainterProvider() override;

    static IPaintProviderPtr make(QPaintDevice* device);
    static IPaintProviderPtr make(QPainter* painter, bool ownsPainter = false);

    QPainter* qpainter() const { return m_painter; }

    bool isActive() const override;
    void beginTarget(const std::string& name) override;
    void prepareEndTarget(Painter* painter) override;
    bool endTarget(bool endDraw = false) override;

    void beginObject(const std::string& name) override;
    void endObject() override;

    void setAntialiasing(bool on) override;
    void setCompositionMode(CompositionMode mode) override;
    void setWindow(const RectF& window) override;
    void setViewport(const RectF& viewport) override;

    void setFont(const Font& font) override;
    const Font& font() const override;
    void setPen(const Pen& pen) override;
    void setNoPen() override;
    const Pen& pen() const override;
    void setBrush(const Brush& brush) override;
    const Brush& brush() const override;

    void save() override;
    void restore() override;

    double dpi() const override;

    void setTransform(const Transform& transform) override;
    const Transform& transform() const override;

    void drawPath(const PainterPath& path) override;
    void drawPolygon(const PointF* points, size_t count, PolygonMode mode) override;
    void drawText(const PointF& point, const String& text) override;
    void drawText(const RectF& rect, int alignment, int textFlags, const String& text) override;
    void drawChar(const PointF& point, char32_t ch) override;
    void drawPixmap(const PointF& point, const Pixmap& pixmap) override;
    void drawTiledPixmap(const RectF& rect, const Pixmap& pixmap, const PointF& offset = PointF()) override;
    void drawPixmap(const PointF& point, const QPixmap& pixmap) override;
    void drawTiledPixmap(const RectF& rect, const QPixmap& pixmap, const PointF& offset = PointF()) override;

    bool hasClipping() const override;
    void setClipRect(const RectF& rect) override;
    void setMask(const RectF& background, const std::vector<RectF>& maskRects) override;
    void setClipping(bool on) override;

protected:
    void readBack();

    QPainter* m_painter = nullptr;
    bool m_ownsPainter = false;
    Font m_font;
    Pen m_pen;
    Brush m_brush;
    Transform m_transform;
};

// Paints into an image of its own made from a shared Pixmap; ending the target writes the picture back into
// that Pixmap (again at every end) and leaves the painter running.
class QImagePainterProvider : public QPainterProvider
{
public:
    explicit QImagePainterProvider(const std::shared_ptr<Pixmap>& pixmap);
    ~QImagePainterProvider() override;

    bool endTarget(bool endDraw = false) override;

private:
    std::shared_ptr<Pixmap> m_pixmap;
    QImage m_image;
};
} // namespace loom::draw
