#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/geometry.h"
#include "framework/global/types/string.h"

namespace loom::draw {
// A 64-bit length in 1/64 pixel (FreeType's 26.6 format).
using f26dot6_t = int64_t;
using glyph_idx_t = uint32_t;

struct FontDataKey
{
    String family;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontDataKey& o) const { return bold == o.bold && italic == o.italic && family == o.family; }
    bool operator!=(const FontDataKey& o) const { return !operator==(o); }
};

struct FontData
{
    FontDataKey key;
    ByteArray data;
};

// One face at one pixel size.
struct FaceKey
{
    FontDataKey dataKey;
    int type = 0;
    int pixelSize = 0;

    bool operator==(const FaceKey& o) const
    {
        return type == o.type && pixelSize == o.pixelSize && dataKey == o.dataKey;
    }
    // Type, bold, italic, family by UTF-16 code units, pixel size.
    bool operator<(const FaceKey& o) const;
};

struct GlyphPos
{
    glyph_idx_t glyph = 0;
    f26dot6_t advance = 0;
};

struct GlyphImage
{
    RectF rect;
    ByteArray data;
    int width = 0;
    int height = 0;
    size_t dataHash = 0;
    float param = 0.0f;

    bool isNull() const { return data.isEmpty(); }
};

// A box in 26.6 units on a y-down plane: y is the negated top.
struct GlyphBox
{
    f26dot6_t x = 0;
    f26dot6_t y = 0;
    f26dot6_t width = 0;
    f26dot6_t height = 0;
};
} // namespace loom::draw
