/*
 * Answers the floor strategies by passing each request on to a component the game object holds,
 * looked up at the moment of the call so that a replaced component is picked up at once. Player,
 * spawner, effects and the progression systems may be absent, and then the request does nothing or
 * gives back null or a neutral value. The boss path has steps of its own: bringBoss builds, binds,
 * lists and announces the boss, then handOverBoss moves what it spawned into the same enemy list,
 * refreshes its bar and reports its end.
 */
#include "frame/FloorLink.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"

namespace frame {
namespace {
// The least distance of a boss's arrival point from the player.
constexpr double BOSS_MIN_SPAWN_DISTANCE = 340;
}  // namespace

enemies::PlayerTarget* FloorLink::player() { return game_.playerLink.get(); }
const enemies::PlayerTarget* FloorLink::player() const { return game_.playerLink.get(); }

// Without a player the answer is the unit vector along +x, never a zero direction.
core::Vec2 FloorLink::playerFacing() const { return game_.player ? game_.player->facing : core::Vec2{1, 0}; }

void FloorLink::drainPlayer(double amount) {
  if (game_.player) game_.player->health.drain(amount);
}

void FloorLink::setControlsInverted(bool inverted) {
  if (game_.player) game_.player->controlsInverted = inverted;
}

const enemies::EnemyList& FloorLink::enemies() const { return game_.enemies; }

void FloorLink::addEnemy(std::shared_ptr<enemies::Enemy> enemy) { game_.enemies.push_back(std::move(enemy)); }

enemies::EnemySpawner* FloorLink::spawner() { return game_.spawner.get(); }

// Needs both the spawner and the player link; with either missing no horde comes.
void FloorLink::throwHorde() {
  if (game_.spawner && game_.playerLink)
    game_.spawner->spawnHorde(game_.floorState.runTime, *game_.playerLink, game_.enemies);
}

std::shared_ptr<enemies::Boss> FloorLink::bringBoss(int floor, std::optional<core::Vec2> at) {
  // No timed elites or hordes for the rest of the floor, the gate included.
  if (game_.spawner) game_.spawner->bossPhase = true;
  core::Vec2 p;
  if (at) {
    p = *at;
  } else {
    // One run-random draw sets the angle, a full turn at most. A caller that gives `at` skips this
    // draw, which shifts the draws after it.
    const double u = core::random();
    const double angle = u * core::TAU;
    // The larger distance wins: a camera radius of 500 gives 500, one of 300 gives 340.
    const double distance = std::max(BOSS_MIN_SPAWN_DISTANCE, game_.camera.offscreenRadius(-180));
    const double px = game_.player ? game_.player->x : 0;
    const double py = game_.player ? game_.player->y : 0;
    // Not held inside the arena: a boss may walk in from beyond the wall.
    p = {px + std::cos(angle) * distance, py + std::sin(angle) * distance};
  }
  enemies::BossOptions options;
  options.x = p.x;
  options.y = p.y;
  options.level = game_.xpSystem ? game_.xpSystem->level : 1;
  // Health grows linearly by 14% of the base per floor: floor 1 gives 1, floor 6 gives 1 + 5 *
  // 0.14 = 1.7.
  options.hpMult = 1 + (floor - 1) * 0.14;
  std::shared_ptr<enemies::Boss> boss = enemies::makeBoss(floor, options);
  // Bound before it joins the list, so no pass over the enemies meets a boss without its arena.
  boss->bindArena(&game_.arenaLink);
  game_.enemies.push_back(boss);

  game_.ui->showBossBar(boss->name);
  // The plan's theme must have a sector here; the pointer is followed untested.
  const arena::Sector& sector = *game_.plan.theme.sector;
  ui::BossArrivalInfo banner;
  banner.name = boss->name;
  banner.sector = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  game_.ui->showBossArrival(banner);
  game_.ui->showToast(i18n::t("toast.bossBlocks", {{"name", boss->name}}, "☠️ {name} BLOQUE LA MONTÉE"), 3000,
                      "ui.bossArrival");
  game_.camera.addShake(0.6);
  // Sent last, so listeners find the boss already listed and its bar shown.
  core::events.emit(core::ev::BossSpawned{boss, p.x, p.y, boss->name, boss->color});
  return boss;
}

bool FloorLink::handOverBoss(enemies::Boss& boss) {
  // Made during the enemy pass, these join now and first act in the next frame.
  if (boss.pendingClone) {
    game_.enemies.push_back(std::move(boss.pendingClone));
    boss.pendingClone.reset();
  }
  if (!boss.pendingAdds.empty()) {
    game_.enemies.insert(game_.enemies.end(), boss.pendingAdds.begin(), boss.pendingAdds.end());
    // The insertion copied the pointers; without this clearing the next call would add the same
    // enemies again.
    boss.pendingAdds.clear();
  }
  // The bar takes a fraction: 250 of 1000 gives 0.25. It is written on the last call too, just
  // before being hidden.
  game_.ui->setBossHP(boss.totalHp() / boss.maxHp);
  if (!boss.fullyDead()) return false;
  game_.ui->hideBossBar();
  return true;
}

void FloorLink::toast(std::string_view text, double durationMs, std::string_view iconId) {
  game_.ui->showToast(text, durationMs, iconId);
}

void FloorLink::showAscensionGate(double timeLimit) { game_.ui->showAscensionGate(timeLimit); }

void FloorLink::shake(double amount) { game_.camera.addShake(amount); }

void FloorLink::burst(core::Vec2 at, int count, std::string_view color, double maxSpeed) {
  if (game_.effects) game_.effects->spawnBurst(at.x, at.y, count, std::string(color), maxSpeed);
}

const arena::FloorPlan& FloorLink::plan() const { return game_.plan; }
const arena::Camera& FloorLink::camera() const { return game_.camera; }
const enemies::ArenaView& FloorLink::arena() const { return game_.arenaLink; }
double FloorLink::runTime() const { return game_.floorState.runTime; }

void FloorLink::setSpeedMult(double mult) { game_.floorState.floorSpeedMult = mult; }

// Without an experience system the multiplier is dropped, not kept for later.
void FloorLink::setXpMult(double mult) {
  if (game_.xpSystem) game_.xpSystem->xpMult = mult;
}

void FloorLink::setFog(bool on) { game_.floorState.fogActive = on; }

void FloorLink::grantRareCache() {
  if (game_.upgradeSystem) game_.upgradeSystem->grantExtractionRareCache();
}

// There is one slot: a new release takes the place of the one held.
void FloorLink::keepListener(core::Unsubscribe release) { game_.floorModUnsub = std::move(release); }

}  // namespace frame
