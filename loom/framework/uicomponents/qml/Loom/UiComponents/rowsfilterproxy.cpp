#include "rowsfilterproxy.h"

#include <cmath>

namespace loom::uicomponents {
namespace {
int rank(const Val& value)
{
    switch (value.storage().index()) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 3:
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 5;
    }
}

template<typename T>
int sign(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

int compareNumbers(const Val& left, const Val& right)
{
    const bool leftWhole = left.storage().index() != 4;
    const bool rightWhole = right.storage().index() != 4;
    if (leftWhole && rightWhole) {
        return sign(left.toInt64(), right.toInt64());
    }
    const double a = left.toDouble();
    const double b = right.toDouble();
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        return aNan == bNan ? 0 : (aNan ? -1 : 1);
    }
    return sign(a, b);
}
} // namespace

int compareValues(const Val& left, const Val& right)
{
    const int leftRank = rank(left);
    const int rightRank = rank(right);
    if (leftRank != rightRank) {
        return leftRank < rightRank ? -1 : 1;
    }
    if (leftRank == 2) {
        return compareNumbers(left, right);
    }
    return sign(left, right);
}
} // namespace loom::uicomponents
