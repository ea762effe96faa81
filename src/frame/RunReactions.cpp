#include "frame/RunReactions.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "enemies/EnemyRules.hpp"
#include "frame/Floor.hpp"
#include "frame/Run.hpp"
#include "i18n/I18n.hpp"
#include "player/BastionZone.hpp"
#include "progression/Relics.hpp"

namespace frame {

namespace {
constexpr double MINE_SHAKE = 0.25;
constexpr double HIT_SHAKE = 0.45;
}  // namespace

RunReactions::RunReactions(Run& run, RunHooks& hooks) : run_(run), hooks_(hooks) {
  auto& bus = core::events;
  // In the order of the game's listeners: the order fixes who hears a kill first.
  subs_.add(bus.on<core::ev::PlayerLevelUp>([this](const core::ev::PlayerLevelUp&) { hooks_.enterLevelUp(); }));
  subs_.add(bus.on<core::ev::PlayerDied>([this](const core::ev::PlayerDied&) { hooks_.enterGameOver(RunEnd::Death); }));
  subs_.add(bus.on<core::ev::XpGained>(
      [this](const core::ev::XpGained& e) { hooks_.showXp(e.current, e.required, run_.xp->level); }));
  subs_.add(bus.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) { onKill(e); }));
  subs_.add(bus.on<core::ev::PlayerDamaged>([this](const core::ev::PlayerDamaged&) {
    hooks_.shake(HIT_SHAKE);
    run_.record.powerEHitless = 0;
  }));
  auto alert = [this](const enemies::EnemyAlert& a) {
    hooks_.toast(i18n::t(a.key, {}, a.fallback), a.durationMs, a.iconId);
    hooks_.shake(a.shake);
  };
  subs_.add(bus.on<core::ev::EliteSpawned>([alert](const core::ev::EliteSpawned&) { alert(enemies::ELITE_ALERT); }));
  subs_.add(bus.on<core::ev::HordeSpawned>([alert](const core::ev::HordeSpawned&) { alert(enemies::HORDE_ALERT); }));
  subs_.add(
      bus.on<core::ev::BossEnraged>([alert](const core::ev::BossEnraged&) { alert(enemies::BOSS_ENRAGED_ALERT); }));
  subs_.add(bus.on<core::ev::SynergyUnlocked>([this](const core::ev::SynergyUnlocked& e) {
    hooks_.toast(i18n::t("toast.synergy", {{"label", e.label}}, "✨ SYNERGIE {label}"), 2600,
                 e.iconId.empty() ? std::string("alert.synergy") : e.iconId);
    hooks_.showSynergy(e);
    run_.effects->spawnBurst(run_.player->x, run_.player->y, 18, "#7ee0ff", 210);
    hooks_.shake(0.16);
  }));
  subs_.add(bus.on<core::ev::ShieldBulwark>([this](const core::ev::ShieldBulwark& e) { onBulwark(e); }));
  subs_.add(bus.on<core::ev::BomberExploded>(
      [this](const core::ev::BomberExploded&) { hooks_.shake(enemies::BOMBER_EXPLODED_SHAKE); }));
  subs_.add(bus.on<core::ev::MineExploded>([this](const core::ev::MineExploded&) { hooks_.shake(MINE_SHAKE); }));
  subs_.add(bus.on<core::ev::BossImpact>([this](const core::ev::BossImpact& e) {
    run_.effects->spawnBurst(e.x, e.y, 16, e.color.value_or("#ff9f5a"), 220);
    hooks_.shake(0.22);
  }));
  // A track of this boss's own, another variant than the one playing where there is one.
  subs_.add(
      bus.on<core::ev::BossSpawned>([this](const core::ev::BossSpawned& e) { hooks_.playBossTrack(e.bossType); }));
  subs_.add(
      bus.on<core::ev::RunAbandon>([this](const core::ev::RunAbandon&) { hooks_.enterGameOver(RunEnd::Abandon); }));
}

core::Unsubscribe RunReactions::keepFloorKillRule(KillRule rule) {
  floorKillRule_ = std::move(rule);
  return [this] { floorKillRule_ = nullptr; };
}

void RunReactions::onKill(const core::ev::EnemyDied& e) {
  RunState& record = run_.record;
  Floor& floor = hooks_.floor();
  enemies::countKill(e, record.kills, record.eliteKills, record.bossKills);
  hooks_.showContract();
  progression::emberCoreOnKill(
      record.relicEmberCore, e, floor.enemies(),
      [this](double x, double y, int n, const std::string& c, double v) { run_.effects->spawnBurst(x, y, n, c, v); });
  const double shake = enemies::killShake(e);
  if (shake > 0) hooks_.shake(shake);
  if (floorKillRule_) floorKillRule_(e);
  // Adrenaline fills with kills, except while it burns.
  if (!run_.player->starActive) record.powerAKills = std::min(record.powerAKills + 1, floor.state().powerAKillsNeeded);
}

void RunReactions::onBulwark(const core::ev::ShieldBulwark& e) {
  if (!hooks_.running() || !run_.player->mobileBastionEnabled) return;
  player::BastionZone zone;
  zone.x = e.x;
  zone.y = e.y;
  zone.timer = zone.maxTimer = std::min(player::BastionZone::MAX_TIME, e.duration);
  std::vector<player::BastionZone>& zones = hooks_.floor().bastionZones();
  zones.push_back(zone);
  if (zones.size() > static_cast<std::size_t>(player::BastionZone::MAX_ZONES)) zones.erase(zones.begin());
  run_.effects->spawnBurst(e.x, e.y, 16, "#9defff", 180);
  hooks_.shake(0.16);
}

}  // namespace frame
