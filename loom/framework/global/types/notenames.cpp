#include "notenames.h"

#include "framework/global/types/translation.h"

using namespace loom;

std::string loom::pitchToString(int pitch, bool addOctave, bool useFlats)
{
    static const char* const sharps[12] = { "C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B" };
    static const char* const flats[12] = { "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭", "A", "B♭", "B" };

    if (pitch < 0 || pitch > 127) {
        return std::string();
    }
    const char* const* table = useFlats ? flats : sharps;
    const char* name = table[pitch % 12];
    if (!addOctave) {
        return translateToStdString("global/noteName", name);
    }
    const std::string withOctave = std::string(name) + std::to_string(pitch / 12 - 1);
    return translateToStdString("global/pitchName", withOctave.c_str());
}
