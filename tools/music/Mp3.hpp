#pragma once
// MPEG-1 Layer III encoding through libmp3lame: constant bit rate, an ID3v2 tag in front and
// the encoder's Info frame (frame count, delay and padding) as the first audio frame.
#include <string>
#include <vector>

#include "Render.hpp"

namespace musicgen {

struct Mp3Tags {
  std::string title;
  std::string artist = "KESTRALUME";
  std::string album = "KESTRALUME";
  std::string genre = "Electronic";
  int track = 0;
  double bpm = 0;
};

constexpr int BITRATE = 192;

std::vector<unsigned char> encodeMp3(const Pcm& pcm, const Mp3Tags& tags);

}  // namespace musicgen
