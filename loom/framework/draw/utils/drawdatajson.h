#pragma once

#include "framework/global/types/bytearray.h"
#include "framework/global/types/ret.h"

#include "../types/drawdata.h"
#include "drawdatacomp.h"

namespace loom::draw {
// The JSON form of recorded drawings and their differences. Geometry is stored in integer thousandths,
// pixmaps by their size alone, runs without content are dropped. Reading never throws: wrong array lengths
// are logged and leave their target unchanged, numbers are clamped to 32 bits, and a document whose runs
// name a state it does not hold is refused.
class DrawDataJson
{
public:
    static ByteArray toJson(const DrawDataPtr& data, bool prettify);
    static RetVal<DrawDataPtr> fromJson(const ByteArray& json);

    static ByteArray diffToJson(const Diff& diff);
    static RetVal<Diff> diffFromJson(const ByteArray& json);
};
} // namespace loom::draw
