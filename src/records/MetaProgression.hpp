#pragma once
// Fragments and the unlocks bought with them, stored under zelmor_meta.
#include <string>
#include <string_view>
#include <vector>

namespace records {

struct MetaState {
  int fragments = 0;
  int lifetime = 0;
  std::vector<std::string> unlocked;
};

struct MetaProgression {
  static constexpr std::string_view KEY = "zelmor_meta";

  static MetaState load();
  static int fragments();
  static int awardFragments(int amount);
  static bool isUnlocked(std::string_view unlockId);
  // Its price in fragments; 0 for an id that is open from the start.
  static int costOf(std::string_view unlockId);
  // True when the id is open now (bought at this call, or before).
  static bool tryUnlock(std::string_view unlockId);
};

}  // namespace records
