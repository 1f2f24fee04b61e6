#pragma once

#include <portaudio.h>

//! The sound card's own mixer for the devices of an open PortAudio stream
/*!
 ALSA devices are served through the ALSA simple-mixer interface, OSS devices through the OSS
 mixer device files. A handle does not follow device changes: its owner closes it and opens
 another. A handle has no lock; one handle is used from one thread at a time.

 Every call accepts a null handle or a pointer that is not an open mixer and then answers the
 neutral result (0, 0.0, a null name, -1 for the current source) or does nothing. Volumes run
 from 0.0 to 1.0. Returned names belong to the mixer and live until it is closed.
 */
struct HwMixer;

//! Null when the stream or both devices are missing, the host is neither ALSA nor OSS, or opening fails
HwMixer* OpenMixer(PaStream* stream, int recordDevice, int playbackDevice, int mixerIndex);
void CloseMixer(HwMixer* mixer);

int GetNumMixers(HwMixer* mixer);
const char* GetMixerName(HwMixer* mixer, int i);

float GetMasterVolume(HwMixer* mixer);
void SetMasterVolume(HwMixer* mixer, float volume);

int SupportsPCMOutputVolume(HwMixer* mixer);
float GetPCMOutputVolume(HwMixer* mixer);
void SetPCMOutputVolume(HwMixer* mixer, float volume);

int GetNumOutputVolumes(HwMixer* mixer);
const char* GetOutputVolumeName(HwMixer* mixer, int i);
float GetOutputVolume(HwMixer* mixer, int i);
void SetOutputVolume(HwMixer* mixer, int i, float volume);

int GetNumInputSources(HwMixer* mixer);
const char* GetInputSourceName(HwMixer* mixer, int i);
int GetCurrentInputSource(HwMixer* mixer);
void SetCurrentInputSource(HwMixer* mixer, int i);
float GetInputVolume(HwMixer* mixer);
void SetInputVolume(HwMixer* mixer, float volume);
