#pragma once

#include <memory>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "context/iplaybackstate.h"
#include "playback/iplayer.h"
#include "project/imarigoldproject.h"
#include "trackedit/itrackeditproject.h"

namespace mg::context {
// One per window: the project the window shows, its playback view and whether it records.
// Main thread. The current project is kept alive while it is current.
class IGlobalContext : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(mg::context::IGlobalContext)

public:
    virtual ~IGlobalContext() = default;

    // Setting the current project again changes nothing and notifies nothing.
    virtual void setCurrentProject(const project::IMarigoldProjectPtr& project) = 0;
    virtual project::IMarigoldProjectPtr currentProject() const = 0;
    virtual brio::async::Notification currentProjectChanged() const = 0;

    // Asked from the current project at every call.
    virtual trackedit::ITrackeditProjectPtr currentTrackeditProject() const = 0;
    // The same notification as currentProjectChanged.
    virtual brio::async::Notification currentTrackeditProjectChanged() const = 0;

    virtual void setPlayer(const playback::IPlayerPtr& player) = 0;
    virtual IPlaybackStatePtr playbackState() const = 0;

    // False, and a notification that never fires, in a window without a record controller.
    virtual bool isRecording() const = 0;
    virtual brio::async::Notification isRecordingChanged() const = 0;
};

using IGlobalContextPtr = std::shared_ptr<IGlobalContext>;
} // namespace mg::context
