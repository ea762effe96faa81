#pragma once
// Stay inside a zone that shrinks and drifts: outside it the player is drained, and whoever is
// outside when the time is up is eliminated.
#include "core/Math.hpp"
#include "objectives/FloorObjective.hpp"

namespace objectives {

class ZoneObjective final : public FloorObjective {
 public:
  static constexpr double END_RADIUS = 190;
  static constexpr double HP_DRAIN = 35;  // per second outside
  static constexpr double DRIFT_SPEED = 16;
  static constexpr double REPORT_INTERVAL = 0.5;
  static constexpr double WALL_GAP = 18;
  static constexpr double LETHAL_HIT = 99999;

  ZoneObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "zone"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  ObjectiveStatus hudStatus() override;
  void describe(SceneWriter& out) const override;

  static double durationFor(int floor);
  double radius() const;
  // Keeps the circle at least WALL_GAP inside every side; a zone too large stays centred.
  void keepCenterInsideArena();
  bool playerOutside() const;

  double duration;
  double t = 0;
  double startRadius;
  double endRadius = END_RADIUS;
  core::Vec2 center;
  double driftAngle = 0;
  double hpDrain = HP_DRAIN;
  double uiTick = 0;
  bool warnedFinal = false;
  // The deadline's toast and event are given once; only the lethal hit is retried.
  bool eliminationAnnounced = false;
};

}  // namespace objectives
