#pragma once

#include "Prefs.h"

// The audio I/O engine's preferences. Paths are the engine's ("/AudioIO/..."); the store drops the
// leading slash. Values written by the application's audio setup are read here at each use.

extern BoolSetting AudioIOSoundActivatedRecord;
extern StringSetting AudioIOHost;
extern BoolSetting AudioIOAutomaticLatencyCompensation;
extern DoubleSetting AudioIOLatencyCompensation;
extern DoubleSetting AudioIOLatencyDuration;
extern StringSetting AudioIOPlaybackDevice;
//! Declared for the settings file's sake; nothing reads or writes it
extern StringSetting AudioIOPlaybackSource;
extern DoubleSetting AudioIOPlaybackVolume;
extern IntSetting AudioIORecordChannels;
extern StringSetting AudioIORecordingDevice;
extern StringSetting AudioIORecordingSource;
//! Negative: no input source is selected
extern IntSetting AudioIORecordingSourceIndex;

//! "/AudioIO/LatencyDuration" in seconds, for a suggested latency
/*!
 The stored value comes from a file a user can edit: a value that is not a finite number of
 milliseconds between 0 and 10 s is taken as the declared default.
 */
double AudioIOLatencySeconds();

//! The latency used for a device PortAudio knows nothing of: the declared compensation, in seconds
double AudioIOFallbackLatencySeconds();

//! Channels the capture-rate test asks for: the stored count, else 1; at least 1
int AudioIOCaptureTestChannels();
