#include "GraphicsDataCache.h"

#include "ZoomInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

GraphicsDataCacheElementBase::~GraphicsDataCacheElementBase() = default;

void GraphicsDataCacheElementBase::Dispose() { }

void GraphicsDataCacheElementBase::Smooth(GraphicsDataCacheElementBase*) { }

GraphicsDataCacheBase::GraphicsDataCacheBase(double scaledSampleRate)
    : mScaledSampleRate(scaledSampleRate)
{ }

GraphicsDataCacheBase::~GraphicsDataCacheBase() = default;

void GraphicsDataCacheBase::Invalidate()
{
    for (auto& item : mLookup)
        DisposeElement(item.Data);
    mLookup.clear();
}

void GraphicsDataCacheBase::SetScaledSampleRate(double scaledSampleRate)
{
    if (std::abs(mScaledSampleRate - scaledSampleRate) <= std::numeric_limits<double>::epsilon())
        return;
    mScaledSampleRate = scaledSampleRate;
    Invalidate();
}

void GraphicsDataCacheBase::UpdateMaxWidth(int64_t width)
{
    mMaxWidth = std::max(mMaxWidth, width);
}

GraphicsDataCacheBase::Lookup::iterator GraphicsDataCacheBase::FindKey(const GraphicsDataCacheKey& key)
{
    auto it = std::lower_bound(mLookup.begin(), mLookup.end(), key,
        [](const LookupElement& lhs, const GraphicsDataCacheKey& rhs) { return lhs.Key < rhs; });
    if (it != mLookup.end() && it->Key == key)
        return it;
    return mLookup.end();
}

namespace {
GraphicsDataCacheKey KeyOf(int64_t index, double pixelsPerSecond, double scaledSampleRate)
{
    const double first = double(GraphicsDataCacheBase::CacheElementWidth) * double(index);
    return { pixelsPerSecond, int64_t(first * scaledSampleRate / pixelsPerSecond) };
}
} // namespace

GraphicsDataCacheBase::BaseCacheRange GraphicsDataCacheBase::PerformBaseLookup(
    const ZoomInfo& zoomInfo, double t0, double t1)
{
    if (t0 > t1 || std::nearbyint(mScaledSampleRate * t0) == std::nearbyint(mScaledSampleRate * t1))
        return {};

    const double pixelsPerSecond = zoomInfo.GetZoom();
    const int64_t left = zoomInfo.TimeToPosition(t0);
    const int64_t right = zoomInfo.TimeToPosition(t1);
    const int64_t width = CacheElementWidth;
    const int64_t firstIndex = left / width;
    const int64_t lastIndex = (right + width) / width;
    const int64_t count = lastIndex - firstIndex;
    if (count <= 0)
        return {};
    UpdateMaxWidth(right - left + 1);

    mNewLookupItems.clear();
    for (int64_t index = firstIndex; index < lastIndex; ++index) {
        const auto key = KeyOf(index, pixelsPerSecond, mScaledSampleRate);
        if (FindKey(key) == mLookup.end())
            mNewLookupItems.push_back({ key, nullptr });
    }

    ++mCacheAccessIndex;

    for (size_t i = 0; i < mNewLookupItems.size(); ++i) {
        auto& item = mNewLookupItems[i];
        item.Data = CreateElement(item.Key);
        if (!item.Data) {
            for (size_t j = 0; j < i; ++j)
                mNewLookupItems[j].Data->Dispose();
            return {};
        }
        item.Data->CreatedAtAccess = mCacheAccessIndex;
    }

    if (!mNewLookupItems.empty()) {
        mLookupHelper.clear();
        mLookupHelper.reserve(mLookup.size() + mNewLookupItems.size());
        std::merge(mLookup.begin(), mLookup.end(), mNewLookupItems.begin(), mNewLookupItems.end(),
            std::back_inserter(mLookupHelper),
            [](const LookupElement& lhs, const LookupElement& rhs) { return lhs.Key < rhs.Key; });
        std::swap(mLookup, mLookupHelper);
    }

    const auto firstKey = KeyOf(firstIndex, pixelsPerSecond, mScaledSampleRate);
    auto it = FindKey(firstKey);
    if (it == mLookup.end())
        return {};
    bool needsSmoothing = !mNewLookupItems.empty();
    GraphicsDataCacheElementBase* previous = nullptr;
    for (int64_t i = 0; i < count && it + i != mLookup.end(); ++i) {
        auto* element = (it + i)->Data;
        element->LastCacheAccess = mCacheAccessIndex;
        element->AwaitsEviction = false;
        if (!element->IsComplete && element->CreatedAtAccess != mCacheAccessIndex) {
            if (!UpdateElement((it + i)->Key, *element))
                return {};
            needsSmoothing = true;
        }
        if (needsSmoothing)
            element->Smooth(previous);
        previous = element;
    }

    PerformCleanup();

    it = FindKey(firstKey);
    if (it == mLookup.end() || mLookup.end() - it < count)
        return {};
    BaseCacheRange range;
    range.First = it;
    range.Last = it + count;
    range.LeftOffset = std::max<int64_t>(0, left - width * firstIndex);
    range.RightOffset = std::max<int64_t>(0, width * lastIndex - right - 1);
    range.Empty = false;
    return range;
}

