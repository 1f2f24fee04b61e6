#pragma once

namespace AudioGraph {

//! Where a sequence's samples belong in a stereo image
enum ChannelType : int {
    MonoChannel = 0,
    LeftChannel = 1,
    RightChannel = 2,
};

//! The root of the engine's sample sequences as channels of a pipeline
class Channel
{
public:
    virtual ~Channel();

    virtual ChannelType GetChannelType() const = 0;
};

} // namespace AudioGraph
