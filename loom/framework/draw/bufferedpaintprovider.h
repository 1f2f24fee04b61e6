#pragma once

#include <vector>

#include "ipaintprovider.h"
#include "types/drawdata.h"

namespace loom::draw {
// Records every state change and drawing call as DrawData. State calls change the current entry of the state
// table until something is drawn with it; the next change then opens a new entry. Drawing always lands in a
// run of the innermost open object that refers to the state in force.
class BufferedPaintProvider : public IPaintProvider
{
public:
    BufferedPaintProvider();

    void clear();
    DrawDataPtr drawData() const { return m_data; }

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

    // The state in force is kept on a stack of its own and brought back by restore.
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

private:
    const DrawData::State& currentState() const;
    DrawData::Item& currentItem();
    DrawData::Data& editableData();
    DrawData::State& editableState();

    DrawDataPtr m_data;
    int m_itemLevel = -1;
    bool m_stateUsed = false;
    int m_stateNo = 0;
    bool m_isActive = false;
    std::vector<DrawData::State> m_savedStates;
};
} // namespace loom::draw
