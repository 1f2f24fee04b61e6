#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

namespace mg::trackedit {
// One per window: keyboard navigation among the tracks of the track view.
class ITrackNavigationController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(ITrackNavigationController)

public:
    virtual ~ITrackNavigationController() = default;

    // True while the track view's keyboard focus sits on a track's own controls rather than on
    // the timeline: the project counts as opened, not focused.
    virtual bool isFocusOnTrackControls() const = 0;
    virtual void setFocusOnTrackControls(bool onControls) = 0;
    virtual brio::async::Notification focusOnTrackControlsChanged() const = 0;
};
} // namespace mg::trackedit
