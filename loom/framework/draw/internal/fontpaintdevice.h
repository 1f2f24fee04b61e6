#pragma once

#include <QPaintDevice>

namespace loom::draw {
// The invisible device on which fonts are measured: 1200 dots per inch both ways, 1 for every other metric,
// and no paint engine.
class FontPaintDevice : public QPaintDevice
{
public:
    static constexpr int DPI = 1200;

    FontPaintDevice() = default;

    QPaintEngine* paintEngine() const override { return nullptr; }

    static const FontPaintDevice* instance();

protected:
    int metric(PaintDeviceMetric m) const override { return (m == PdmDpiX || m == PdmDpiY) ? DPI : 1; }
};
} // namespace loom::draw
