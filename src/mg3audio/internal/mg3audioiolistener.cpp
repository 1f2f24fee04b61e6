#include "mg3audio/internal/mg3audioiolistener.h"

using namespace mg::mg3audio;

Mg3AudioIOListener::Mg3AudioIOListener()
{
    // The timer fires on its scheduler's thread; the tick runs on the thread that made the listener.
    m_timer.onTimeout(this, [this]() { onTick(); });
}

Mg3AudioIOListener::~Mg3AudioIOListener()
{
    m_timer.stop();
}

void Mg3AudioIOListener::OnStreamRate(int)
{ }

void Mg3AudioIOListener::OnCaptureStarting()
{
    m_timer.start();
}

void Mg3AudioIOListener::OnCaptureStopped()
{
    m_recordingStopped.send();
    m_timer.stop();
}

void Mg3AudioIOListener::OnNewRecordedBlocks()
{
    m_blocksPending.exchange(true);
}

void Mg3AudioIOListener::OnCaptureCommit()
{
    m_recordingFinished.send();
}

void Mg3AudioIOListener::OnSoundActivationLevel()
{ }

void Mg3AudioIOListener::onTick()
{
    m_tick.send();
    if (m_blocksPending.exchange(false)) {
        m_blocksAdded.send();
    }
}
