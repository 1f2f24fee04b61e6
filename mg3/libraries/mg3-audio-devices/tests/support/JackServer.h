#pragma once

#include <string>

#include <sys/types.h>

namespace testsupport {

//! A private JACK server with the dummy driver, for one test
/*!
 Runs "jackd --no-realtime -n NAME -d dummy -r RATE -p 256 -C 8 -P 2" as a child under a name no
 other test uses, and waits until it accepts clients. Construction also points
 JACK_DEFAULT_SERVER at it and sets JACK_NO_START_SERVER=1, so create it before PortAudio starts.
 Destruction stops the server (SIGTERM, SIGKILL after 5 s) and removes its files in /dev/shm;
 the shared "jack-shm-registry" stays.
 */
class JackServer
{
public:
    static constexpr int defaultRate = 48000;
    static constexpr int period = 256;
    static constexpr int captureChannels = 8;
    static constexpr int playbackChannels = 2;

    explicit JackServer(int rate = defaultRate);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& Name() const { return mName; }
    int Rate() const { return mRate; }
    //! Makes PortAudio started or restarted afterwards connect to this server
    void MakeDefault() const;
    //! Whether the server came up and accepts clients
    bool Ready() const { return mReady; }
    //! Ends the server at once, as a crash would (SIGKILL), and waits for it. PortAudio's JACK host
    //! asserts when it is terminated after its server died: end PortAudio by ending the process.
    void Kill();
    //! Ends the server at once the way a stopped server ends (SIGTERM, SIGKILL after 5 s) and
    //! removes its files: unlike Kill, this leaves no slot taken in JACK's shared server registry,
    //! which holds only a few servers
    void Shutdown();

private:
    void Stop();
    void RemoveShmFiles() const;

    std::string mName;
    int mRate;
    pid_t mPid { -1 };
    bool mReady { false };
};

//! PortAudio initialised through the engine's seam for the life of the object
class PortAudioSession
{
public:
    PortAudioSession();
    ~PortAudioSession();
    PortAudioSession(const PortAudioSession&) = delete;
    PortAudioSession& operator=(const PortAudioSession&) = delete;

    bool Ok() const { return mOk; }

private:
    bool mOk { false };
};

//! The index of PortAudio's JACK host, or -1
int JackHostIndex();
//! The name PortAudio gives the JACK host
const char* JackHostName();

} // namespace testsupport