GraphicsDataCacheElementBase* GraphicsDataCacheBase::LookupKey(const GraphicsDataCacheKey& key)
{
    auto it = FindKey(key);
    ++mCacheAccessIndex;
    if (it != mLookup.end()) {
        auto* element = it->Data;
        if (!element->IsComplete && element->CreatedAtAccess != mCacheAccessIndex)
            if (!UpdateElement(key, *element))
                return nullptr;
        element->Smooth(it == mLookup.begin() ? nullptr : (it - 1)->Data);
        return element;
    }
    auto* element = CreateElement(key);
    if (!element)
        return nullptr;
    element->AwaitsEviction = false;
    element->CreatedAtAccess = element->LastCacheAccess = mCacheAccessIndex;
    auto insertAt = std::upper_bound(mLookup.begin(), mLookup.end(), key,
        [](const GraphicsDataCacheKey& lhs, const LookupElement& rhs) { return lhs < rhs.Key; });
    insertAt = mLookup.insert(insertAt, { key, element });
    element->Smooth(insertAt == mLookup.begin() ? nullptr : (insertAt - 1)->Data);
    PerformCleanup();
    return element;
}

void GraphicsDataCacheBase::PerformCleanup()
{
    const int64_t width = CacheElementWidth;
    const int64_t limit = ((mMaxWidth + width - 1) / width) * mCacheSizeMultiplier;
    const int64_t excess = int64_t(mLookup.size()) - limit;
    if (excess < 1)
        return;
    if (excess == 1) {
        auto oldest = std::min_element(mLookup.begin(), mLookup.end(), [](const auto& lhs, const auto& rhs) {
            return lhs.Data->LastCacheAccess < rhs.Data->LastCacheAccess;
        });
        if (oldest->Data->LastCacheAccess < mCacheAccessIndex) {
            DisposeElement(oldest->Data);
            mLookup.erase(oldest);
        }
        return;
    }
    mLRUHelper.resize(mLookup.size());
    for (size_t i = 0; i < mLookup.size(); ++i)
        mLRUHelper[i] = i;
    std::sort(mLRUHelper.begin(), mLRUHelper.end(), [this](size_t lhs, size_t rhs) {
        return mLookup[lhs].Data->LastCacheAccess < mLookup[rhs].Data->LastCacheAccess;
    });
    for (int64_t i = 0; i < excess; ++i) {
        auto* element = mLookup[mLRUHelper[size_t(i)]].Data;
        if (element->LastCacheAccess >= mCacheAccessIndex)
            break;
        DisposeElement(element);
        element->AwaitsEviction = true;
    }
    mLookup.erase(std::remove_if(mLookup.begin(), mLookup.end(),
                      [](const LookupElement& item) { return item.Data->AwaitsEviction; }),
        mLookup.end());
}
