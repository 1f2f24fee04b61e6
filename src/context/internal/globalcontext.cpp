#include "context/internal/globalcontext.h"

using namespace mg::context;

GlobalContext::GlobalContext(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
    , m_playbackState(std::make_shared<PlaybackState>())
{ }

void GlobalContext::setCurrentProject(const project::IMarigoldProjectPtr& project)
{
    if (project.get() == m_currentProject.get()) {
        return;
    }
    m_currentProject = project;
    m_currentProjectChanged.send();
}

mg::project::IMarigoldProjectPtr GlobalContext::currentProject() const
{
    return m_currentProject;
}

brio::async::Notification GlobalContext::currentProjectChanged() const
{
    return m_currentProjectChanged;
}

mg::trackedit::ITrackeditProjectPtr GlobalContext::currentTrackeditProject() const
{
    return m_currentProject ? m_currentProject->trackeditProject() : nullptr;
}

brio::async::Notification GlobalContext::currentTrackeditProjectChanged() const
{
    return m_currentProjectChanged;
}

void GlobalContext::setPlayer(const playback::IPlayerPtr& player)
{
    m_playbackState->setPlayer(player);
}

IPlaybackStatePtr GlobalContext::playbackState() const
{
    return m_playbackState;
}

bool GlobalContext::isRecording() const
{
    const auto& controller = m_recordController();
    return controller && controller->isRecording();
}

brio::async::Notification GlobalContext::isRecordingChanged() const
{
    const auto& controller = m_recordController();
    return controller ? controller->isRecordingChanged() : m_noRecordingChanges;
}
