#pragma once

#include <string>

namespace loom {
// The translated name of a MIDI pitch (0 to 127), e.g. "C♯4"; empty for any other pitch.
std::string pitchToString(int pitch, bool addOctave, bool useFlats);
} // namespace loom
