#pragma once
// The player's numbers that the class upgrades, the synergies and the relics change: the
// class passives' strengths, the tank's shield charge and the relics' factors. The player is
// its tunables (it derives from them); a build rule is handed these and not the player.
namespace player {

// The player's capped stats, which upgrades raise through the player's own operations.
enum class Stat { Damage, FireRate, MoveSpeed, Armor };

struct PlayerTunables {
  // ---- shield charge ----
  double shieldChargeDuration = 0.16;
  double shieldChargeDamage = 14;
  double shieldChargeKnockback = 48;
  double shieldChargeWidthMult = 1;
  double shieldChargeInvulnDuration = 2;

  // ---- class passives ----
  int brawlerSurroundedThreshold = 4;
  bool brawlerCounterEnabled = false;
  double lumberjackSurgeDuration = 3;
  double lumberjackSurgeExtension = 0;
  double focusDamageMult = 1.2;
  double engineerVortexTeslaMult = 1;
  bool vortexConductorEnabled = false;
  bool mobileBastionEnabled = false;

  // ---- relics ----
  double relicProjectileSpeedMult = 1;
  double relicCritChance = 0;
};

}  // namespace player
