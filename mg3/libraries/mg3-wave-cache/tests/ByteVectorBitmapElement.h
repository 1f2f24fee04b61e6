#pragma once

// The track view's bitmap element as the caches see it: pixels in a byte vector.

#include "WaveBitmapCache.h"

#include <array>
#include <vector>

struct ByteVectorBitmapElement final : WaveBitmapCacheElement
{
    uint8_t* Allocate(size_t width, size_t height) override
    {
        mWidth = width;
        mHeight = height;
        if (mBytes.size() < width * height * 3)
            mBytes.resize(width * height * 3);
        return mBytes.data();
    }
    size_t Width() const override { return mWidth; }
    size_t Height() const override { return mHeight; }

    //! Red, green and blue of one pixel
    std::array<uint8_t, 3> Pixel(size_t column, size_t row) const
    {
        const size_t at = 3 * (row * mWidth + column);
        return { mBytes[at], mBytes[at + 1], mBytes[at + 2] };
    }

    std::vector<uint8_t> mBytes;
    size_t mWidth { 0 };
    size_t mHeight { 0 };
};
