#pragma once

#include <cstdint>
#include <vector>

//! One run of screen positions drawn at one zoom; a zoom of 0 ends the list.
struct ZoomInterval
{
    int64_t position;
    double averageZoom;
};
using ZoomIntervals = std::vector<ZoomInterval>;

/*! The horizontal mapping between time and screen position: h is the time at screen position
 `origin`, zoom the pixels per second. Only SetZoom and ZoomBy apply the zoom limits. */
class ZoomInfo
{
public:
    ZoomInfo(double start, double pixelsPerSecond)
        : h(start)
        , zoom(pixelsPerSecond)
    { }

    static constexpr double MaxZoom() { return 6000000.0; }
    static constexpr double MinZoom() { return 0.001; }

    double PositionToTime(int64_t position, int64_t origin = 0) const;
    //! Rounded to the nearest pixel and saturated at the ends of the 64-bit range.
    int64_t TimeToPosition(double t, int64_t origin = 0) const;
    double TimeToPositionUnrounded(double t, int64_t origin = 0) const;
    double DurationToPixels(double duration) const { return duration * zoom; }
    double AbsolutePixel(double offset = 0) const;

    double GetZoom() const { return zoom; }
    void SetZoom(double pixelsPerSecond);
    void ZoomBy(double multiplier) { SetZoom(zoom * multiplier); }
    bool CanZoomIn() const { return zoom < MaxZoom(); }
    bool CanZoomOut() const { return zoom > MinZoom(); }

    ZoomIntervals PixelIntervals(int64_t width, int64_t origin = 0) const;

    //! Time at the left edge of the view, seconds.
    double h;

protected:
    double zoom;
};
