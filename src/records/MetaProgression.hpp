#pragma once
// The fragments that runs earn and the unlocks bought with them, kept across runs.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/Leaderboard.hpp"

namespace records {

inline constexpr std::string_view META_KEY = "zelmor_meta";
inline constexpr int FRAGMENTS_PER_BOSS = 5;

// The counters are whole numbers up to MAX_EXACT_COUNT, never negative: adding holds them there.
struct MetaState {
  std::int64_t fragments = 0;
  std::int64_t lifetime = 0;          // every fragment ever earned; spending never lowers it
  std::vector<std::string> unlocked;  // in the order of purchase
};

struct UnlockCost {
  std::string_view id;
  int cost;
};

// What must be bought; every other id is open from the start.
inline constexpr std::array<UnlockCost, 6> UNLOCK_COSTS{{
    {"class:blade", 25},
    {"class:gunner", 45},
    {"class:engineer", 65},
    {"class:tank", 85},
    {"power:magnet", 40},
    {"power:allyElite", 80},
}};

class MetaProgression {
 public:
  // The fragments and unlocks kept in that storage. allClassesOpen, when given, opens every
  // class while it answers true: the game object hands in its developer mode, so that the
  // records need not know the game frame.
  explicit MetaProgression(platform::Storage& storage, std::function<bool()> allClassesOpen = {})
      : storage_(storage), allClassesOpen_(std::move(allClassesOpen)) {}

  MetaState state() const;
  std::int64_t fragments() const;
  // bossKills x 5, added to fragments and lifetime; written even when 0.
  int earnFromRun(const RunEntry& entry);
  int awardFragments(int amount);
  bool isUnlocked(std::string_view unlockId) const;
  static int costOf(std::string_view unlockId);
  // True when the id is unlocked now (bought here, or open already).
  bool tryUnlock(std::string_view unlockId);

 private:
  const MetaState& stored() const;
  bool write(const MetaState& state);

  platform::Storage& storage_;
  std::function<bool()> allClassesOpen_;
  mutable LastRead<MetaState> read_;
};

}  // namespace records
