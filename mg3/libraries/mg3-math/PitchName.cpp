#include "PitchName.h"

#include "TranslatableString.h"

#include <wx/debug.h>

#include <array>
#include <cmath>

namespace {
using NameTable = std::array<TranslatableString, 12>;

TranslatableString Name(const char* text)
{
    return TranslatableString { "math", text };
}

// Built on first use; function-local statics are safe when several threads ask at once
const NameTable& SharpNames()
{
    static const NameTable names { Name("C"), Name("C♯"), Name("D"), Name("D♯"), Name("E"), Name("F"), Name("F♯"),
        Name("G"), Name("G♯"), Name("A"), Name("A♯"), Name("B") };
    return names;
}

const NameTable& FlatNames()
{
    static const NameTable names { Name("C"), Name("D♭"), Name("D"), Name("E♭"), Name("E"), Name("F"), Name("G♭"),
        Name("G"), Name("A♭"), Name("A"), Name("B♭"), Name("B") };
    return names;
}

const NameTable& BothNames()
{
    static const NameTable names { Name("C"), Name("C♯/D♭"), Name("D"), Name("D♯/E♭"), Name("E"), Name("F"),
        Name("F♯/G♭"), Name("G"), Name("G♯/A♭"), Name("A"), Name("A♯/B♭"), Name("B") };
    return names;
}

// Nearest semitone, halves away from zero
long long NearestNote(double note)
{
    return static_cast<long long>(note + (note < 0 ? -0.5 : 0.5));
}
} // namespace

double FrequencyToMidiNote(double frequency)
{
    return 69.0 + 12.0 * std::log(frequency / 440.0) / std::log(2.0);
}

double MidiNoteToFrequency(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

unsigned int PitchIndex(double note)
{
    auto index = NearestNote(note) % 12;
    if (index < 0)
        index += 12;
    return static_cast<unsigned int>(index);
}

int PitchOctave(double note)
{
    // Truncation toward zero puts every note from -11.5 to 11.5 in octave -1
    return static_cast<int>((note + (note < 0 ? -0.5 : 0.5)) / 12.0) - 1;
}

double PitchToMidiNote(unsigned int index, int octave)
{
    return static_cast<double>(index) + (octave + 1) * 12.0;
}

double PitchToFrequency(unsigned int index, int octave)
{
    return MidiNoteToFrequency(PitchToMidiNote(index, octave));
}

TranslatableString PitchName(double note, PitchNameStyle style)
{
    const auto index = PitchIndex(note);
    switch (style) {
    case PitchNameStyle::sharps:
        return SharpNames()[index];
    case PitchNameStyle::flats:
        return FlatNames()[index];
    case PitchNameStyle::both:
        return BothNames()[index];
    default:
        wxASSERT(false);
        return {};
    }
}

TranslatableString PitchNameAbsolute(double note, PitchNameStyle style)
{
    return TranslatableString { nullptr, "%1%2" }
        .AddTranslatableArg(PitchName(note, style))
        .AddIntArg(PitchOctave(note));
}
