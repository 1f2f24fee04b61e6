#pragma once

namespace AudioGraph {

class Buffers;
class Sink;
class Source;

//! Pumps blocks from a source into a sink through one set of buffers; owns none of them
class Task
{
public:
    Task(Source& source, Buffers& buffers, Sink& sink);

    enum class TaskStatus { Continue = 0, Finished = 1, Failed = 2 };

    //! One block from the source into the sink
    TaskStatus Step();

    //! Rewinds the buffers, then steps until the source is exhausted (true) or a stage fails (false)
    bool Run();

private:
    Source& mSource;
    Buffers& mBuffers;
    Sink& mSink;
};

} // namespace AudioGraph
