#pragma once

/*! Renders the per-column minimum, maximum and RMS of one clip channel (its wave data cache)
 into RGB pixels, per element of 256 columns: background, envelope area, zero line, sample and
 RMS bars, selected columns in the selection colours, clipped columns in a clipping colour.
 Any change of the envelope in use (points added, moved or changed) redraws. Main thread only. */

#include "GraphicsDataCache.h"
#include "Observer.h"

#include <cstdint>
#include <memory>

class Envelope;
class WaveClip;
class WaveDataCache;

struct WaveBitmapCacheElement : GraphicsDataCacheElementBase
{
    ~WaveBitmapCacheElement() override;
    //! Room for width × height pixels of three bytes, rows top to bottom with nothing between
    virtual uint8_t* Allocate(size_t width, size_t height) = 0;
    virtual size_t Width() const = 0;
    virtual size_t Height() const = 0;

    size_t AvailableColumns { 0 };
};

namespace graphics {
//! Red in the lowest byte
struct Color final
{
    uint8_t r { 0 }, g { 0 }, b { 0 }, a { 0 };
    bool operator==(const Color&) const = default;
};
} // namespace graphics

struct ColorPair final
{
    graphics::Color Normal;
    graphics::Color Selected;
    bool operator==(const ColorPair&) const = default;
};

struct WaveBitmapPaintParameters final
{
    const Envelope* AttachedEnvelope { nullptr };
    int Height { 0 };
    double Min { -1.0 };
    double Max { 1.0 };
    double DBRange { 60.0 };
    bool DBScale { false };
    bool ShowClipping { false };
    bool ShowEnvelopeBand { false };
    bool ShowRMS { false };
    graphics::Color BlankColor;
    graphics::Color ZeroLineColor;
    ColorPair BackgroundColors;
    ColorPair SampleColors;
    ColorPair RMSColors;
    ColorPair ClippingColors;
    ColorPair EnvelopeColors;

    WaveBitmapPaintParameters& SetDisplayParameters(int height, double zoomMin, double zoomMax, bool showClipping);
    WaveBitmapPaintParameters& SetDBParameters(double dbRange, bool dbScale);
    WaveBitmapPaintParameters& SetBlankColor(graphics::Color color);
    WaveBitmapPaintParameters& SetZeroLineColor(graphics::Color color);
    WaveBitmapPaintParameters& SetBackgroundColors(graphics::Color normal, graphics::Color selected);
    WaveBitmapPaintParameters& SetSampleColors(graphics::Color normal, graphics::Color selected);
    WaveBitmapPaintParameters& SetRMSColors(graphics::Color normal, graphics::Color selected);
    WaveBitmapPaintParameters& SetClippingColors(graphics::Color normal, graphics::Color selected);
    WaveBitmapPaintParameters& SetEnvelopeColors(graphics::Color normal, graphics::Color selected);
    WaveBitmapPaintParameters& SetEnvelope(const Envelope& envelope);
    WaveBitmapPaintParameters& SetShowRMS(bool showRMS);
    WaveBitmapPaintParameters& SetShowEnvelopeBand(bool showEnvelopeBand);

    //! Every field but the zero-line colour
    bool operator==(const WaveBitmapPaintParameters& other) const noexcept;
    bool operator!=(const WaveBitmapPaintParameters& other) const noexcept { return !(*this == other); }
};

class ZoomInfo;

class WaveBitmapCache final : public GraphicsDataCache<WaveBitmapCacheElement>
{
public:
    WaveBitmapCache(const WaveClip& waveClip, std::shared_ptr<WaveDataCache> dataCache, ElementFactory elementFactory);
    ~WaveBitmapCache() override;

    WaveBitmapCache& SetPaintParameters(const WaveBitmapPaintParameters& params);
    WaveBitmapCache& SetSelection(const ZoomInfo& zoomInfo, double t0, double t1, bool showSelection);

private:
    void CheckCache(const ZoomInfo&, double, double) override;
    bool InitializeElement(const GraphicsDataCacheKey& key, WaveBitmapCacheElement& element) override;

    struct LookupHelper;
    std::unique_ptr<LookupHelper> mLookupHelper;
    WaveBitmapPaintParameters mPaintParameters;
    int64_t mSelectionLeft { -1 };
    int64_t mSelectionRight { -1 };
    const Envelope* mEnvelope { nullptr };
    uint64_t mEnvelopeVersion { 0 };
    const WaveClip& mWaveClip;
    Observer::Subscription mStretchChangedSubscription;
};
