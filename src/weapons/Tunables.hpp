#pragma once
// The numbers of each weapon kind that upgrades, synergies and relics change in place, apart
// from the weapon's live state. A weapon is its kind's tunables (it derives from them), so the
// weapon code reads them as its own members, and a build rule is handed them and nothing more.
#include <cstdint>
#include <string>

namespace weapons {

enum class WeaponKind { Pistol, Melee, Shield, Tesla, Orbital, Molotov, Mines, Ricochet, VortexMines };

// What every kind's tunables share: the kind, so that a rule finds its own.
struct Tunables {
  WeaponKind weaponKind;
};

template <WeaponKind K>
struct TunablesOfKind : Tunables {
  static constexpr WeaponKind KIND = K;
  TunablesOfKind() : Tunables{K} {}
};

struct PistolTunables : TunablesOfKind<WeaponKind::Pistol> {
  double damage = 10;
  double fireRate = 2;  // volleys per second before the player's fire rate
  double projectileSpeed = 0;
  double range = 450;
  int projectileCount = 1;
  double spreadAngle = 0.12;
  bool prioritizeThreats = false;
};

// The two melee weapons: the lumberjack's axe ("blade") and the brawler's fists.
enum class MeleeVariantId : std::uint8_t { Blade, Fists };

struct MeleeTunables : TunablesOfKind<WeaponKind::Melee> {
  MeleeVariantId variant = MeleeVariantId::Blade;
  double damage = 0;
  double swingRate = 0;
  double range = 0;
  double maxRange = 0;
  double arc = 0;
  double knockback = 0;
};

struct ShieldTunables : TunablesOfKind<WeaponKind::Shield> {
  double damage = 8;
  double swingRate = 2.0;
  double range = 48;  // px, added to each target's radius
  double knockback = 30;
};

struct TeslaTunables : TunablesOfKind<WeaponKind::Tesla> {
  double damage = 20;
  double interval = 1.9;
  double range = 255;
  double chainRange = 230;
  int chainTargets = 3;
  double falloff = 0.75;
};

struct OrbitalTunables : TunablesOfKind<WeaponKind::Orbital> {
  int blades = 1;
  double orbitRadius = 72;
  double bladeRadius = 9;
  double rotationSpeed = 2.6;
  double damage = 8;
  double hitCooldown = 0.5;
};

struct MolotovTunables : TunablesOfKind<WeaponKind::Molotov> {
  double interval = 3.5;
  double range = 380;
  double poolRadius = 55;
  double poolDuration = 3;
  double dps = 12;
  double tickInterval = 0.4;
  double flightDuration = 0.65;
};

struct MineTunables : TunablesOfKind<WeaponKind::Mines> {
  double interval = 3.2;
  int maxMines = 2;
  double damage = 55;
  double blastRadius = 95;
  double triggerRadius = 42;
  double armTime = 0.7;
};

struct RicochetTunables : TunablesOfKind<WeaponKind::Ricochet> {
  double interval = 2.4;
  double damage = 26;
  int bounces = 3;
  double range = 420;
  double bounceRange = 260;
  double speed = 460;
};

struct VortexMineTunables : TunablesOfKind<WeaponKind::VortexMines> {
  double interval = 8.5;
  int maxMines = 1;
  double armTime = 0.55;
  double duration = 2.5;
  double radius = 135;
  double pullSpeed = 210;
  double slowFactor = 0.55;
};

// The tunables type of a kind.
template <WeaponKind K>
struct TunablesFor;
template <>
struct TunablesFor<WeaponKind::Pistol> {
  using Type = PistolTunables;
};
template <>
struct TunablesFor<WeaponKind::Melee> {
  using Type = MeleeTunables;
};
template <>
struct TunablesFor<WeaponKind::Shield> {
  using Type = ShieldTunables;
};
template <>
struct TunablesFor<WeaponKind::Tesla> {
  using Type = TeslaTunables;
};
template <>
struct TunablesFor<WeaponKind::Orbital> {
  using Type = OrbitalTunables;
};
template <>
struct TunablesFor<WeaponKind::Molotov> {
  using Type = MolotovTunables;
};
template <>
struct TunablesFor<WeaponKind::Mines> {
  using Type = MineTunables;
};
template <>
struct TunablesFor<WeaponKind::Ricochet> {
  using Type = RicochetTunables;
};
template <>
struct TunablesFor<WeaponKind::VortexMines> {
  using Type = VortexMineTunables;
};
template <WeaponKind K>
using TunablesOf = typename TunablesFor<K>::Type;

// The tunables of kind K behind t, or none when t is of another kind.
template <WeaponKind K>
TunablesOf<K>* tunablesAs(Tunables& t) {
  return t.weaponKind == K ? static_cast<TunablesOf<K>*>(&t) : nullptr;
}
template <WeaponKind K>
const TunablesOf<K>* tunablesAs(const Tunables& t) {
  return t.weaponKind == K ? static_cast<const TunablesOf<K>*>(&t) : nullptr;
}

}  // namespace weapons
