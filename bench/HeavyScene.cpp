#include "bench/HeavyScene.hpp"

#include <cmath>
#include <iterator>
#include <memory>

#include "core/Math.hpp"
#include "enemies/Bestiary.hpp"
#include "progression/UpgradePool.hpp"
#include "progression/UpgradeSystem.hpp"
#include "tests/support/GameProbe.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/ShieldWeapon.hpp"

namespace bench {

namespace {
constexpr double GOLDEN_ANGLE = 2.399963229728653;
constexpr const char* SHOT_COLORS[] = {"#8aff2e", "#ff6bd6", "#54ff8c", "#2affb0"};
constexpr const char* BURST_COLORS[] = {"#ff2e6e", "#ffd23e", "#ff9f2a", "#54ff8c", "#be7bff", "#62a8ff"};

// Every standard row, then every elite row, in turn.
const enemies::EnemyDef& rowFor(int i) {
  const int standard = static_cast<int>(std::size(enemies::BESTIARY));
  const int elite = static_cast<int>(std::size(enemies::ELITE_BESTIARY));
  // one elite in ten
  if (i % 10 == 9) return enemies::ELITE_BESTIARY[(i / 10) % elite];
  return enemies::BESTIARY[i % standard];
}

core::Vec2 enemySpot(int i) {
  // a sunflower spread from 140 to 900 px around the player at the origin for 500 enemies;
  // the spot's number alone sets its ring, so more enemies go wider and the crowd stays as dense
  const double r = 140 + 760 * std::sqrt((i + 0.5) / 500.0);
  const double a = i * GOLDEN_ANGLE;
  return {std::cos(a) * r, std::sin(a) * r};
}

std::shared_ptr<enemies::Enemy> makeEnemy(int i) {
  const enemies::EnemyDef& d = rowFor(i);
  const core::Vec2 at = enemySpot(i);
  enemies::EnemyOptions o;
  o.x = at.x;
  o.y = at.y;
  o.hp = d.hpBase;
  o.speed = d.speedBase;
  o.contactDamage = d.contactDamage;
  o.xpValue = d.xpValue;
  o.radius = d.radius;
  o.color = d.color;
  o.isElite = d.isElite;
  o.kind = d.kind;
  auto e = std::make_shared<enemies::Enemy>(o);
  if (i % 3 == 0) e->hp = e->maxHp * 0.6;  // a third of them show their health bar
  return e;
}

std::shared_ptr<enemies::EnemyProjectile> makeShot(int i) {
  enemies::EnemyProjectileOptions o;
  const double a = i * GOLDEN_ANGLE;
  const double r = 80 + (i * 37) % 700;
  o.x = std::cos(a) * r;
  o.y = std::sin(a) * r;
  o.dirX = -std::cos(a + 0.3);
  o.dirY = -std::sin(a + 0.3);
  o.speed = 180 + (i % 5) * 30;
  o.damage = 6;
  o.lifetime = 4;
  o.color = SHOT_COLORS[i % std::size(SHOT_COLORS)];
  o.radius = 5 + i % 3;
  auto s = std::make_shared<enemies::EnemyProjectile>(o);
  s->pulse = i * 0.7;
  return s;
}

// Every weapon and every upgrade of one, taken as often as it may be: the weapon cards first,
// then the ones that improve them. The class weapons (fists, blade, shield) join the gunner's.
// A card without a limit (the fire rate) is taken until it stands at its cap.
constexpr const char* ARSENAL_CARDS[] = {
    "sidearm",         "orbital",         "molotov", "mines",        "ricochet",      "tesla",    "vortexMines",
    "fireRate",        "projectileCount", "range",   "orbitalSharp", "mineBlast",     "sawTeeth", "napalm",
    "teslaConductors", "teslaSurge",      "reach",   "shieldImpact", "shieldMomentum"};
constexpr int UNCAPPED_TAKES = 12;

void takeWholeArsenal(frame::GameManager& game) {
  probe::weapons(game).push_back(
      std::make_shared<weapons::MeleeWeapon>(probe::player(game), weapons::MeleeVariantId::Blade));
  probe::weapons(game).push_back(std::make_shared<weapons::ShieldWeapon>(probe::player(game)));
  progression::UpgradeSystem& upgrades = probe::upgrades(game);
  for (const char* id : ARSENAL_CARDS) {
    const progression::UpgradeDef* row = progression::findUpgrade(id);
    if (!row) continue;
    const int times = row->maxStacks > 0 ? row->maxStacks : UNCAPPED_TAKES;
    for (int k = 0; k < times && !(row->isMaxed && row->isMaxed(upgrades.context())); ++k)
      upgrades.select(upgrades.displayUpgrade(*row));
  }
}
}  // namespace

void stageHeavyScene(frame::GameManager& game, const SceneCounts& counts) {
  if (!probe::hasRun(game)) {
    game.startRun("gunner", "bench", "bulletTime");
    takeWholeArsenal(game);
  }
  // what the weapons left on the ground or in the air goes with the old crowd
  probe::floor(game).deployed() = {};
  probe::state(game) = frame::GameState::Running;
  probe::spawner(game).reset();
  probe::arenaObjects(game).clear();
  probe::enemyHazards(game).clear();
  probe::floor(game).projectiles().clear();
  probe::player(game).x = 0;
  probe::player(game).y = 0;
  // the crowd may touch the player as much as it likes
  probe::player(game).health.maxHp = 1e12;
  probe::player(game).health.hp = 1e12;
  probe::camera(game).snapTo(0, 0);
  probe::floor(game).enemies().clear();
  probe::floor(game).enemyProjectiles().clear();
  if (probe::effects(game)) {
    probe::effects(game)->particles.clear();
    probe::effects(game)->texts.clear();
  }
  topUpHeavyScene(game, counts);
}

void topUpHeavyScene(frame::GameManager& game, const SceneCounts& counts) {
  probe::player(game).health.hp = probe::player(game).health.maxHp;
  for (int i = static_cast<int>(probe::floor(game).enemies().size()); i < counts.enemies; ++i)
    probe::floor(game).enemies().push_back(makeEnemy(i));
  for (int i = static_cast<int>(probe::floor(game).enemyProjectiles().size()); i < counts.shots; ++i)
    probe::floor(game).enemyProjectiles().push_back(makeShot(i));
  if (!probe::effects(game)) return;
  effects::Effects& fx = *probe::effects(game);
  for (int b = 0; fx.particles.size() < static_cast<std::size_t>(counts.particles) && b < 64; ++b) {
    const core::Vec2 at = enemySpot(b * 7);
    const int want = counts.particles - static_cast<int>(fx.particles.size());
    fx.spawnBurst(at.x, at.y, want < 24 ? want : 24, BURST_COLORS[b % std::size(BURST_COLORS)], 240);
  }
  for (int i = static_cast<int>(fx.texts.size()); i < counts.texts; ++i) {
    const core::Vec2 at = enemySpot(i * 5);
    fx.spawnDamageText(at.x, at.y, 7 + i % 40, i % 4 == 0 ? core::DamageSource::Tesla : core::DamageSource::Pistol,
                       i % 10 == 9);
  }
  // the cap on live numbers gives way to the scene's own count
  while (static_cast<int>(fx.texts.size()) < counts.texts) fx.texts.push_back(fx.texts.back());
}

}  // namespace bench
