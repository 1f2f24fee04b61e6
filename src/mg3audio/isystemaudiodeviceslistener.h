#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

namespace mg::mg3audio {
// Tells, on the main thread, that the system's sound devices changed: one notification per burst.
class ISystemAudioDevicesListener : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ISystemAudioDevicesListener)

public:
    ~ISystemAudioDevicesListener() override = default;

    virtual void startListening() = 0;
    virtual void stopListening() = 0;
    virtual brio::async::Notification devicesChanged() const = 0;
};
} // namespace mg::mg3audio
