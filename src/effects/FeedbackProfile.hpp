#pragma once
// Size and colour of the bursts for on-beat hits and deaths, and the colour of each damage
// source's hit marks.
#include <string>
#include <string_view>

namespace effects {

struct FeedbackRequest {
  std::string_view type;  // "hit" or "death"
  bool onBeat = false;
  bool isElite = false;
  bool isBoss = false;
};

struct FeedbackProfile {
  std::string color;  // empty where the case has no colour of its own
  int burstCount = 0;
  double burstSpeed = 0;
};

FeedbackProfile getFeedbackProfile(const FeedbackRequest& request);

// Colour of the impact glyphs and damage numbers of a damage source.
const char* impactColor(std::string_view source);

}  // namespace effects
