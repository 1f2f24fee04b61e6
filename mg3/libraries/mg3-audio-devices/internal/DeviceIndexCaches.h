#pragma once

// What the device code remembers by PortAudio device index, emptied when a rescan renumbers devices.
void ForgetRateCaches();
void ForgetLastSeenDevices();
