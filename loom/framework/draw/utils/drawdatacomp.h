#pragma once

#include "../types/drawdata.h"

namespace loom::draw {
struct Diff
{
    // Elements of origin that data lacks, and of data that origin lacks.
    DrawDataPtr dataAdded;
    DrawDataPtr dataRemoved;
};

// Compares two recorded drawings element by element; coordinates are cut to thousandths and compared with a
// tolerance, or fuzzily when the tolerance is not above 0.
class DrawDataComp
{
public:
    struct Tolerance
    {
        double value = 0.0;
    };

    static Diff compare(const DrawDataPtr& data, const DrawDataPtr& origin, Tolerance tolerance);
    static Diff compare(const DrawDataPtr& data, const DrawDataPtr& origin)
    {
        return compare(data, origin, Tolerance { 0.0 });
    }
};
} // namespace loom::draw
