#pragma once

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "context/iglobalcontext.h"
#include "context/internal/playbackstate.h"
#include "record/irecordcontroller.h"

namespace mg::context {
class GlobalContext : public IGlobalContext, public brio::modularity::Contextable
{
public:
    explicit GlobalContext(const brio::modularity::ContextPtr& ctx);

    void setCurrentProject(const project::IMarigoldProjectPtr& project) override;
    project::IMarigoldProjectPtr currentProject() const override;
    brio::async::Notification currentProjectChanged() const override;

    trackedit::ITrackeditProjectPtr currentTrackeditProject() const override;
    brio::async::Notification currentTrackeditProjectChanged() const override;

    void setPlayer(const playback::IPlayerPtr& player) override;
    IPlaybackStatePtr playbackState() const override;

    bool isRecording() const override;
    brio::async::Notification isRecordingChanged() const override;

private:
    brio::modularity::ContextInject<record::IRecordController> m_recordController { this };
    project::IMarigoldProjectPtr m_currentProject;
    brio::async::Notification m_currentProjectChanged;
    std::shared_ptr<PlaybackState> m_playbackState;
    // Handed out while the window has no record controller; nothing is ever sent on it.
    brio::async::Notification m_noRecordingChanges;
};
} // namespace mg::context
