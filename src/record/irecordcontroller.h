#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

namespace mg::record {
// One per window: the recording that runs there.
class IRecordController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IRecordController)

public:
    virtual ~IRecordController() = default;

    // Recording is starting, running or stopping.
    virtual bool isRecording() const = 0;
    virtual brio::async::Notification isRecordingChanged() const = 0;
};
} // namespace mg::record
