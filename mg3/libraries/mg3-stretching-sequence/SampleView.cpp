#include "SampleView.h"

#include <algorithm>

SampleView::SampleView(std::vector<Block> blocks, size_t start, size_t length)
    : mBlocks(std::move(blocks))
    , mStart(start)
    , mLength(length)
{ }

SampleView::SampleView(size_t length)
    : mLength(length)
    , mIsSilent(true)
{ }

void SampleView::AddTo(float* buffer, size_t bufferSize) const
{
    if (mIsSilent)
        return;
    size_t toWrite = std::min(bufferSize, mLength);
    size_t offset = mStart;
    size_t written = 0;
    for (const auto& block : mBlocks) {
        if (toWrite == 0)
            break;
        // A block shorter than the offset contributes nothing rather than reading out of range
        const size_t available = block && block->size() > offset ? block->size() - offset : 0;
        const size_t n = std::min(available, toWrite);
        for (size_t i = 0; i < n; ++i)
            buffer[written + i] += (*block)[offset + i];
        toWrite -= n;
        written += n;
        offset = 0;
    }
}

void SampleView::CopyTo(float* buffer, size_t bufferSize) const
{
    std::fill(buffer, buffer + bufferSize, 0.0f);
    AddTo(buffer, bufferSize);
}
