#pragma once
// The building blocks the song files share, and each file's songs.
//
// Arrangement notes that hold for every song: the kick is the only hard attack inside the
// attack band the game listens to (up to 10.5 kHz) away from the beats (the grooves' tuned
// drums strike on a beat or just after one), so hats and cymbals live above it, and lines
// between the beats are sung legato (one unbroken note changing pitch) or enter softly.
#include <cstdint>
#include <string>
#include <vector>

#include "Patches.hpp"
#include "Song.hpp"

namespace musicgen {

DrumPart hat(const std::string& pattern, const std::string& on, float gain, float decay, float pan = 0.0f);
DrumPart shaker(const std::string& pattern, const std::string& on, float gain, float pan = 0.0f);
DrumPart clap(const std::string& pattern, const std::string& on, float gain, float reverb = 0.25f);
DrumPart tom(const std::string& pattern, const std::string& on, float hz, float gain, float decay = 0.3f);
DrumPart ride(const std::string& pattern, const std::string& on, float gain);

RiffPart bassRiff(const SynthSpec& synth, const std::string& pattern, const std::string& on, int base);
RiffPart musicRiff(const SynthSpec& synth, const std::string& pattern, const std::string& on, int base, float reverb,
                   float delay, float pan = 0.0f);
PadPart pad(const SynthSpec& synth, const std::string& on, int center, int voices = 4, float reverb = 0.35f);
ArpPart legatoArp(const SynthSpec& synth, const std::string& pattern, const std::string& on, int center);
MelodyPart melody(const SynthSpec& synth, const std::string& rhythm, const std::string& on, int center, uint64_t seed,
                  int contour = -1);

// A stepped sequence voice that sounds as one note: the filter accents each step instead of
// a new attack.
SynthSpec sequenceVoice(float cutoff, float accent);
SynthSpec softLead();

// Each file's songs, in catalogue order.
std::vector<Song> menuSongs();    // SongsMenu.cpp
std::vector<Song> sectorSongs();  // SongsSectors.cpp
std::vector<Song> bossSongs();    // SongsBosses.cpp

}  // namespace musicgen
