#pragma once

#include <cstddef>

namespace AudioGraph {

class Buffers;

//! The end of a pipeline, taking the blocks that the last source produces
class Sink
{
public:
    virtual ~Sink();

    virtual bool CanUseBuffers(const Buffers& buffers) const = 0;

    //! Called with the number of samples just produced, before the positions move; false on failure
    virtual bool AcceptBlock(Buffers& data, size_t curBlockSize) = 0;

    //! Called after the positions moved: take what is needed and make space for the next block; false on failure
    virtual bool MakeRoom(Buffers& data) = 0;
};

} // namespace AudioGraph
