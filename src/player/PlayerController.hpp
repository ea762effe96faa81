#pragma once
// The player's entity, one per run: movement, the dash (the tank's shield charge in its
// place), the capped stats, the effective factors every weapon reads, the one entry for
// damage from outside, the class passives and the ground trail.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuffEntry.hpp"
#include "input/Input.hpp"
#include "player/ClassKind.hpp"
#include "player/Health.hpp"
#include "player/PlayerTunables.hpp"
#include "player/Wielder.hpp"

namespace platform {
class Canvas2D;
}

namespace player {

// What a dash spends of the current level's experience (the shield's charge spends none).
inline constexpr int DASH_XP_COST = 2;

struct PlayerStats {
  double damage = 1;     // multiplier
  double fireRate = 1;   // multiplier
  double moveSpeed = 1;  // multiplier
  double armor = 0;      // fraction of incoming damage removed; adds up
};

struct StatCaps {
  double damage = std::numeric_limits<double>::infinity();
  double fireRate = 2.5;
  double moveSpeed = 1.5;
  double armor = 0.6;
};

struct TrailPoint {
  double x = 0, y = 0;
  bool dashing = false;  // a dash or charge still ran after the step that laid it
  bool shield = false;   // laid during the tank's charge
  double age = 0;
  double maxAge = 1.1;
};

struct ClassPassives {
  bool brawlerSurrounded = false;
  bool focus = false;
  // Seconds left; 0 or below is off.
  double lumberjackTimer = 0;
  double teslaChargeTimer = 0;
  double shieldBulwarkTimer = 0;
};

class PlayerController final : public Wielder, public PlayerTunables {
 public:
  static constexpr const char* DEFAULT_ACCENT = "#7ee0ff";

  // Keeps the input without owning it; the input outlives the player.
  explicit PlayerController(input::Input& input);
  // The health callbacks and the weapons hold on to this object: it stays where it was built.
  PlayerController(const PlayerController&) = delete;
  PlayerController& operator=(const PlayerController&) = delete;

  // An id that no class has leaves the player without passive, rig or shield charge.
  void setClass(std::string_view id) {
    classId = std::string(id);
    kind = findClassKind(id);
  }
  // The tank's shield charge stands in for the dash.
  bool usesShieldCharge() const { return kind && kind->shieldCharge; }

  // One step on the real frame time.
  void update(double dt);

  // Floor start: back to the centre, no trail across floors, and 40 % of the missing hit
  // points back (rounded up). Returns the amount healed.
  double startFloor();

  // ---- stats ----
  // Damage, fire rate or move speed times factor, held at its cap; armour only adds up
  // (addArmor), so a factor on it does nothing.
  void bumpStat(Stat stat, double factor);
  void addArmor(double amount);
  double stat(Stat stat) const;
  double statCap(Stat stat) const;

  double effectiveDamage() const override;
  double effectiveMeleeDamage() const override;
  double effectiveTeslaDamage() const override;
  double effectiveFireRate() const override;
  // Walking speed in px/s.
  double speed() const;
  bool isDashing() const { return dashTimer > 0; }
  bool isShieldCharging() const { return usesShieldCharge() && isDashing() && dashIsShieldCharge; }

  // ---- damage ----
  // Every hit from outside comes here, armour applied; true when the hit landed.
  bool applyIncomingDamage(double amount);

  // The contact step's touch by one overlapping enemy (anything with contactDamage,
  // campDamageMult, relayDamageMult and relayBuffed). True when the hit landed.
  template <class Enemy>
  bool touchedByEnemy(const Enemy& enemy) {
    const double relay = enemy.relayBuffed ? enemy.relayDamageMult : 1.0;
    return touchedFor(enemy.contactDamage * enemy.campDamageMult * relay);
  }
  // The touch once its amount is known.
  bool touchedFor(double amount);

