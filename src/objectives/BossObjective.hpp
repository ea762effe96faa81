#pragma once
// Every third floor: after a wait a boss enters the arena, and killing it wins the floor.
#include <memory>

#include "enemies/bosses/Boss.hpp"
#include "objectives/FloorObjective.hpp"

namespace objectives {

class BossObjective final : public FloorObjective {
 public:
  static constexpr double ARRIVAL_DELAY = 80;

  BossObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "boss"; }
  void update(double dt) override;
  void draw(platform::Canvas2D&) override {}
  ObjectiveStatus hudStatus() override;
  std::optional<core::BossType> bossType() const override;
  void describe(SceneWriter& out) const override;

  // The boss's hit points as its bar shows them (all its bodies together).
  double bossHp() const;

  double delay = ARRIVAL_DELAY;  // world seconds before the arrival
  // Kept past its removal from the enemy list: the floor's relic offer reads its type.
  std::shared_ptr<enemies::Boss> boss;
};

}  // namespace objectives
