#pragma once
// Every third floor: after a wait a boss enters the arena, and killing it wins the floor.
#include <memory>

#include "enemies/bosses/Boss.hpp"
#include "objectives/FloorObjective.hpp"

namespace objectives {

class BossObjective final : public FloorObjective {
 public:
  static constexpr double ARRIVAL_DELAY = 80;
  static constexpr double MIN_SPAWN_DISTANCE = 340;

  BossObjective(frame::GameManager& game, int floor);

  std::string_view kindId() const override { return "boss"; }
  void update(double dt) override;
  void draw(platform::Canvas2D&) override {}
  ui::ObjectiveStatus hudStatus() override;

  // The boss's hit points as its bar shows them (all its bodies together).
  double bossHp() const;

  double delay = ARRIVAL_DELAY;  // world seconds before the arrival
  // Kept past its removal from the enemy list: the floor's relic offer reads its type.
  std::shared_ptr<enemies::Boss> boss;

 private:
  void arrive();
};

}  // namespace objectives
