#pragma once
// The fixed balance of the two players at their outputs, after the player's own volume
// settings. The music is full-range and mastered loud while an effect is a short, thin note, so
// at equal settings the shots would sit far under the floor track: the music's output is
// lowered and the effects' raised, leaving headroom for a boss cue over a full mix.
namespace audio {

inline constexpr double EFFECTS_MIX_GAIN = 2.8;
inline constexpr double MUSIC_MIX_GAIN = 0.42;

}  // namespace audio
