#pragma once

/*! A cache of per-column drawing data for one clip channel: blocks of 256 consecutive columns
 ("elements") per zoom level, found or created for a requested time range, refreshed while
 incomplete, joined smoothly and evicted least recently used first beyond a limit derived from
 the widest request seen.

 Guarantees: callers never own elements; an element's contents stay as handed out until the next
 lookup, invalidation or destruction of its cache. The elements used by the current lookup are
 never evicted by it. Main thread only. */

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ZoomInfo;

struct GraphicsDataCacheKey final
{
    double PixelsPerSecond {};
    int64_t FirstSample { -1 };

    bool operator==(const GraphicsDataCacheKey& other) const
    {
        return PixelsPerSecond == other.PixelsPerSecond && FirstSample == other.FirstSample;
    }
    bool operator<(const GraphicsDataCacheKey& other) const
    {
        return PixelsPerSecond < other.PixelsPerSecond
            || (PixelsPerSecond == other.PixelsPerSecond && FirstSample < other.FirstSample);
    }
};

struct GraphicsDataCacheElementBase
{
    virtual ~GraphicsDataCacheElementBase();
    //! Releases what the element holds before it is recycled
    virtual void Dispose();
    //! Joins this element's first column to the previous element's last one
    virtual void Smooth(GraphicsDataCacheElementBase* prevElement);

    uint64_t LastCacheAccess { 0 };
    uint64_t CreatedAtAccess { 0 };
    bool IsComplete { false };
    bool AwaitsEviction { false };
};

class GraphicsDataCacheBase
{
public:
    static constexpr uint32_t CacheElementWidth = 256;

    struct LookupElement final
    {
        GraphicsDataCacheKey Key;
        GraphicsDataCacheElementBase* Data { nullptr };
    };
    using Lookup = std::vector<LookupElement>;

    struct BaseCacheRange final
    {
        Lookup::iterator First;
        Lookup::iterator Last;
        int64_t LeftOffset { 0 };
        int64_t RightOffset { 0 };
        bool Empty { true };
    };

    virtual ~GraphicsDataCacheBase();

    void Invalidate();
    double GetScaledSampleRate() const noexcept { return mScaledSampleRate; }
    //! Invalidates when the rate changes by more than the double epsilon
    void SetScaledSampleRate(double scaledSampleRate);
    int64_t GetMaxWidth() const noexcept { return mMaxWidth; }
    void UpdateMaxWidth(int64_t width);
    //! The element of one key, made when missing; null when it cannot be made or refreshed
    GraphicsDataCacheElementBase* LookupKey(const GraphicsDataCacheKey& key);
    //! The entries of the lookup table, valid until the next lookup
    const Lookup& Entries() const { return mLookup; }

protected:
    explicit GraphicsDataCacheBase(double scaledSampleRate);

    BaseCacheRange PerformBaseLookup(const ZoomInfo& zoomInfo, double t0, double t1);

    virtual GraphicsDataCacheElementBase* CreateElement(const GraphicsDataCacheKey& key) = 0;
    virtual void DisposeElement(GraphicsDataCacheElementBase* element) = 0;
    virtual bool UpdateElement(const GraphicsDataCacheKey& key, GraphicsDataCacheElementBase& element) = 0;

private:
    Lookup::iterator FindKey(const GraphicsDataCacheKey& key);
    void PerformCleanup();

    Lookup mLookup;
    Lookup mLookupHelper;
    Lookup mNewLookupItems;
    std::vector<size_t> mLRUHelper;
    double mScaledSampleRate;
    int64_t mMaxWidth { 1600 };
    uint64_t mCacheAccessIndex { 0 };
    int32_t mCacheSizeMultiplier { 4 };
};

//! A range of typed elements handed out by a lookup
template<typename CacheElementType>
class GraphicsDataCacheRange final
{
public:
    using Base = GraphicsDataCacheBase::BaseCacheRange;
    GraphicsDataCacheRange() = default;
    explicit GraphicsDataCacheRange(Base base)
        : mBase(base)
    { }

    bool empty() const { return mBase.Empty || mBase.First == mBase.Last; }
    size_t size() const { return empty() ? 0 : size_t(mBase.Last - mBase.First); }
    CacheElementType& operator[](size_t index) const
    {
        return static_cast<CacheElementType&>(*(mBase.First + index)->Data);
    }
    const GraphicsDataCacheKey& KeyAt(size_t index) const { return (mBase.First + index)->Key; }
    int64_t LeftOffset() const { return mBase.LeftOffset; }
    int64_t RightOffset() const { return mBase.RightOffset; }

private:
    Base mBase;
};

template<typename CacheElementType>
class GraphicsDataCache : public GraphicsDataCacheBase
{
public:
    using ElementFactory = std::function<std::unique_ptr<CacheElementType>()>;
    using CacheRange = GraphicsDataCacheRange<CacheElementType>;

    GraphicsDataCache(double scaledSampleRate, ElementFactory factory)
        : GraphicsDataCacheBase(scaledSampleRate)
        , mElementFactory(std::move(factory))
    { }

    ~GraphicsDataCache() override { Invalidate(); }

    CacheRange PerformLookup(const ZoomInfo& zoomInfo, double t0, double t1)
    {
        CheckCache(zoomInfo, t0, t1);
        return CacheRange(PerformBaseLookup(zoomInfo, t0, t1));
    }

    //! Elements ever made: on the table, on the free list, or left by a failed lookup
    size_t StorageSize() const { return mCache.size(); }

protected:
    virtual void CheckCache(const ZoomInfo&, double, double) { }
    virtual bool InitializeElement(const GraphicsDataCacheKey&, CacheElementType&) { return false; }

private:
    GraphicsDataCacheElementBase* CreateElement(const GraphicsDataCacheKey& key) override
    {
        CacheElementType* element = nullptr;
        if (!mFreeList.empty() && mFreeList.back()) {
            element = mFreeList.back();
            mFreeList.pop_back();
        } else {
            if (!mElementFactory)
                return nullptr;
            auto made = mElementFactory();
            if (!made)
                return nullptr;
            element = made.get();
            mCache.push_back(std::move(made));
        }
        if (!InitializeElement(key, *element)) {
            DisposeElement(element);
            return nullptr;
        }
        return element;
    }

    void DisposeElement(GraphicsDataCacheElementBase* element) override
    {
        if (!element)
            return;
        element->Dispose();
        mFreeList.push_back(static_cast<CacheElementType*>(element));
    }

    bool UpdateElement(const GraphicsDataCacheKey& key, GraphicsDataCacheElementBase& element) override
    {
        return InitializeElement(key, static_cast<CacheElementType&>(element));
    }

    ElementFactory mElementFactory;
    std::deque<std::unique_ptr<CacheElementType>> mCache;
    std::vector<CacheElementType*> mFreeList;
};
