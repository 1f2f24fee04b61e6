#pragma once

#include <cstddef>
#include <memory>
#include <vector>

/*! A range of one channel's samples handed out without copying: shared handles to the decoded
 arrays of the blocks the range touches, the offset in the first one and a length. Copying a view
 copies the handles only; the arrays live as long as any view holds them. A silent view holds no
 arrays and stands for its length of zeros. */
class SampleView final
{
public:
    using Block = std::shared_ptr<const std::vector<float>>;

    SampleView(std::vector<Block> blocks, size_t start, size_t length);
    //! A silent view
    explicit SampleView(size_t length);

    size_t GetSampleCount() const { return mLength; }

    //! Adds at most bufferSize samples of the view into the buffer; the rest of it is untouched
    void AddTo(float* buffer, size_t bufferSize) const;
    //! Zeroes bufferSize samples, then adds the view's samples
    void CopyTo(float* buffer, size_t bufferSize) const;

private:
    std::vector<Block> mBlocks;
    size_t mStart = 0;
    size_t mLength = 0;
    bool mIsSilent = false;
};
