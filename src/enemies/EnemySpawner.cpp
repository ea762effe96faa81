#include "enemies/EnemySpawner.hpp"

#include <algorithm>
#include <cmath>

#include "arena/Camera.hpp"
#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "enemies/PlayerTarget.hpp"

namespace enemies {

namespace {
// Without a camera the spawns still land beyond a typical 800 x 600 view.
constexpr double FALLBACK_HALF_DIAGONAL = 500;
}  // namespace

EnemySpawner::EnemySpawner(const arena::Camera* cam, const audio::RhythmClock& beat, int floorNumber)
    : camera(cam),
      floor(floorNumber),
      hpMult(1 + (floorNumber - 1) * 0.16),
      timeOffset((floorNumber - 1) * 35.0),
      beat_(beat) {}

double EnemySpawner::currentInterval(double runTime) const {
  const double t = std::min(effectiveTime(runTime) / rampDuration, 1.0);
  return (baseInterval - (baseInterval - minInterval) * t) / campPressure.spawn;
}

double EnemySpawner::offscreenRadius(double margin) const {
  return camera ? camera->offscreenRadius(margin) : FALLBACK_HALF_DIAGONAL + margin;
}

SpawnPos EnemySpawner::offscreenPos(const PlayerTarget& player, std::optional<double> margin) const {
  double m;
  if (margin) {
    m = *margin;
  } else {
    const double r = core::random();
    m = 60 + r * 120;
  }
  const double rAngle = core::random();
  const double angle = rAngle * core::TAU;
  const double dist = offscreenRadius(m);
  return {player.x() + std::cos(angle) * dist, player.y() + std::sin(angle) * dist};
}

std::shared_ptr<Enemy> EnemySpawner::makeFromDef(const EnemyDef& def, double x, double y, double minutes,
                                                 double hpScale) const {
  EnemyOptions o;
  o.x = x;
  o.y = y;
  o.hp = std::floor((def.hpBase + minutes * def.hpPerMinute) * hpMult * hpScale * campPressure.health);
  // The speed draw is made for every row, and always before the enemy's own five draws.
  const double r = core::random();
  o.speed = def.speedBase + r * def.speedRandom + std::min(minutes * def.speedPerMinute, def.speedCap);
  o.contactDamage = def.contactDamage;
  o.xpValue = def.xpValue;
  o.radius = def.radius;
  o.color = def.color;
  o.kind = def.kind;
  o.isElite = def.isElite;
  auto e = std::make_shared<Enemy>(o);
  e->campTier = campPressure.tier;
  e->campRage = campPressure.tier > 0;
  e->campSpeedMult = campPressure.speed;
  e->campDamageMult = campPressure.damage;
  return e;
}

std::shared_ptr<Enemy> EnemySpawner::makeWalker(double x, double y, double minutes, double hpScale) const {
  return makeFromDef(*findStandardDef("walker"), x, y, minutes, hpScale);
}

std::shared_ptr<Enemy> EnemySpawner::makeSprinter(double x, double y, double minutes) const {
  return makeFromDef(*findStandardDef("sprinter"), x, y, minutes);
}

std::shared_ptr<Enemy> EnemySpawner::makeRelay(double x, double y, double minutes) const {
  return makeFromDef(*findStandardDef("relay"), x, y, minutes);
}

std::shared_ptr<Enemy> EnemySpawner::spawnOne(double runTime, const PlayerTarget& player) const {
  const SpawnPos pos = offscreenPos(player);
  const double eff = effectiveTime(runTime);
  const double minutes = eff / 60;
  if (forcedEnemyId) {
    if (const EnemyDef* forced = findEnemyDef(*forcedEnemyId)) return makeFromDef(*forced, pos.x, pos.y, minutes);
  }
  const double roll = core::random();
  double sum = 0;
  for (const char* id : STANDARD_ENEMY_ORDER) {
    const EnemyDef& def = *findStandardDef(id);
    sum += enemyWeight(def, eff, floor);
    if (roll < sum) return makeFromDef(def, pos.x, pos.y, minutes);
  }
  return makeWalker(pos.x, pos.y, minutes);
}

std::shared_ptr<Enemy> EnemySpawner::spawnElite(double runTime, const PlayerTarget& player) const {
  const SpawnPos pos = offscreenPos(player, 80);
  const double minutes = effectiveTime(runTime) / 60;
  const EnemyDef* choices[std::size(ELITE_BESTIARY)];
  std::size_t n = 0;
  for (const auto& def : ELITE_BESTIARY)
    if (floor >= def.appearsFloor) choices[n++] = &def;
  const double r = core::random();
  const std::size_t pick = std::min(n - 1, static_cast<std::size_t>(std::floor(r * static_cast<double>(n))));
  return makeFromDef(*choices[pick], pos.x, pos.y, minutes);
}

void EnemySpawner::spawnHorde(double runTime, const PlayerTarget& player, EnemyList& enemies) const {
  const double minutes = effectiveTime(runTime) / 60;
  const double dist = offscreenRadius(40);
  const double px = player.x(), py = player.y();
  const double shape = core::random();
  if (shape < 0.5) {
    const int count = std::min(16 + static_cast<int>(std::floor(minutes * 2)), 26);
    if (minutes >= 2.2) {
      const double rRelay = core::random();
      if (rRelay < 0.35) {
        const double rAngle = core::random();
        const double a = rAngle * core::TAU;
        enemies.push_back(makeRelay(px + std::cos(a) * dist, py + std::sin(a) * dist, minutes));
      }
    }
    for (int i = 0; i < count; ++i) {
      const double a = static_cast<double>(i) / count * core::TAU;
      enemies.push_back(makeWalker(px + std::cos(a) * dist, py + std::sin(a) * dist, minutes, 0.75));
    }
    return;
  }
  const int count = 10 + static_cast<int>(std::floor(minutes * 2));
  const double rAngle = core::random();
  const double a = rAngle * core::TAU;
  const double side = a + core::PI / 2;
  for (int i = 0; i < count; ++i) {
    const double rShift = core::random();
    const double shift = (rShift - 0.5) * 80;
    const double along = dist + 45.0 * i;
    const double x = px + std::cos(a) * along + std::cos(side) * shift;
    const double y = py + std::sin(a) * along + std::sin(side) * shift;
    enemies.push_back(makeSprinter(x, y, minutes));
  }
}

void EnemySpawner::update(double dt, double runTime, const PlayerTarget& player, EnemyList& enemies) {
  if (!bossPhase) {
    // Marks move by a fixed step from the mark, not from the release, so a late beat never
    // shifts the schedule.
    if (!eliteArmed && runTime >= nextEliteAt) eliteArmed = true;
    if (eliteArmed && beat_.isOnBeat()) {
      eliteArmed = false;
      nextEliteAt += eliteInterval;
      enemies.push_back(spawnElite(runTime, player));
      core::events.emit<core::ev::EliteSpawned>();
    }
    if (!hordeArmed && runTime >= nextHordeAt) hordeArmed = true;
    if (hordeArmed && beat_.isDownbeat()) {
      hordeArmed = false;
      nextHordeAt += hordeInterval;
      spawnHorde(runTime, player, enemies);
      core::events.emit<core::ev::HordeSpawned>();
    }
  }

  if (enemies.size() >= maxEnemies) return;
  timer -= dt;
  if (timer > 0) return;
  timer = bossPhase ? 0.9 : currentInterval(runTime);

  const double eff = effectiveTime(runTime);
  int count = 1;
  if (eff > 60) {
    const double packChance = std::min((eff - 60) / 180, 0.6);
    const double rPack = core::random();
    if (rPack < packChance) {
      count = 2;
      // The third member is only ever rolled for a pack of two.
      const double rThird = core::random();
      if (rThird < 0.4) count = 3;
    }
  }
  for (int i = 0; i < count && enemies.size() < maxEnemies; ++i) enemies.push_back(spawnOne(runTime, player));
}

}  // namespace enemies
