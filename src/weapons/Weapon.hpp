#pragma once
// What every weapon of the player offers. A weapon picks its own targets and attacks on its
// own period; the game loop updates every weapon alike, once per "running" frame on the real
// frame time, and draws the ones that have visuals.
//
// Timing rules every weapon with an attack period follows:
//  - its countdown falls by dt every frame; at zero or below it tries to act;
//  - with nothing to act on it does nothing and lets the countdown run below zero, so it acts
//    in the first frame it can;
//  - when it acts the countdown is set to the full period (no catch-up), so it acts at most
//    once per frame;
//  - it calls the beat clock's damageMultiplier() exactly once per attack event, when the
//    damage is dealt, since every call moves the on-beat combo.
//
// Upgrades, synergies and relics are handed a weapon's tunables (weapons/Tunables.hpp), found
// by the weapon's kind, and change them in place. What a weapon puts in the arena is the
// floor's (weapons/Deployed.hpp): the weapon is handed it on each update and draw.
#include <memory>
#include <vector>

#include "core/CombatTarget.hpp"
#include "weapons/Deployed.hpp"
#include "weapons/Tunables.hpp"

namespace audio {
class RhythmClock;
}
namespace platform {
class Canvas2D;
}

namespace weapons {

// The frame's combat targets: enemies then destructible caches. Targets killed earlier in
// the frame stay in it with `dead` set; every weapon skips them.
using TargetList = std::vector<std::shared_ptr<core::CombatTarget>>;

class Weapon {
 public:
  virtual ~Weapon() = default;
  // The beat clock prices each strike (on-beat bonus, combo) as it lands.
  virtual void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) = 0;
  // World coordinates; the camera's transform is already applied.
  virtual void draw(platform::Canvas2D&, const Deployed&) {}

  // The numbers the build changes, with the weapon's kind.
  virtual Tunables& tunables() = 0;
  virtual const Tunables& tunables() const = 0;
  WeaponKind kind() const { return tunables().weaponKind; }
};

// A weapon of the kind whose tunables are T: the weapon is its tunables.
template <class T>
class WeaponOf : public Weapon, public T {
 public:
  Tunables& tunables() final { return *this; }
  const Tunables& tunables() const final { return *this; }
};

using WeaponList = std::vector<std::shared_ptr<Weapon>>;

}  // namespace weapons