  // ---- class passives ----
  // Recomputes the brawler's and the gunner's passives from the enemy list (a list of
  // pointers to anything with x, y, dead and isAlly).
  template <class EnemyList>
  void updateClassPassives(const EnemyList& enemies) {
    if (classId.empty()) return;
    int near = 0;
    bool within260 = false;
    for (const auto& e : enemies) {
      if (!e || e->dead || e->isAlly) continue;
      const double dx = e->x - x, dy = e->y - y;
      const double d2 = dx * dx + dy * dy;
      if (d2 <= SURROUND_RADIUS * SURROUND_RADIUS) ++near;
      if (d2 <= FOCUS_RADIUS * FOCUS_RADIUS) within260 = true;
    }
    passives.brawlerSurrounded = hasPassive(ClassPassive::Brawler) && near >= brawlerSurroundedThreshold;
    passives.focus = hasPassive(ClassPassive::Focus) && !within260;
  }
  bool hasPassive(ClassPassive p) const { return kind && kind->passive == p; }
  void triggerClassPassive(PassiveTrigger trigger) override;
  double consumeMeleeCounter() override;
  // One enemy struck by the running charge; true when it was not yet struck by it.
  bool registerShieldChargeHit(const std::shared_ptr<const void>& enemy);
  // The HUD lines of the active passives.
  std::vector<core::BuffEntry> passiveBuffs() const;
  // The class's own passive as a build line, active or not (none for an unknown class).
  std::optional<core::BuffEntry> classPassiveBuff() const;

  // The dash indicator: the dash cannot be used now (for the tank, never).
  bool dashIndicatorCooling(double currentXP, double dashXpCost) const;

  // ---- what the weapons read ----
  core::Vec2 position() const override { return {x, y}; }
  double critChance() const override { return relicCritChance; }
  double projectileSpeedFactor() const override { return relicProjectileSpeedMult; }
  double teslaVortexFactor() const override { return engineerVortexTeslaMult; }
  bool teslaConductsVortex() const override { return vortexConductorEnabled; }

  // ---- drawing ----
  // time: the frame's clock in seconds; pulse: the beat pulse from 0 to 1.
  void draw(platform::Canvas2D& ctx, double time, double pulse = 0, std::string_view accent = DEFAULT_ACCENT) const;
  void drawTrail(platform::Canvas2D& ctx, std::string_view color) const;
  void drawClassRig(platform::Canvas2D& ctx, std::string_view color, double pulse, double time) const;
  void drawShield(platform::Canvas2D& ctx, std::string_view color, double pulse) const;

  static constexpr double SURROUND_RADIUS = 140;
  static constexpr double FOCUS_RADIUS = 260;

  input::Input& input;

  // ---- position and movement ----
  double x = 0, y = 0;
  double radius = 14;
  double baseSpeed = 220;
  double groundSlowFactor = 1;
  core::Vec2 facing{1, 0};
  bool controlsInverted = false;
  std::string classId;              // empty until setClass
  const ClassKind* kind = nullptr;  // none until setClass, or for an unknown id

  PlayerStats stats;
  StatCaps statCaps;

  Health health{100, 0.8};

  // ---- dash and shield charge ----
  double dashDuration = 0.18;
  double dashSpeed = 750;
  double dashCooldown = 2;
  double dashTimer = 0;
  double dashCooldownTimer = 0;
  core::Vec2 dashDir{1, 0};
  bool dashIsShieldCharge = false;
  // Asked last, once everything else allows a dash: true when the dash was paid for. None
  // means free. The tank's charge never asks it.
  std::function<bool()> canDash;
  double shieldChargeSpeed = 680;
  int shieldChargeThreshold = 3;
  // By identity: owner comparison, so an enemy freed during the charge is never mistaken
  // for a new one built at the same address.
  std::set<std::weak_ptr<const void>, std::owner_less<>> shieldChargeHits;
  bool shieldChargeProtected = false;

  // ---- trail ----
  std::vector<TrailPoint> trail;  // oldest first
  double trailMaxAge = 1.1;
  double dashTrailMaxAge = 1.6;
  double trailMinDist = 4;

  // ---- Adrenaline (run by the power rules) ----
  bool starActive = false;
  double starTimer = 0;

  // ---- class passives ----
  ClassPassives passives;
  double brawlerSurroundedMeleeBonus = 1.1;
  bool brawlerCounterReady = false;
  double brawlerCounterMult = 1.4;
};

}  // namespace player
