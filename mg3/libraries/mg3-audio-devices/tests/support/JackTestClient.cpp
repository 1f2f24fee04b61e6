#include "JackTestClient.h"

#include <algorithm>
#include <cstring>

#include "JackServer.h"

namespace testsupport {

JackTestClient::JackTestClient(const JackServer& server, int channels, size_t captureFrames)
    : mCaptured(static_cast<size_t>(channels), std::vector<float>(captureFrames, 0.0f))
{
    jack_status_t status {};
    mClient = jack_client_open("mgtest-client",
        static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName), &status,
        server.Name().c_str());
    if (!mClient)
        return;
    for (int c = 0; c < channels; ++c) {
        const std::string in = "in_" + std::to_string(c + 1);
        const std::string out = "out_" + std::to_string(c + 1);
        mInputs.push_back(jack_port_register(mClient, in.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        mOutputs.push_back(jack_port_register(mClient, out.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
    }
    jack_set_process_callback(mClient, &JackTestClient::Process, this);
    mActive = jack_activate(mClient) == 0;
}

JackTestClient::~JackTestClient()
{
    if (!mClient)
        return;
    if (mActive)
        jack_deactivate(mClient);
    jack_client_close(mClient);
}

void JackTestClient::SetSignal(std::vector<float> signal)
{
    if (mFeeding.load())
        return;
    mSignal = std::move(signal);
}

namespace {

std::vector<std::string> PortsOf(jack_client_t* client, const std::string& owner, unsigned long flags)
{
    std::vector<std::string> names;
    const std::string pattern = "^" + owner + ":";
    if (const char** ports = jack_get_ports(client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags)) {
        for (auto port = ports; *port; ++port)
            names.push_back(*port);
        jack_free(ports);
    }
    return names;
}

} // namespace

bool JackTestClient::HearFrom(const std::string& client)
{
    const auto sources = PortsOf(mClient, client, JackPortIsOutput);
    if (sources.empty())
        return false;
    for (size_t i = 0; i < sources.size() && i < mInputs.size(); ++i)
        if (jack_connect(mClient, sources[i].c_str(), jack_port_name(mInputs[i])) != 0)
            return false;
    return true;
}

bool JackTestClient::FeedTo(const std::string& client)
{
    const auto targets = PortsOf(mClient, client, JackPortIsInput);
    if (targets.empty())
        return false;
    for (size_t i = 0; i < targets.size() && i < mOutputs.size(); ++i)
        if (jack_connect(mClient, jack_port_name(mOutputs[i]), targets[i].c_str()) != 0)
            return false;
    mFeeding.store(true, std::memory_order_release);
    return true;
}

std::vector<float> JackTestClient::Heard(int channel) const
{
    const size_t frames = HeardFrames();
    const auto& captured = mCaptured.at(static_cast<size_t>(channel));
    return { captured.begin(), captured.begin() + static_cast<std::ptrdiff_t>(frames) };
}

int JackTestClient::Process(jack_nframes_t frames, void* self)
{
    auto& client = *static_cast<JackTestClient*>(self);
    const size_t heard = client.mHeard.load(std::memory_order_relaxed);
    const size_t room = client.mCaptured.empty() ? 0 : client.mCaptured[0].size() - heard;
    const size_t keep = std::min<size_t>(frames, room);
    for (size_t c = 0; c < client.mInputs.size(); ++c) {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(client.mInputs[c], frames));
        std::memcpy(client.mCaptured[c].data() + heard, in, keep * sizeof(float));
        if (client.mFirstSoundTime.load(std::memory_order_relaxed) < 0)
            for (size_t i = 0; i < frames; ++i)
                if (in[i] != 0.0f) {
                    client.mFirstSoundTime.store(
                        static_cast<long long>(jack_last_frame_time(client.mClient)) + static_cast<long long>(i),
                        std::memory_order_release);
                    break;
                }
    }
    client.mHeard.store(heard + keep, std::memory_order_release);

    const bool feeding = client.mFeeding.load(std::memory_order_acquire);
    const size_t left = feeding ? client.mSignal.size() - client.mFed : 0;
    const size_t feed = std::min<size_t>(frames, left);
    for (auto port : client.mOutputs) {
        auto* out = static_cast<float*>(jack_port_get_buffer(port, frames));
        if (feed > 0)
            std::memcpy(out, client.mSignal.data() + client.mFed, feed * sizeof(float));
        std::memset(out + feed, 0, (frames - feed) * sizeof(float));
    }
    client.mFed += feed;
    return 0;
}

} // namespace testsupport
