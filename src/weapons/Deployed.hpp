#pragma once
// What the player's weapons have put in the floor's arena: the shots in flight, and what
// outlives a shot (mines, bottles and their fire pools, thrown saws, Tesla arcs, vortex
// fields, and the orbit's hit times on the floor's enemies). The floor owns it, so a new floor
// starts with none; each weapon keeps its rules and works on its own lists here.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/CombatTarget.hpp"

namespace weapons {

class Projectile;

// The player's shots; only the pistol adds to it.
using ProjectileList = std::vector<std::shared_ptr<Projectile>>;

// Targets by identity, kept across frames without keeping them alive: one the game has
// dropped is never mistaken for a new one built at the same address.
using TargetSet = std::set<std::weak_ptr<core::CombatTarget>, std::owner_less<>>;

// Scrap mines.
struct Mine {
  double x = 0, y = 0;
  double arm = 0;                  // s left before it is armed
  std::optional<double> explodeT;  // s since its blast; none until it blows
  double blink = 0;                // s spent armed
};

// The incendiary bottle in flight, and the pool it leaves.
struct Bottle {
  double sx = 0, sy = 0;  // start
  double tx = 0, ty = 0;  // landing point
  double t = 0;           // s in flight
};
struct FirePool {
  double x = 0, y = 0;
  double life = 0;  // s left
  double tick = 0;  // s until its next burn
};

// The ricochet saw.
struct SawBlade {
  double x = 0, y = 0;
  // Not kept alive by the saw: a target the game has dropped counts as dead.
  std::weak_ptr<core::CombatTarget> target;
  TargetSet hit;
  int left = 0;  // strikes left
  double spin = 0;
};

// One link of a Tesla discharge, as it fades.
struct TeslaArc {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double life = 0.12, maxLife = 0.12;
  double jitter = 0;  // wobble phase, rad
};

// A vortex mine's field.
struct VortexMine {
  double x = 0, y = 0;
  double arm = 0;   // s left before the field starts
  double life = 0;  // s of field left
  double age = 0;   // s since it was laid
  double spin = 0;  // drawing rotation, rad
};

// Each list in the order its weapon laid or threw them; a run holds one weapon of each kind.
struct Deployed {
  ProjectileList shots;
  std::vector<Mine> mines;
  std::vector<Bottle> bottles;
  std::vector<FirePool> pools;
  std::vector<SawBlade> saws;
  std::vector<TeslaArc> arcs;
  std::vector<VortexMine> vortexMines;
  // Shared by every orbital blade; a target the game has dropped counts as dead.
  std::map<std::weak_ptr<core::CombatTarget>, double, std::owner_less<>> orbitHits;
};

}  // namespace weapons
