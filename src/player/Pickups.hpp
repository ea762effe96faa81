#pragma once
// The run's medkits on the ground: elites always drop one, other enemies on a 3 % roll, a
// broken supply cache an enhanced one. They heal on touch, only below full health, and
// expire after 10 s. Runs on real time. The medkits lie on the floor and are its own; the
// system keeps the rules and works on the current floor's list.
#include <vector>

#include "core/EventBus.hpp"
#include "platform/Canvas2D.hpp"

namespace player {

class PlayerController;

struct Medkit {
  double x = 0, y = 0;
  double radius = 9;
  double wobble = 0;  // bobbing phase, rad
  double lifetime = 10;
  double maxLifetime = 10;
  double healAmount = 20;
  bool enhanced = false;
  bool dead = false;
  // Set by the magnet power; no medkit rule reads it, so medkits keep their place.
  bool magnetized = false;
};

// In drop order.
using MedkitList = std::vector<Medkit>;

class Pickups {
 public:
  static constexpr double BLINK_TIME = 3;  // s before expiry
  static constexpr double WOBBLE_SPEED = 3;

  // Subscribes to enemy:died and arena-object:destroyed; the player is the run's, not owned.
  explicit Pickups(PlayerController& player);
  ~Pickups() { dispose(); }
  Pickups(const Pickups&) = delete;
  Pickups& operator=(const Pickups&) = delete;

  // Draws the wobble phase from the run random source.
  void spawn(double x, double y, bool enhanced = false);
  void update(double dt);
  void draw(platform::Canvas2D& ctx) const;
  void dispose() { subs_.release(); }
  // The floor's medkits, where drops land and which the steps age: a floor hands its list
  // over at its build and takes it back at its end. None between floors.
  void setFloorMedkits(MedkitList* medkits) { items_ = medkits; }

  PlayerController& player;
  double dropChance = 0.03;
  double healAmount = 20;
  double superHealAmount = 55;
  double lifetime = 10;

 private:
  MedkitList* items_ = nullptr;
  core::Subscriptions subs_;
};

}  // namespace player
