/*
 * Steps the player and answers the weapons, enemies and HUD from the state that step leaves.
 * update() counts timers down, turns input into a facing, starts an allowed dash, moves by dash or
 * walk, then lays and ages the trail. The effective factors multiply the capped stats by running
 * boosts without changing them. Damage passes through armour into health, while a shield charge
 * counts the enemies it strikes towards a spell of invincibility.
 */
#include "player/PlayerController.hpp"

#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "i18n/I18n.hpp"

namespace player {

namespace {
// The dash's window outlasts its movement by this much.
constexpr double DASH_INVULN_EXTRA = 0.05;
constexpr double FLOOR_HEAL_SHARE = 0.4;
constexpr double BRAWLER_ARMOR_BONUS = 0.2;
constexpr double TESLA_CHARGE_DURATION = 3;

// A timer may stop slightly below zero, so readers compare with > 0 or <= 0, not equality.
void tick(double& timer, double dt) {
  if (timer > 0) timer -= dt;
}
}  // namespace

PlayerController::PlayerController(input::Input& in) : input(in) {
  health.onDamaged = [](double hp, double maxHp) { core::events.emit(core::ev::PlayerDamaged{hp, maxHp}); };
  health.onDeath = [] { core::events.emit<core::ev::PlayerDied>(); };
}

void PlayerController::update(double dt) {
  health.update(dt);
  tick(passives.lumberjackTimer, dt);
  tick(passives.teslaChargeTimer, dt);
  tick(passives.shieldBulwarkTimer, dt);
  tick(dashCooldownTimer, dt);

  // Cleared a step after the dash ends, so a trail point laid by a charge's last step still
  // carries the shield mark.
  if (dashTimer <= 0) dashIsShieldCharge = false;

  core::Vec2 move = input.getMoveVector();
  if (controlsInverted) move = {-move.x, -move.y};
  // Without input the last facing stays, so a dash from standstill still has a unit direction.
  if (move.x != 0 || move.y != 0) {
    const double len = std::hypot(move.x, move.y);
    facing = {move.x / len, move.y / len};
  }

  // Read on every step: a request that cannot be served is dropped, not kept.
  const bool requested = input.consumeDash();
  const bool tank = usesShieldCharge();
  // The cost hook is asked last, so it is paid only for a dash that happens.
  if (requested && dashCooldownTimer <= 0 && dashTimer <= 0 && (tank || !canDash || canDash())) {
    dashIsShieldCharge = tank;
    dashTimer = tank ? shieldChargeDuration : dashDuration;
    // The charge has no cooldown: another can start once dashTimer has run out.
    dashCooldownTimer = tank ? 0 : dashCooldown;
    dashDir = facing;
    shieldChargeHits.clear();
    shieldChargeProtected = false;
    // By default 0.18 + 0.05 = 0.23 s. A charge earns its protection in registerShieldChargeHit
    // instead.
    if (!tank) health.grantInvincibility(dashDuration + DASH_INVULN_EXTRA);
    core::events.emit(core::ev::PlayerDash{x, y, dashDir.x, dashDir.y, tank});
  }

  if (dashTimer > 0) {
    dashTimer -= dt;
    const double v = dashIsShieldCharge ? shieldChargeSpeed : dashSpeed;
    x += dashDir.x * v * dt;
    y += dashDir.y * v * dt;
  } else {
    const double v = speed();
    x += move.x * v * dt;
    y += move.y * v * dt;
  }

  const bool far = trail.empty() || std::hypot(x - trail.back().x, y - trail.back().y) > trailMinDist;
  if (far) {
    const bool dashing = dashTimer > 0;
    trail.push_back({x, y, dashing, dashIsShieldCharge, 0, dashing ? dashTrailMaxAge : trailMaxAge});
  }
  for (auto& p : trail) p.age += dt;
  // Each point carries its own maxAge, so expiry need not follow list order and the whole trail is
  // searched.
  std::erase_if(trail, [](const TrailPoint& p) { return p.age >= p.maxAge; });
}

double PlayerController::startFloor() {
  x = 0;
  y = 0;
  trail.clear();
  const double before = health.hp;
  // At 33 of 100 hit points, 0.4 * 67 = 26.8, so 27 are asked for.
  health.heal(std::ceil(FLOOR_HEAL_SHARE * (health.maxHp - health.hp)));
  return health.hp - before;
}

// The excess over a cap is lost: fire rate 2.4 * 1.2 = 2.88 is stored as 2.5, and a later factor
// of 0.8 gives 2.
void PlayerController::bumpStat(Stat stat, double factor) {
  switch (stat) {
    case Stat::Damage: stats.damage = std::min(stats.damage * factor, statCaps.damage); break;
    case Stat::FireRate: stats.fireRate = std::min(stats.fireRate * factor, statCaps.fireRate); break;
    case Stat::MoveSpeed: stats.moveSpeed = std::min(stats.moveSpeed * factor, statCaps.moveSpeed); break;
    case Stat::Armor: break;
  }
}

double PlayerController::stat(Stat stat) const {
  switch (stat) {
    case Stat::Damage: return stats.damage;
    case Stat::FireRate: return stats.fireRate;
    case Stat::MoveSpeed: return stats.moveSpeed;
    case Stat::Armor: return stats.armor;
  }
  return 0;
}

double PlayerController::statCap(Stat stat) const {
  switch (stat) {
    case Stat::Damage: return statCaps.damage;
    case Stat::FireRate: return statCaps.fireRate;
    case Stat::MoveSpeed: return statCaps.moveSpeed;
    case Stat::Armor: return statCaps.armor;
  }
  return 0;
}

void PlayerController::addArmor(double amount) { stats.armor = std::min(stats.armor + amount, statCaps.armor); }

// Caps bound only the stored stat: Adrenaline and the lumberjack's surge together still give 1.5 *
// 1.2 = 1.8 times it.
double PlayerController::effectiveDamage() const {
  double v = stats.damage;
  if (starActive) v *= 1.5;
  if (passives.focus) v *= focusDamageMult;
  if (passives.lumberjackTimer > 0) v *= 1.2;
  return v;
}

double PlayerController::effectiveMeleeDamage() const {
  const double v = effectiveDamage();
  return passives.brawlerSurrounded ? v * brawlerSurroundedMeleeBonus : v;
}

double PlayerController::effectiveTeslaDamage() const {
  const double v = effectiveDamage();
  return passives.teslaChargeTimer > 0 ? v * 1.15 : v;
}

double PlayerController::effectiveFireRate() const { return starActive ? stats.fireRate * 1.5 : stats.fireRate; }

double PlayerController::speed() const {
  double v = baseSpeed * stats.moveSpeed * groundSlowFactor;
  if (starActive) v *= 1.4;
  if (passives.lumberjackTimer > 0) v *= 1.1;
  return v;
}

bool PlayerController::applyIncomingDamage(double amount) {
  // The bonus is added before the cap: armour 0.5 + 0.2 is held at 0.6, so a hit of 20 passes on
  // 8.
  const double armor = std::min(stats.armor + (passives.brawlerSurrounded ? BRAWLER_ARMOR_BONUS : 0.0), statCaps.armor);
  return health.takeDamage(amount * (1 - armor));
}

bool PlayerController::touchedFor(double amount) {
  const bool landed = applyIncomingDamage(amount);
  // A hit that does not land arms nothing, and further hits do not stack the counter.
  if (landed && hasPassive(ClassPassive::Brawler) && brawlerCounterEnabled) brawlerCounterReady = true;
  return landed;
}

void PlayerController::triggerClassPassive(PassiveTrigger trigger) {
  if (trigger == PassiveTrigger::LumberjackKill && hasPassive(ClassPassive::Lumberjack)) {
    const double d = lumberjackSurgeDuration, e = lumberjackSurgeExtension;
    double& t = passives.lumberjackTimer;
    // A first kill gives d; later ones raise t to at least d, then add e, up to d + 2e. With d = 3
    // and e = 1, say, a kill at 1.5 s left gives 4 s, and one at 4.5 s stops at 5.
    t = t <= 0 ? d : std::min(std::max(t, d) + e, d + 2 * e);
  } else if (trigger == PassiveTrigger::TeslaChain && hasPassive(ClassPassive::Tesla)) {
    passives.teslaChargeTimer = TESLA_CHARGE_DURATION;
  }
}

// Reading the counter spends it, so a second call for the same blow would get the neutral 1.
double PlayerController::consumeMeleeCounter() {
  if (!brawlerCounterReady) return 1;
  brawlerCounterReady = false;
  return brawlerCounterMult;
}

bool PlayerController::registerShieldChargeHit(const std::shared_ptr<const void>& enemy) {
  if (!enemy || !isShieldCharging()) return false;
  if (!shieldChargeHits.insert(enemy).second) return false;
  // By default the third different enemy brings the protection; the flag stops a fourth from
  // renewing it.
  if (static_cast<int>(shieldChargeHits.size()) >= shieldChargeThreshold && !shieldChargeProtected) {
    shieldChargeProtected = true;
    passives.shieldBulwarkTimer = shieldChargeInvulnDuration;
    health.grantInvincibility(shieldChargeInvulnDuration);
    core::events.emit(core::ev::ShieldBulwark{x, y, shieldChargeInvulnDuration});
  }
  return true;
}

namespace {
// The row needs a passiveId, which both callers check first; it doubles as the translation key.
core::BuffEntry passiveLine(const ClassKind& row) {
  core::BuffEntry b;
  b.id = row.passiveId;
  b.icon = row.passiveIcon;
  b.name = i18n::t(row.passiveId);
  return b;
}
}  // namespace

std::vector<core::BuffEntry> PlayerController::passiveBuffs() const {
  std::vector<core::BuffEntry> out;
  auto line = [&](ClassPassive passive) {
    for (const auto& row : CLASS_DEFS)
      if (row.passive == passive && row.passiveId) out.push_back(passiveLine(row));
  };
  if (passives.brawlerSurrounded) line(ClassPassive::Brawler);
  if (passives.lumberjackTimer > 0) line(ClassPassive::Lumberjack);
  if (passives.focus) line(ClassPassive::Focus);
  if (passives.teslaChargeTimer > 0) line(ClassPassive::Tesla);
  if (passives.shieldBulwarkTimer > 0) line(ClassPassive::Shield);
  return out;
}

std::optional<core::BuffEntry> PlayerController::classPassiveBuff() const {
  if (!kind || !kind->passiveId) return std::nullopt;
  return passiveLine(*kind);
}

// Experience equal to the cost is enough; only less shows as cooling.
bool PlayerController::dashIndicatorCooling(double currentXP, double dashXpCost) const {
  return !usesShieldCharge() && (dashCooldownTimer > 0 || currentXP < dashXpCost);
}

}  // namespace player
