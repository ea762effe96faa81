#pragma once
// What a floor's strategies report for the HUD: the objective's status each running frame and
// the floor rule's card. The interface shows these; it never builds them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace objectives {

// One letter of the hidden-word objective.
struct ObjectiveLetter {
  std::string ch;
  bool collected = false;
};

// How the HUD lays the status out: a title, a detail and a bar, or the hidden word's letters.
enum class StatusType : std::uint8_t { Plain, Word };

// What the floor objective reports to the HUD each running frame.
struct ObjectiveStatus {
  std::string title;
  std::string detail;
  std::optional<double> progress;  // shown clamped to 0..1; none reads as 0
  bool danger = false;
  StatusType type = StatusType::Plain;
  std::vector<ObjectiveLetter> letters;
  std::optional<double> countdown;  // the ascension gate's seconds left
};

// The floor's rule as the HUD shows it.
struct FloorRuleStatus {
  std::string iconId;
  std::string icon;
  std::string name;
  std::string desc;
};

}  // namespace objectives
