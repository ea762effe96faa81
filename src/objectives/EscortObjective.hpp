#pragma once
// Escort a survivor who walks by itself from waypoint to waypoint; enemies that touch it hurt
// it, and a lost survivor comes back at the player's side, heading for the same waypoint.
#include <vector>

#include "core/Math.hpp"
#include "objectives/FloorObjective.hpp"

namespace objectives {

// A plain record: neither an enemy nor a combat target.
struct Survivor {
  double x = 0;
  double y = 0;
  double hp = 100;
  double maxHp = 100;
  double radius = 13;
  double speed = 78;
};

class EscortObjective final : public FloorObjective {
 public:
  static constexpr double REACH_DISTANCE = 30;
  static constexpr double HIT_DAMAGE = 12;
  static constexpr double HIT_COOLDOWN = 0.4;
  static constexpr double CHECKPOINT_HEAL = 18;

  EscortObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "escort"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  void drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) override;
  ObjectiveStatus hudStatus() override;
  void describe(SceneWriter& out) const override;

  // 3 on floors 1-15, one more every fifteen floors.
  static int waypointCount(int floor);
  static double distanceBetween(core::Vec2 a, core::Vec2 b);
  void spawnEscort();
  // The waypoint the survivor walks to.
  core::Vec2 extraction() const;

  int pointCount;
  std::vector<core::Vec2> waypoints;
  int currentPoint = 0;
  Survivor escort;
  core::Vec2 segmentStart;
  double segmentDistance = 1;
  double hitCooldown = 0;
  double distanceLeft = 0;

 private:
  void hitByEnemies();
};

}  // namespace objectives
