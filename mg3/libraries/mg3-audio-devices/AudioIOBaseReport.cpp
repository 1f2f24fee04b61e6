#include <wx/log.h>
#include <wx/strconv.h>

#include "AudioIOBase.h"
#include "AudioIOSettings.h"
#include "HwMixer.h"
#include "PortAudioSeam.h"
#include "TranslatableString.h"

namespace {

const wxString separator = wxT("==============================\n");

TranslatableString Text(const char* text)
{
    return TranslatableString { "audio-devices", text };
}

wxString FromPortAudio(const char* text)
{
    return text ? wxString(text, wxConvWhateverWorks) : wxString {};
}

void WriteRates(wxString& report, const std::vector<long>& rates)
{
    for (long rate : rates)
        report << wxT("    ") << rate << wxT("\n");
}

PaStreamParameters OneChannel(int device, double latency)
{
    PaStreamParameters parameters {};
    parameters.device = device;
    parameters.channelCount = 1;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = latency;
    return parameters;
}

} // namespace

wxString AudioIOBase::GetDeviceInfo()
{
    wxString report;
    if (auto audioIO = Get(); audioIO && audioIO->IsStreamActive())
        return Text("Stream is active … unable to gather information.\n").TranslatedWxString();

    auto& pa = PortAudio();
    int recDeviceNum = pa.GetDefaultInputDevice();
    int playDeviceNum = pa.GetDefaultOutputDevice();
    const int count = pa.GetDeviceCount();
    wxLogDebug(wxT("Portaudio reports %d audio devices"), count);

    report << separator;
    report << Text("Default recording device number: %1\n").AddIntArg(recDeviceNum).TranslatedWxString();
    report << Text("Default playback device number: %1\n").AddIntArg(playDeviceNum).TranslatedWxString();

    const wxString recDevice = AudioIORecordingDevice.Read();
    const wxString playDevice = AudioIOPlaybackDevice.Read();

    if (count <= 0) {
        report << Text("No devices found\n").TranslatedWxString();
        return report;
    }

    for (int j = 0; j < count; ++j) {
        report << separator;
        const PaDeviceInfo* info = pa.GetDeviceInfo(j);
        if (!info) {
            report << Text("Device info unavailable for: %1\n").AddIntArg(j).TranslatedWxString();
            continue;
        }
        const wxString name = FromPortAudio(info->name);
        const PaHostApiInfo* host = pa.GetHostApiInfo(info->hostApi);
        report << Text("Device ID: %1\n").AddIntArg(j).TranslatedWxString();
        report << Text("Device name: %1\n").AddWxStringArg(name).TranslatedWxString();
        report << Text("Host name: %1\n")
                      .AddWxStringArg(host ? FromPortAudio(host->name) : wxString {})
                      .TranslatedWxString();
        report << Text("Recording channels: %1\n").AddIntArg(info->maxInputChannels).TranslatedWxString();
        report << Text("Playback channels: %1\n").AddIntArg(info->maxOutputChannels).TranslatedWxString();
        report << Text("Low Recording Latency: %1\n").AddDoubleArg(info->defaultLowInputLatency).TranslatedWxString();
        report << Text("Low Playback Latency: %1\n").AddDoubleArg(info->defaultLowOutputLatency).TranslatedWxString();
        report << Text("High Recording Latency: %1\n").AddDoubleArg(info->defaultHighInputLatency).TranslatedWxString();
        report << Text("High Playback Latency: %1\n").AddDoubleArg(info->defaultHighOutputLatency).TranslatedWxString();

        if (info->maxOutputChannels != 0) {
            report << Text("Supported Playback Rates:\n").TranslatedWxString();
            WriteRates(report, GetSupportedPlaybackRates(j));
        }
        if (info->maxInputChannels != 0) {
            report << Text("Supported Capture Rates:\n").TranslatedWxString();
            WriteRates(report, GetSupportedCaptureRates(j));
        }

        // Only bare device names compare, so a configured name with a source or a repeat suffix
        // leaves the defaults in place.
        if (name == playDevice && info->maxOutputChannels > 0)
            playDeviceNum = j;
        if (name == recDevice && info->maxInputChannels > 0)
            recDeviceNum = j;
        if (recDeviceNum < 0 && info->maxInputChannels > 0)
            recDeviceNum = j;
        if (playDeviceNum < 0 && info->maxOutputChannels > 0)
            playDeviceNum = j;
    }

    report << separator;
    if (recDeviceNum < 0)
        report << Text("No recording device found for “%1”.\n").AddWxStringArg(recDevice).TranslatedWxString();
    else
        report << Text("Selected recording device: %1 - %2\n")
                      .AddIntArg(recDeviceNum)
                      .AddWxStringArg(recDevice)
                      .TranslatedWxString();
    if (playDeviceNum < 0)
        report << Text("No playback device found for “%1”.\n").AddWxStringArg(playDevice).TranslatedWxString();
    else
        report << Text("Selected playback device: %1 - %2\n")
                      .AddIntArg(playDeviceNum)
                      .AddWxStringArg(playDevice)
                      .TranslatedWxString();

    if (playDeviceNum < 0 || recDeviceNum < 0) {
        report << Text("Cannot check mutual sample rates without both devices.\n").TranslatedWxString();
        return report;
    }

    const auto rates = GetSupportedSampleRates(playDeviceNum, recDeviceNum);
    report << Text("Supported Rates:\n").TranslatedWxString();
    WriteRates(report, rates);
    if (rates.empty())
        return report;

    const PaDeviceInfo* playInfo = pa.GetDeviceInfo(playDeviceNum);
    const PaDeviceInfo* recInfo = pa.GetDeviceInfo(recDeviceNum);
    const PaStreamParameters playback
        = OneChannel(playDeviceNum, playInfo ? playInfo->defaultLowOutputLatency : AudioIOFallbackLatencySeconds());
    const PaStreamParameters capture
        = OneChannel(recDeviceNum, recInfo ? recInfo->defaultLowInputLatency : AudioIOFallbackLatencySeconds());
    const double highestRate = static_cast<double>(rates.back());

    PaStream* stream = nullptr;
    PaError error = pa.OpenStream(&stream, &capture, &playback, highestRate, paFramesPerBufferUnspecified,
        paClipOff | paDitherOff, nullptr, nullptr);
    if (error != paNoError) {
        stream = nullptr;
        error = pa.OpenStream(&stream, &capture, nullptr, highestRate, paFramesPerBufferUnspecified,
            paClipOff | paDitherOff, nullptr, nullptr);
    }
    if (error != paNoError) {
        report << Text("Received %1 while opening devices\n").AddIntArg(error).TranslatedWxString();
        return report;
    }

    HwMixer* mixer = OpenMixer(stream, recDeviceNum, playDeviceNum, 0);
    if (!mixer) {
        report << Text("Unable to open the hardware mixer\n").TranslatedWxString();
        pa.CloseStream(stream);
        return report;
    }

    report << separator << Text("Available mixers:\n").TranslatedWxString();
    for (int i = 0, n = GetNumMixers(mixer); i < n; ++i)
        report << Text("%1 - %2\n")
                      .AddIntArg(i)
                      .AddWxStringArg(FromPortAudio(GetMixerName(mixer, i)))
                      .TranslatedWxString();
    report << separator << Text("Available recording sources:\n").TranslatedWxString();
    for (int i = 0, n = GetNumInputSources(mixer); i < n; ++i)
        report << Text("%1 - %2\n")
                      .AddIntArg(i)
                      .AddWxStringArg(FromPortAudio(GetInputSourceName(mixer, i)))
                      .TranslatedWxString();
    report << separator << Text("Available playback volumes:\n").TranslatedWxString();
    for (int i = 0, n = GetNumOutputVolumes(mixer); i < n; ++i)
        report << Text("%1 - %2\n")
                      .AddIntArg(i)
                      .AddWxStringArg(FromPortAudio(GetOutputVolumeName(mixer, i)))
                      .TranslatedWxString();

    const float remembered = GetInputVolume(mixer);
    SetInputVolume(mixer, 0.0f);
    const float atZero = GetInputVolume(mixer);
    SetInputVolume(mixer, 0.2f);
    const bool emulated = GetInputVolume(mixer) < 0.1f || GetInputVolume(mixer) > 0.3f || atZero > 0.1f;
    SetInputVolume(mixer, remembered);
    pa.CloseStream(stream);

    report << separator;
    report << (emulated ? Text("Recording volume is emulated\n") : Text("Recording volume is native\n"))
                  .TranslatedWxString();
    CloseMixer(mixer);
    return report;
}

std::vector<AudioIODiagnostics> AudioIOBase::GetAllDeviceInfo()
{
    std::vector<AudioIODiagnostics> result;
    result.push_back({ wxT("audiodev.txt"), GetDeviceInfo(), wxT("Audio Device Info") });
    if (auto audioIO = Get())
        for (const auto& extension : audioIO->mAudioIOExt)
            if (extension)
                result.push_back(extension->Dump());
    return result;
}
