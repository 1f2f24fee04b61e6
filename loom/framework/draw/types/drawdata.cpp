#include "drawdata.h"

#include <cmath>

#include "brio/logger/log.h"

#include "../painter.h"

using namespace loom;
using namespace loom::draw;

namespace {
PointF finitePoint(double x, double y)
{
    return PointF(std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
}

void applyState(IPaintProvider* provider, const DrawData::State& st, const Color& overlay)
{
    Pen pen = st.pen;
    Brush brush = st.brush;
    if (overlay.isValid()) {
        pen.setColor(overlay);
        brush.setColor(overlay);
    }
    provider->setPen(pen);
    provider->setBrush(brush);
    provider->setFont(st.font);
    provider->setTransform(st.transform);
    provider->setAntialiasing(st.isAntialiasing);
    provider->setCompositionMode(st.compositionMode);
}

void paintItem(IPaintProvider* provider, const DrawData::Item& item, const std::map<int, DrawData::State>& states,
    const Color& overlay)
{
    for (const DrawData::Data& data : item.datas) {
        auto it = states.find(data.state);
        if (it == states.end()) {
            LOGE() << "no drawing state " << data.state << ", run skipped";
            continue;
        }
        const DrawData::State& st = it->second;
        applyState(provider, st, overlay);

        for (const DrawData::Path& path : data.paths) {
            provider->setPen(path.pen);
            provider->setBrush(path.brush);
            provider->drawPath(path.path);
        }
        // The paths leave their own pen and brush behind; the rest of the run is drawn with the run's.
        if (!data.paths.empty() && (!data.polygons.empty() || !data.texts.empty() || !data.pixmaps.empty())) {
            Pen pen = st.pen;
            Brush brush = st.brush;
            if (overlay.isValid()) {
                pen.setColor(overlay);
                brush.setColor(overlay);
            }
            provider->setPen(pen);
            provider->setBrush(brush);
        }
        for (const DrawData::Polygon& polygon : data.polygons) {
            if (polygon.polygon.empty()) {
                continue;
            }
            provider->drawPolygon(polygon.polygon.data(), polygon.polygon.size(), polygon.mode);
        }
        for (const DrawData::Text& text : data.texts) {
            if (text.mode == DrawData::Point) {
                provider->drawText(finitePoint(text.rect.x(), text.rect.y()), text.text);
            } else {
                provider->drawText(text.rect, text.alignment, text.textFlags, text.text);
            }
        }
        for (const DrawData::Pixmap& pixmap : data.pixmaps) {
            if (pixmap.mode == DrawData::Single) {
                provider->drawPixmap(finitePoint(pixmap.rect.x(), pixmap.rect.y()), pixmap.pm);
            } else {
                provider->drawTiledPixmap(pixmap.rect, pixmap.pm, pixmap.offset);
            }
        }
    }
    for (const DrawData::Item& child : item.children) {
        paintItem(provider, child, states, overlay);
    }
}
} // namespace

void draw::paintData(Painter* painter, const DrawDataPtr& data, const Color& overlay)
{
    IF_ASSERT_FAILED(painter && data)
    {
        return;
    }
    const IPaintProviderPtr provider = painter->provider();
    paintItem(provider.get(), data->item, data->states, overlay);
}
