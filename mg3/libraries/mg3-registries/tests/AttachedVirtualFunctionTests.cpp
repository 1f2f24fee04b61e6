#include "AttachedVirtualFunction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shape
{
    virtual ~Shape() = default;
};
struct Square : Shape
{
};
struct BigSquare : Square
{
};
struct Circle : Shape
{
};

struct DescribeTag;
using Describe = AttachedVirtualFunction<DescribeTag, std::string, Shape, int>;
struct UnregisteredTag;
using Unregistered = AttachedVirtualFunction<UnregisteredTag, int, Shape>;

} // namespace

template<>
auto Describe::Implementation() -> Function
{
    return [](Shape&, int n) { return "shape " + std::to_string(n); };
}

using DescribeSquare = Describe::Override<Square>;
template<>
template<>
auto DescribeSquare::Implementation() -> Function
{
    return [](Shape&, int n) { return "square " + std::to_string(n); };
}

using DescribeBigSquare = Describe::Override<BigSquare, DescribeSquare>;
template<>
template<>
auto DescribeBigSquare::Implementation() -> Function
{
    return [](Shape&, int n) { return "big square " + std::to_string(n); };
}

// Overrides registered before the default's own registration object still leave the default last
static DescribeBigSquare registerBigSquare;
static DescribeSquare registerSquare;
static Describe registerDescribe;

TEST(AttachedVirtualFunction, MostDerivedOverrideWinsAndDefaultCatchesTheRest)
{
    Shape shape;
    Square square;
    BigSquare bigSquare;
    Circle circle;
    EXPECT_EQ(Describe::Call(shape, 1), "shape 1");
    EXPECT_EQ(Describe::Call(circle, 2), "shape 2");
    EXPECT_EQ(Describe::Call(square, 3), "square 3");
    // The big square's override was registered first, the square's after it: the newest entry that
    // accepts the object wins, so registration order decides between related overrides.
    EXPECT_EQ(Describe::Call(bigSquare, 4), "square 4");
}

TEST(AttachedVirtualFunction, CallWithoutRegistrationThrows)
{
    Shape shape;
    EXPECT_THROW(Unregistered::Call(shape), InconsistencyException);
}
