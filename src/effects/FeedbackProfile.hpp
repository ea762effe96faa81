#pragma once
// Size and colour of the bursts for on-beat hits and deaths, and how each damage source's hits
// show.
#include <cstdint>
#include <string>

#include "core/DamageSource.hpp"

namespace effects {

enum class FeedbackEvent : std::uint8_t { Hit, Death };

struct FeedbackRequest {
  FeedbackEvent event = FeedbackEvent::Hit;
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

// The glyph an impact draws.
enum class ImpactMark : std::uint8_t { Ring, Cross, Slash, Star8, Star10, Hexagon, Flame };

// How one damage source's hits show: the impact glyph, and the colour of the glyph and of the
// damage number.
struct SourceFeedback {
  core::DamageSource source;
  ImpactMark mark;
  const char* color;
};

const SourceFeedback& sourceFeedback(core::DamageSource source);

}  // namespace effects
