#pragma once

//! What the engine tells its client about a stream. Called on the main thread, except
//! OnNewRecordedBlocks (audio thread) and OnSoundActivationLevel (device callback thread), which
//! must return at once.
class AudioIOListener
{
public:
    virtual ~AudioIOListener();

    //! The rate of the started stream; 0 at stop
    virtual void OnStreamRate(int rate) = 0;
    virtual void OnCaptureStarting() = 0;
    virtual void OnCaptureStopped() = 0;
    virtual void OnNewRecordedBlocks() = 0;
    virtual void OnCaptureCommit() = 0;
    virtual void OnSoundActivationLevel() = 0;
};
