#pragma once

class TranslatableString;

enum class PitchNameStyle : int {
    sharps = 0,
    flats = 1,
    both = 2,
};

// Twelve-tone equal temperament with A4 = 440 Hz = MIDI note 69; notes may be fractional

double FrequencyToMidiNote(double frequency);
double MidiNoteToFrequency(double note);

//! Pitch class 0 (C) to 11 (B) of the nearest semitone
unsigned int PitchIndex(double note);
//! Octave of the nearest semitone; middle C (note 60) is in octave 4
int PitchOctave(double note);

double PitchToMidiNote(unsigned int index, int octave);
double PitchToFrequency(unsigned int index, int octave);

//! The note name without octave, such as "C♯" or "C♯/D♭"; empty for an unknown style
TranslatableString PitchName(double note, PitchNameStyle style);
//! The note name with octave, such as "A4" or "B♭-1"
TranslatableString PitchNameAbsolute(double note, PitchNameStyle style);
