#pragma once
// A zone on the ground that keeps the tank invulnerable while inside, left by a bulwark with
// the mobile-bastion synergy. The game object keeps at most two.
namespace player {

struct BastionZone {
  static constexpr double RADIUS = 104;
  static constexpr double MAX_TIME = 2.1;
  static constexpr int MAX_ZONES = 2;
  static constexpr double PROTECTION = 0.2;  // s of invulnerability per frame inside

  double x = 0, y = 0;
  double radius = RADIUS;
  double timer = 0;  // s left
  double maxTimer = 0;
};

}  // namespace player
