#include "AudioGraphTask.h"

#include "AudioGraphBuffers.h"
#include "AudioGraphChannel.h"
#include "AudioGraphSink.h"
#include "AudioGraphSource.h"

namespace AudioGraph {

Source::~Source() = default;
Sink::~Sink() = default;
Channel::~Channel() = default;

Task::Task(Source& source, Buffers& buffers, Sink& sink)
    : mSource { source }
    , mBuffers { buffers }
    , mSink { sink }
{ }

Task::TaskStatus Task::Step()
{
    const auto produced = mSource.Produce(mBuffers, mBuffers.BlockSize());
    if (!produced)
        return TaskStatus::Failed;
    if (*produced == 0)
        return TaskStatus::Finished;
    if (!mSink.AcceptBlock(mBuffers, *produced))
        return TaskStatus::Failed;
    mBuffers.StepPositions(*produced);
    if (!mSource.DoneWithBlock())
        return TaskStatus::Failed;
    return mSink.MakeRoom(mBuffers) ? TaskStatus::Continue : TaskStatus::Failed;
}

bool Task::Run()
{
    mBuffers.Rewind();
    TaskStatus status;
    do
        status = Step();
    while (status == TaskStatus::Continue);
    return status == TaskStatus::Finished;
}

} // namespace AudioGraph
