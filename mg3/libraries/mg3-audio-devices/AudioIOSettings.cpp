#include "AudioIOSettings.h"

#include <cmath>

// Built in this order during start-up: the sound-activation switch first, then the device settings.
BoolSetting AudioIOSoundActivatedRecord { L"/AudioIO/SoundActivatedRecord", false };
StringSetting AudioIOHost { L"/AudioIO/Host", wxString {} };
BoolSetting AudioIOAutomaticLatencyCompensation { L"/AudioIO/AutomaticLatencyCompensation", true };
DoubleSetting AudioIOLatencyCompensation { L"/AudioIO/LatencyCompensation", -130.0 };
DoubleSetting AudioIOLatencyDuration { L"/AudioIO/LatencyDuration", 100.0 };
StringSetting AudioIOPlaybackDevice { L"/AudioIO/PlaybackDevice", wxString {} };
StringSetting AudioIOPlaybackSource { L"/AudioIO/PlaybackSource", wxString {} };
DoubleSetting AudioIOPlaybackVolume { L"/AudioIO/PlaybackVolume", 1.0 };
IntSetting AudioIORecordChannels { L"/AudioIO/RecordChannels", 2 };
StringSetting AudioIORecordingDevice { L"/AudioIO/RecordingDevice", wxString {} };
StringSetting AudioIORecordingSource { L"/AudioIO/RecordingSource", wxString {} };
IntSetting AudioIORecordingSourceIndex { L"/AudioIO/RecordingSourceIndex", -1 };

double AudioIOLatencySeconds()
{
    const double milliseconds = AudioIOLatencyDuration.Read();
    // PortAudio sizes the device buffers from this; a huge, negative or NaN value would ask for
    // buffers no device has.
    if (!std::isfinite(milliseconds) || milliseconds <= 0.0 || milliseconds > 10000.0)
        return AudioIOLatencyDuration.GetDefault() / 1000.0;
    return milliseconds / 1000.0;
}

double AudioIOFallbackLatencySeconds()
{
    return AudioIOLatencyCompensation.GetDefault() / 1000.0;
}

int AudioIOCaptureTestChannels()
{
    int channels = 1;
    if (!AudioIORecordChannels.Read(&channels))
        channels = 1;
    return channels < 1 ? 1 : channels;
}
