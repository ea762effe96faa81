#pragma once
// Survive waves of danger zones that are announced around the player, then strike once.
#include <string_view>
#include <vector>

#include "objectives/FloorObjective.hpp"

namespace objectives {

struct HazardState {
  static constexpr std::string_view TELEGRAPH = "telegraph";
  static constexpr std::string_view ACTIVE = "active";
  static constexpr std::string_view DONE = "done";
};

struct HazardZone {
  double x = 0;
  double y = 0;
  double radius = 0;
  std::string_view state = HazardState::TELEGRAPH;
  double timer = 0;  // seconds left in the state
  bool hit = false;  // this zone has struck
};

class HazardZonesObjective final : public FloorObjective {
 public:
  static constexpr double FIRST_SPAWN = 1.2;
  static constexpr double TELEGRAPH_TIME = 1.1;
  static constexpr double ACTIVE_TIME = 0.3;
  static constexpr double STRIKE_DAMAGE = 32;

  HazardZonesObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "hazard"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  ObjectiveStatus hudStatus() override;

  double duration;
  double t = 0;
  double spawnTimer = FIRST_SPAWN;
  std::vector<HazardZone> hazards;

 private:
  void spawnHazard();
};

}  // namespace objectives
