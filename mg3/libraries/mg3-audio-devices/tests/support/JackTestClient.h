#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <jack/jack.h>

namespace testsupport {

class JackServer;

//! A libjack client beside the engine on a test server: it hears what the engine plays and feeds
//! what the engine records
/*!
 Its process callback only copies between its ports and buffers sized at construction: it never
 allocates, locks or blocks, so it cannot be the cause of a dropout it observes. Heard samples are
 read from the test thread while the callback runs.
 */
class JackTestClient
{
public:
    JackTestClient(const JackServer& server, int channels, size_t captureFrames);
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool Ok() const { return mClient != nullptr && mActive; }

    //! Connects the output ports of another client ("PortAudio") to this client's inputs, in order
    bool HearFrom(const std::string& client);
    //! Connects this client's outputs to another client's input ports, in order, and starts
    //! playing the signal into them
    bool FeedTo(const std::string& client);

    //! The samples each output plays once, then silence; set before FeedTo
    void SetSignal(std::vector<float> signal);

    //! Frames heard so far
    size_t HeardFrames() const { return mHeard.load(std::memory_order_acquire); }
    //! A copy of one input's heard samples
    std::vector<float> Heard(int channel) const;
    //! The server's frame time of the first heard sample that is not zero, or -1
    long long FirstSoundFrameTime() const { return mFirstSoundTime.load(std::memory_order_acquire); }

private:
    static int Process(jack_nframes_t frames, void* self);

    jack_client_t* mClient {};
    bool mActive { false };
    std::vector<jack_port_t*> mInputs;
    std::vector<jack_port_t*> mOutputs;
    std::vector<std::vector<float>> mCaptured;
    std::vector<float> mSignal;
    size_t mFed { 0 };
    // The callback touches the signal only once this is set, after which it is never changed.
    std::atomic<bool> mFeeding { false };
    std::atomic<size_t> mHeard { 0 };
    std::atomic<long long> mFirstSoundTime { -1 };
};

} // namespace testsupport
