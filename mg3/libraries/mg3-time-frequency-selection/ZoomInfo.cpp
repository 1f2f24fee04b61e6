#include "ZoomInfo.h"

#include <cmath>
#include <limits>

namespace {
constexpr double TwoToThe63 = 9223372036854775808.0;
}

double ZoomInfo::PositionToTime(int64_t position, int64_t origin) const
{
    return h + static_cast<double>(position - origin) / zoom;
}

int64_t ZoomInfo::TimeToPosition(double t, int64_t origin) const
{
    const double result = std::floor((t - h) * zoom + 0.5 + static_cast<double>(origin));
    if (result < -TwoToThe63)
        return std::numeric_limits<int64_t>::min();
    if (result >= TwoToThe63)
        return std::numeric_limits<int64_t>::max();
    // NaN converts to nothing meaningful; it stays at the left edge instead.
    if (std::isnan(result))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(result);
}

double ZoomInfo::TimeToPositionUnrounded(double t, int64_t origin) const
{
    const double result = (t - h) * zoom + static_cast<double>(origin);
    if (result < -TwoToThe63)
        return -TwoToThe63;
    if (result > TwoToThe63)
        return TwoToThe63;
    return result;
}

double ZoomInfo::AbsolutePixel(double offset) const
{
    return std::floor(h * zoom + 0.5 + offset);
}

void ZoomInfo::SetZoom(double pixelsPerSecond)
{
    // Written so that NaN falls to the maximum.
    if (!(pixelsPerSecond < MaxZoom()))
        zoom = MaxZoom();
    else if (pixelsPerSecond < MinZoom())
        zoom = MinZoom();
    else
        zoom = pixelsPerSecond;
}

ZoomIntervals ZoomInfo::PixelIntervals(int64_t width, int64_t origin) const
{
    ZoomIntervals result;
    result.push_back({ origin, zoom });
    const auto rightmost = static_cast<int64_t>(static_cast<double>(width) + 0.5 + static_cast<double>(origin));
    if (origin < rightmost)
        result.push_back({ rightmost, 0 });
    return result;
}
