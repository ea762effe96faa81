#pragma once
// The run's upgrades: the three-card offer of a level-up, the pick, the synergies it unlocks
// and the build list the HUD shows. One per run, on the run's context.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BuffEntry.hpp"
#include "core/RunRandom.hpp"
#include "progression/Synergies.hpp"
#include "progression/UpgradeCard.hpp"
#include "progression/UpgradeContext.hpp"
#include "progression/UpgradePool.hpp"

namespace progression {

class UpgradeSystem {
 public:
  static constexpr double RARE_WEIGHT = 0.22;

  explicit UpgradeSystem(std::unique_ptr<UpgradeContext> context) : ctx_(std::move(context)) {}

  // What the rows act on; also what the relics are applied to.
  UpgradeContext& context() { return *ctx_; }
  const UpgradeContext& context() const { return *ctx_; }

  void grantExtractionRareCache() { ++extractionRareCaches; }
  // Up to `count` distinct cards, drawn with `random` (the run's source for a run's offer).
  std::vector<UpgradeCard> rollChoices(int count, const core::RandomSource& random);
  UpgradeCard displayUpgrade(const UpgradeDef& row) const;
  void select(const UpgradeCard& card);
  int stackCount(std::string_view id) const;
  std::vector<core::BuffEntry> buffList() const;

  // ---- tags and synergies ----
  TagCounts tagCounts() const;
  std::vector<TagProgress> displayTags(const UpgradeDef& row) const;
  void updateSynergies();
  // Unlocks it (and announces it) when the condition holds and it is not active yet.
  bool tryUnlockSynergy(const SynergyDef& def, bool condition);
  void applyActiveSynergyEffects();
  bool synergyActive(std::string_view id) const;

  // Picks per id, in the order of each id's first pick.
  std::vector<std::pair<std::string, int>> taken;
  // Unlock order.
  std::vector<std::string> activeSynergies;
  int extractionRareCaches = 0;
  std::optional<std::string> lastPicked;

 private:
  bool eligible(const UpgradeDef& row) const;
  std::unique_ptr<UpgradeContext> ctx_;
};

}  // namespace progression
