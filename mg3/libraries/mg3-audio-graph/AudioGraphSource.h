#pragma once

#include "SampleFormat.h"

#include <cstddef>
#include <optional>

namespace AudioGraph {

class Buffers;

//! A stage that makes samples available in the buffers, pulled block by block
class Source
{
public:
    virtual ~Source();

    //! Whether this source can work with these buffers, for example their channel count
    virtual bool CanUseBuffers(const Buffers& buffers) const = 0;
    virtual bool CanUseBlockSize(size_t blockSize) const = 0;

    /*! Makes up to bound new samples available in every channel from the write positions and
     returns their number: 0 when the source is exhausted, no value on failure. */
    virtual std::optional<size_t> Produce(Buffers& data, size_t bound) = 0;

    //! How much the source can still deliver
    virtual sampleCount RemainingSamples() const = 0;

    //! The caller moved the positions past the last produced block; false on failure
    virtual bool DoneWithBlock() = 0;

    //! False for sources without end, such as a mixer
    virtual bool IsFinite() const { return true; }
};

} // namespace AudioGraph
