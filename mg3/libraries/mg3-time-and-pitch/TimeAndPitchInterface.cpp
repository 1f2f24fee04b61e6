#include "TimeAndPitchInterface.h"

#include <cmath>

TimeAndPitchSource::~TimeAndPitchSource() = default;

TimeAndPitchInterface::~TimeAndPitchInterface() = default;

bool TimeAndPitchInterface::IsUnitRatio(double ratio)
{
    return std::abs(ratio - 1.0) < 1e-6;
}
