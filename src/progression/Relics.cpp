/*
 * Draws the relics offered after a boss and carries out their effects. The boss's type picks a
 * featured row, which heads the pool; rows are then drawn from it without repeats, and a row's
 * apply changes the run through its UpgradeContext. The ember core works in two steps: apply only
 * calls takeEmberCore, and emberCoreOnKill, told by its first argument whether the relic is held,
 * makes the burst at a kill.
 */
#include "progression/Relics.hpp"

#include <algorithm>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "i18n/I18n.hpp"

namespace progression {

const std::vector<RelicDef> RELICS = {
    {"colossus-plating", "relic.colossusPlating.name", "relic.colossusPlating.desc", "Plaques du Colosse",
     "+15 PV max et +10 % d'armure.", "relic.colossus-plating", "⬡",
     [](UpgradeContext& c) {
       c.addMaxHp(15);
       c.addArmor(0.1);
     }},
    {"prism-lens", "relic.prismLens.name", "relic.prismLens.desc", "Lentille du Prisme",
     "+15 % vitesse des projectiles et 10 % de chance de coup critique.", "relic.prism-lens", "◈",
     [](UpgradeContext& c) {
       c.playerTunables().relicProjectileSpeedMult *= 1.15;
       // Reaches the pistols held at this moment only; one added later does not get this factor on
       // its own projectileSpeed.
       c.eachHeld<weapons::WeaponKind::Pistol>([](weapons::PistolTunables& p) { p.projectileSpeed *= 1.15; });
       c.playerTunables().relicCritChance += 0.1;
     }},
    {"ember-core", "relic.emberCore.name", "relic.emberCore.desc", "Cœur incandescent",
     "18 % de chance qu'une élimination déclenche une onde de feu.", "relic.ember-core", "✹",
     [](UpgradeContext& c) { c.takeEmberCore(); }},
};

std::vector<RelicDef> pickRelics(const core::RandomSource& random, const std::vector<RelicDef>& pool) {
  std::vector<RelicDef> remaining = pool;
  std::vector<RelicDef> picked;
  const std::size_t size = std::min<std::size_t>(3, pool.size());
  while (picked.size() < size) {
    const double r = random();
    // Scales the draw to the rows left: with three rows, 0.5 gives index 1, and the next draw is
    // scaled to two. The clamp below covers a draw of exactly 1. An empty pool makes size 0, so
    // the loop is skipped and remaining.size() - 1 cannot wrap around.
    auto index = static_cast<std::size_t>(r * static_cast<double>(remaining.size()));
    index = std::min(index, remaining.size() - 1);
    picked.push_back(remaining[index]);
    remaining.erase(remaining.begin() + static_cast<long>(index));
  }
  return picked;
}

std::vector<RelicDef> pickBossRelics(core::BossType bossType, const core::RandomSource& random) {
  const RelicDef* featured = nullptr;
  for (const auto& b : BOSS_RELICS) {
    if (b.bossType != bossType) continue;
    for (const auto& r : RELICS)
      if (r.id == b.relicId) featured = &r;
  }
  if (!featured) return pickRelics(random, RELICS);
  // The featured row goes first and is left out of the copy loop, so it is not offered twice. Its
  // place decides which draws pick it, for example a first draw below 1/3 in a pool of three.
  std::vector<RelicDef> pool{*featured};
  for (const auto& r : RELICS)
    if (r.id != featured->id) pool.push_back(r);
  return pickRelics(random, pool);
}

RelicDef displayRelic(const RelicDef& relic) {
  RelicDef copy = relic;
  copy.name = i18n::t(relic.nameKey, {}, relic.name);
  copy.desc = i18n::t(relic.descKey, {}, relic.desc);
  return copy;
}

void emberCoreOnKill(bool relicEmberCore, const core::ev::EnemyDied& dead, const enemies::EnemyList& enemies,
                     const BurstFn& burst) {
  if (!relicEmberCore || dead.isBoss) return;
  const double r = core::random();
  // With a chance of 0.18, a draw of 0.17 sets off the wave and 0.18 does not.
  if (r >= EMBER_CORE.chance) return;
  const double x = dead.x, y = dead.y;
  core::events.emit(core::ev::RelicEmberBurst{x, y, EMBER_CORE.radius});
  if (burst) burst(x, y, 14, "#ff8b38", 190);
  const core::DamageMeta fire{core::DamageSource::Fire};
  const double reach2 = EMBER_CORE.radius * EMBER_CORE.radius;
  // By index and by a held copy: a kill below re-enters this listener before the loop goes on.
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): held, as said above
    const std::shared_ptr<enemies::Enemy> e = enemies[i];
    if (!e || e->dead || e->isBoss) continue;
    const double dx = e->x - x, dy = e->y - y;
    if (dx * dx + dy * dy <= reach2) e->takeDamage(EMBER_CORE.damage, &fire);
  }
}

}  // namespace progression
