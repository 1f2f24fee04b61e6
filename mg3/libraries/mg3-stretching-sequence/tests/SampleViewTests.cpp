#include "SampleView.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {
SampleView::Block Ramp(size_t size, float first)
{
    auto block = std::make_shared<std::vector<float>>(size);
    std::iota(block->begin(), block->end(), first);
    return block;
}
} // namespace

TEST(SampleView, CopiesWhatFitsAndZeroesTheRest)
{
    struct Case
    {
        size_t length, buffer;
        std::vector<float> expected;
    };
    const Case cases[] = {
        { 5, 10, { 0, 1, 2, 3, 4, 0, 0, 0, 0, 0 } },
        { 10, 5, { 0, 1, 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        SampleView view({ Ramp(20, 0) }, 0, c.length);
        std::vector<float> out(c.buffer, -1.0f);
        view.CopyTo(out.data(), out.size());
        EXPECT_EQ(out, c.expected) << c.length << " into " << c.buffer;
    }
    std::vector<float> out(10, -1.0f);
    SampleView(10).CopyTo(out.data(), out.size());
    EXPECT_EQ(out, std::vector<float>(10, 0.0f));
}

TEST(SampleView, RunsAcrossBlocksFromAnOffsetAndAdds)
{
    SampleView view({ Ramp(4, 0), Ramp(10, 100) }, 3, 5);
    std::vector<float> out(6, 1.0f);
    view.AddTo(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<float> { 4, 101, 102, 103, 104, 1 }));

    // A silent view adds nothing
    SampleView(6).AddTo(out.data(), out.size());
    EXPECT_EQ(out[0], 4);
}

TEST(SampleView, ShortBlocksNeverReadOutOfRange)
{
    // A view claiming more than its arrays hold stops at their end
    SampleView view({ Ramp(2, 0) }, 5, 4);
    std::vector<float> out(4, 0.0f);
    view.AddTo(out.data(), out.size());
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}
