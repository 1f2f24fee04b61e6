#include "WaveBitmapCache.h"

#include "Envelope.h"
#include "FrameStatistics.h"
#include "WaveClip.h"
#include "WaveDataCache.h"
#include "ZoomInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

WaveBitmapCacheElement::~WaveBitmapCacheElement() = default;

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetDisplayParameters(
    int height, double zoomMin, double zoomMax, bool showClipping)
{
    Height = height;
    Min = zoomMin;
    Max = zoomMax;
    ShowClipping = showClipping;
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetDBParameters(double dbRange, bool dbScale)
{
    DBRange = dbRange;
    DBScale = dbScale;
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetBlankColor(graphics::Color color)
{
    BlankColor = color;
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetZeroLineColor(graphics::Color color)
{
    ZeroLineColor = color;
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetBackgroundColors(graphics::Color normal, graphics::Color selected)
{
    BackgroundColors = { normal, selected };
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetSampleColors(graphics::Color normal, graphics::Color selected)
{
    SampleColors = { normal, selected };
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetRMSColors(graphics::Color normal, graphics::Color selected)
{
    RMSColors = { normal, selected };
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetClippingColors(graphics::Color normal, graphics::Color selected)
{
    ClippingColors = { normal, selected };
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetEnvelopeColors(graphics::Color normal, graphics::Color selected)
{
    EnvelopeColors = { normal, selected };
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetEnvelope(const Envelope& envelope)
{
    AttachedEnvelope = &envelope;
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetShowRMS(bool showRMS)
{
    ShowRMS = showRMS;
    return *this;
}

WaveBitmapPaintParameters& WaveBitmapPaintParameters::SetShowEnvelopeBand(bool showEnvelopeBand)
{
    ShowEnvelopeBand = showEnvelopeBand;
    return *this;
}

bool WaveBitmapPaintParameters::operator==(const WaveBitmapPaintParameters& other) const noexcept
{
    return AttachedEnvelope == other.AttachedEnvelope && Height == other.Height && Min == other.Min
        && Max == other.Max && DBRange == other.DBRange && DBScale == other.DBScale
        && ShowClipping == other.ShowClipping && ShowEnvelopeBand == other.ShowEnvelopeBand
        && ShowRMS == other.ShowRMS && BlankColor == other.BlankColor && BackgroundColors == other.BackgroundColors
        && SampleColors == other.SampleColors && RMSColors == other.RMSColors
        && ClippingColors == other.ClippingColors && EnvelopeColors == other.EnvelopeColors;
}

namespace {
constexpr auto Width = GraphicsDataCacheBase::CacheElementWidth;

struct ColorRange final
{
    uint8_t r, g, b;
    uint32_t from, to;
};

int RowOf(double value, const WaveBitmapPaintParameters& params)
{
    const float v = float(value);
    const float q = float((params.Max - v) / (params.Max - params.Min));
    return int(q * float(params.Height - 1) + 0.5f);
}

float ToDB(float x, double dbRange)
{
    if (x == 0)
        return 0;
    const float db = float(20.0 * std::log10(std::abs(x)));
    const float scaled = float(std::max(0.0, (db + dbRange) / dbRange));
    return x < 0 ? -scaled : scaled;
}
} // namespace

struct WaveBitmapCache::LookupHelper final
{
    explicit LookupHelper(std::shared_ptr<WaveDataCache> dataCache)
        : DataCache(std::move(dataCache))
    { }

    bool PerformLookup(WaveBitmapCache& cache, const GraphicsDataCacheKey& key)
    {
        auto stopwatch = FrameStatistics::CreateStopwatch(FrameStatistics::SectionID::WaveBitmapCachePreprocess);
        DataCache->UpdateMaxWidth(cache.GetMaxWidth());
        auto* element = static_cast<WaveCacheElement*>(DataCache->LookupKey(key));
        if (!element)
            return false;
        const size_t count = element->AvailableColumns;
        const auto& params = cache.mPaintParameters;

        const WaveCacheColumn* columns = element->Data.data();
        if (params.DBScale) {
            for (size_t k = 0; k < count; ++k)
                DBColumns[k] = { ToDB(columns[k].Min, params.DBRange), ToDB(columns[k].Max, params.DBRange),
                    ToDB(columns[k].RMS, params.DBRange) };
            columns = DBColumns.data();
        }

        const Envelope* envelope = cache.mEnvelope;
        const bool useEnvelope
            = envelope && (envelope->GetNumberOfPoints() > 0 || envelope->GetDefaultValue() != 1.0);
        if (useEnvelope) {
            envelope->GetValues(EnvelopeValues.data(), int(Width),
                envelope->GetOffset() + double(key.FirstSample) / cache.GetScaledSampleRate(), 1.0 / key.PixelsPerSecond);
            for (size_t k = 0; k < count; ++k) {
                const float value = float(EnvelopeValues[k]);
                EnvelopeColumns[k] = { columns[k].Min * value, columns[k].Max * value, columns[k].RMS * value };
            }
            columns = EnvelopeColumns.data();
        }

        const int height = params.Height;
        const int top = RowOf(params.Max, params);
        const int bottom = RowOf(params.Min, params);
        const int zeroRow = RowOf(0, params);
        const int64_t firstColumn
            = int64_t(double(key.FirstSample) / cache.GetScaledSampleRate() * key.PixelsPerSecond + 0.5);

        for (size_t k = 0; k < count; ++k) {
            auto& ranges = Ranges[k];
            auto& n = RangeCounts[k];
            n = 0;
            const float m = columns[k].Min, M = columns[k].Max, r = columns[k].RMS;
            const int64_t screenColumn = firstColumn + int64_t(k);
            const bool selected = cache.mSelectionLeft <= screenColumn && screenColumn < cache.mSelectionRight;
            auto add = [&](const ColorPair& pair, int from, int to) {
                const auto& c = selected ? pair.Selected : pair.Normal;
                ranges[n++] = { c.r, c.g, c.b, uint32_t(std::max(0, from)), uint32_t(std::max(0, to)) };
            };
            auto addColor = [&](const graphics::Color& c, int from, int to) {
                ranges[n++] = { c.r, c.g, c.b, uint32_t(std::max(0, from)), uint32_t(std::max(0, to)) };
            };
            constexpr float clipLimit = 32767.0f / 32768.0f;
            if (params.ShowClipping && (m <= -clipLimit || M >= clipLimit)) {
                add(params.ClippingColors, 0, height);
                continue;
            }
            add(params.BackgroundColors, top, bottom + 1);
            if (useEnvelope) {
                const double G = envelope->GetNumberOfPoints() > 0 ? EnvelopeValues[k] : envelope->GetDefaultValue();
                add(params.EnvelopeColors, top, std::clamp(RowOf(G, params), top, bottom + 1));
                if (params.ShowEnvelopeBand) {
                    const int from = std::clamp(RowOf(G - 0.5, params), top, zeroRow);
                    const int lowerRow = RowOf(0.5 - G, params);
                    int to = std::max(lowerRow + 1, zeroRow);
                    if (lowerRow > bottom)
                        to = bottom + 1;
                    if (from < to)
                        add(params.EnvelopeColors, from, to);
                }
                const int negRow = RowOf(-G, params);
                int from = negRow + 1;
                if (from < top)
                    from = top;
                if (negRow > bottom)
                    from = bottom + 1;
                add(params.EnvelopeColors, from, bottom + 1);
            }
            addColor(params.ZeroLineColor, zeroRow, zeroRow + 1);
            const int rowMax = RowOf(M, params), rowMin = RowOf(m, params);
            add(params.SampleColors, rowMax, rowMin == rowMax ? rowMin + 1 : rowMin);
            if (params.ShowRMS) {
                const int upper = r > M ? rowMax : RowOf(r, params);
                const int lower = m > -r ? rowMin : RowOf(-r, params);
                if (upper <= lower)
                    add(params.RMSColors, upper, lower);
            }
        }
        AvailableColumns = count;
        IsComplete = element->IsComplete;
        return true;
    }

    std::shared_ptr<WaveDataCache> DataCache;
    std::array<std::array<ColorRange, 7>, Width> Ranges {};
    std::array<size_t, Width> RangeCounts {};
    std::array<WaveCacheColumn, Width> DBColumns {};
    std::array<double, Width> EnvelopeValues {};
    std::array<WaveCacheColumn, Width> EnvelopeColumns {};
    size_t AvailableColumns { 0 };
    bool IsComplete { false };
};

WaveBitmapCache::WaveBitmapCache(
    const WaveClip& waveClip, std::shared_ptr<WaveDataCache> dataCache, ElementFactory elementFactory)
    : GraphicsDataCache(waveClip.GetRate() / waveClip.GetStretchRatio(), std::move(elementFactory))
    , mLookupHelper(std::make_unique<LookupHelper>(std::move(dataCache)))
    , mWaveClip(waveClip)
{
    auto& publisher = const_cast<Observer::Publisher<StretchRatioChange>&>(
        static_cast<const Observer::Publisher<StretchRatioChange>&>(waveClip));
    mStretchChangedSubscription = publisher.Subscribe([this](const StretchRatioChange&) {
        SetScaledSampleRate(mWaveClip.GetRate() / mWaveClip.GetStretchRatio());
    });
}

WaveBitmapCache::~WaveBitmapCache() = default;

WaveBitmapCache& WaveBitmapCache::SetPaintParameters(const WaveBitmapPaintParameters& params)
{
    if (mPaintParameters != params) {
        mPaintParameters = params;
        mEnvelope = params.AttachedEnvelope;
        mEnvelopeVersion = mEnvelope ? mEnvelope->GetVersion() : 0;
        Invalidate();
    } else
        mPaintParameters.ZeroLineColor = params.ZeroLineColor;
    return *this;
}

WaveBitmapCache& WaveBitmapCache::SetSelection(const ZoomInfo& zoomInfo, double t0, double t1, bool showSelection)
{
    int64_t left = -1, right = -1;
    if (showSelection && t0 <= t1 && t1 - t0 >= std::numeric_limits<double>::epsilon()) {
        left = zoomInfo.TimeToPosition(t0, 0);
        right = std::max(left + 1, zoomInfo.TimeToPosition(t1, 0));
    }
    if (left != mSelectionLeft || right != mSelectionRight) {
        mSelectionLeft = left;
        mSelectionRight = right;
        Invalidate();
    }
    return *this;
}

void WaveBitmapCache::CheckCache(const ZoomInfo&, double, double)
{
    // The envelope's version changes with every change of its points, also when their count stays
    if (mEnvelope && mEnvelope->GetVersion() != mEnvelopeVersion) {
        mEnvelopeVersion = mEnvelope->GetVersion();
        Invalidate();
    }
}

bool WaveBitmapCache::InitializeElement(const GraphicsDataCacheKey& key, WaveBitmapCacheElement& element)
{
    const int height = mPaintParameters.Height;
    if (height <= 0)
        return false;
    const auto& blank = mPaintParameters.BlankColor;
    if (!mLookupHelper->PerformLookup(*this, key)) {
        auto* pixels = element.Allocate(Width, size_t(height));
        for (size_t i = 0; i < Width * size_t(height); ++i) {
            pixels[3 * i] = blank.r;
            pixels[3 * i + 1] = blank.g;
            pixels[3 * i + 2] = blank.b;
        }
        element.AvailableColumns = Width;
        element.IsComplete = false;
        return true;
    }
    auto stopwatch = FrameStatistics::CreateStopwatch(FrameStatistics::SectionID::WaveBitmapCache);
    const size_t width = mLookupHelper->AvailableColumns;
    auto* pixels = element.Allocate(width, size_t(height));
    const auto& ranges = mLookupHelper->Ranges;
    const auto& counts = mLookupHelper->RangeCounts;
    for (uint32_t row = 0; row < uint32_t(height); ++row) {
        uint8_t* out = pixels + size_t(row) * width * 3;
        for (size_t column = 0; column < width; ++column) {
            uint8_t r = blank.r, g = blank.g, b = blank.b;
            for (size_t i = counts[column]; i-- > 0;) {
                const auto& range = ranges[column][i];
                if (range.from <= row && row < range.to) {
                    r = range.r;
                    g = range.g;
                    b = range.b;
                    break;
                }
            }
            out[3 * column] = r;
            out[3 * column + 1] = g;
            out[3 * column + 2] = b;
        }
    }
    element.AvailableColumns = width;
    element.IsComplete = mLookupHelper->IsComplete;
    return true;
}
