#include "enemies/EnemyRules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "arena/Camera.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "core/SpatialGrid.hpp"
#include "enemies/EnemyKinds.hpp"
#include "enemies/EnemySpawner.hpp"
#include "enemies/PlayerTarget.hpp"
#include "platform/Platform.hpp"

namespace enemies {

namespace {

bool hostileAlive(const Enemy& e) { return !e.dead && !e.isAlly; }

const KindRoles& roles(const Enemy& e) { return kindRow(e.kind).roles; }

double dist2(const Enemy& a, const Enemy& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Grid cell of a coordinate; a position far out or not a number still gets a cell.
std::int64_t cellIndex(double v, double size) {
  const double c = std::floor(v / size);
  if (!(c == c)) return 0;
  return static_cast<std::int64_t>(std::clamp(c, -1e12, 1e12));
}

std::int64_t cellKey(std::int64_t cx, std::int64_t cy) {
  // 2^21 per axis is plenty for any arena; wider values still hash, only less evenly.
  return cx * 4194304 + cy;
}

}  // namespace

void updateEnemySupport(double dt, EnemyList& enemies, HazardList& hazards, const EnemySpawner& spawner, double runTime,
                        const BurstFn& burst) {
  std::vector<Enemy*> relays;
  for (const auto& e : enemies)
    if (hostileAlive(*e) && roles(*e).relayAura) relays.push_back(e.get());

  for (const auto& e : enemies) {
    e->relayBuffed = false;
    e->relaySpeedMult = 1;
    e->relayDamageMult = 1;
    e->guardianShielded = false;
    e->guardianDamageReduction = 0;
  }

  for (const auto& g : enemies) {
    if (!hostileAlive(*g) || !roles(*g).guardianAura) continue;
    for (const auto& e : enemies) {
      if (e == g || !hostileAlive(*e) || e->isBoss || roles(*e).guardianAura) continue;
      if (dist2(*g, *e) > 185.0 * 185.0) continue;
      e->guardianShielded = true;
      e->guardianDamageReduction = std::max(e->guardianDamageReduction, 0.35);
    }
  }

  for (Enemy* relay : relays) {
    for (const auto& e : enemies) {
      if (e.get() == relay || !hostileAlive(*e) || roles(*e).relayAura) continue;
      if (e->isBoss && !e->acceptsRelaySupport) continue;
      if (dist2(*relay, *e) > 150.0 * 150.0) continue;
      e->relayBuffed = true;
      e->relaySpeedMult = 1.18;
      e->relayDamageMult = 1.18;
    }
  }

  for (const auto& e : enemies) {
    if (!hostileAlive(*e) || !roles(*e).dropsPools) continue;
    e->seeder.dropTimer -= dt;
    if (e->seeder.dropTimer > 0) continue;
    const double r = core::random();
    e->seeder.dropTimer = 2.2 + r * 0.8;
    EnemyHazard pool;
    pool.x = e->x;
    pool.y = e->y;
    hazards.push_back(pool);
    if (hazards.size() > MAX_ENEMY_HAZARDS) hazards.erase(hazards.begin());
  }

  // Walkers are appended to the list being walked; they are no summoners.
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const std::shared_ptr<Enemy> s = enemies[i];
    if (!hostileAlive(*s) || !roles(*s).summons) continue;
    s->summoner.timer -= dt;
    if (s->summoner.timer > 0 || enemies.size() >= spawner.maxEnemies) continue;
    const double r = core::random();
    s->summoner.timer = 5.4 + r * 1.2;
    s->summoner.flash = 0.55;
    const double minutes = spawner.effectiveTime(runTime) / 60;
    const std::size_t count = std::min<std::size_t>(3, spawner.maxEnemies - enemies.size());
    for (std::size_t k = 0; k < count; ++k) {
      const double a = s->spin + static_cast<double>(k) / static_cast<double>(count) * core::TAU;
      enemies.push_back(spawner.makeWalker(s->x + std::cos(a) * 34, s->y + std::sin(a) * 34, minutes, 0.38));
    }
    if (burst) burst(s->x, s->y, 12, "#ff7b66", 165);
  }
}

void updateEnemyHazards(double dt, HazardList& hazards, PlayerTarget& player) {
  player.setGroundSlowFactor(1);
  for (auto& pool : hazards) {
    pool.timer -= dt;
    pool.tick -= dt;
    const double dx = player.x() - pool.x, dy = player.y() - pool.y;
    if (std::hypot(dx, dy) >= pool.radius + player.radius()) continue;
    player.setGroundSlowFactor(std::min(player.groundSlowFactor(), 0.72));
    if (pool.tick <= 0) {
      pool.tick = 0.55;
      player.applyIncomingDamage(3);
    }
  }
  std::erase_if(hazards, [](const EnemyHazard& p) { return p.timer <= 0; });
}

void drawEnemyHazards(platform::Canvas2D& ctx, const HazardList& hazards, double time) {
  const double t = time * 1000;
  const double pulse = 4 + std::sin(t / 180) * 3;
  for (const auto& pool : hazards) {
    const double life = std::max(0.0, pool.maxTimer > 0 ? pool.timer / pool.maxTimer : 0);
    ctx.save();
    ctx.setGlobalAlpha(0.22 + life * 0.22);
    ctx.setFillStyle("rgba(156, 255, 62, 0.38)");
    ctx.setShadowColor("#9cff3e");
    ctx.setShadowBlur(18);
    ctx.beginPath();
    ctx.arc(pool.x, pool.y, pool.radius + pulse, 0, core::TAU);
    ctx.fill();
    ctx.setShadowBlur(0);
    ctx.setGlobalAlpha(0.65 * life);
    ctx.setStrokeStyle("rgba(234, 255, 190, 0.8)");
    ctx.setLineWidth(2);
    ctx.setLineDash({8, 8});
    ctx.beginPath();
    ctx.arc(pool.x, pool.y, pool.radius, 0, core::TAU);
    ctx.stroke();
    ctx.restore();
  }
}

void resolveEnemySeparation(EnemyList& enemies) {
  // Kept from frame to frame: the crowd is refilled, its storage stays.
  static core::SpatialGrid grid(32);
  grid.clear();
  for (std::size_t i = 0; i < enemies.size(); ++i) grid.add(static_cast<int>(i), enemies[i]->x, enemies[i]->y);
  grid.build();

  for (const auto& e : enemies) {
    // Earlier pushes of this pass may have moved it: look around where it stands now.
    const std::int64_t cx = grid.cellOf(e->x), cy = grid.cellOf(e->y);
    for (std::int64_t ox = -1; ox <= 1; ++ox) {
      for (std::int64_t oy = -1; oy <= 1; ++oy) {
        grid.forEachInCell(cx + ox, cy + oy, [&](int j) {
          Enemy* other = enemies[static_cast<std::size_t>(j)].get();
          if (other != e.get()) e->separateFrom(*other);
        });
      }
    }
  }
}

double contactDamageOf(const Enemy& e) {
  return e.contactDamage * e.campDamageMult * (e.relayBuffed ? e.relayDamageMult : 1);
}

void resolveEnemyContact(EnemyList& enemies, PlayerTarget& player, const std::function<bool()>& stillRunning) {
  // A touch can end the run and re-enter the game, so walk by index and hold the enemy.
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const std::shared_ptr<Enemy> e = enemies[i];
    if (e->dead || e->isAlly || e->isAnchor) continue;
    const double reach = e->radius + player.radius();
    const double dx = e->x - player.x(), dy = e->y - player.y();
    // Most enemies are far: leave them before taking the root.
    if (dx * dx + dy * dy > reach * reach * core::FAR_MARGIN) continue;
    if (std::hypot(dx, dy) >= reach) continue;
    player.touchedByEnemy(*e);
    if (stillRunning && !stillRunning()) return;
  }
}

int tryFuseMobs(double dt, double& fusionTimer, EnemyList& enemies) {
  fusionTimer -= dt;
  if (fusionTimer > 0) return 0;
  fusionTimer = FUSION_INTERVAL;

  constexpr double CELL = 46;
  std::unordered_map<std::int64_t, std::size_t> cellSlot;
  std::vector<std::vector<std::shared_ptr<Enemy>>> cells;  // in the order first filled
  for (const auto& e : enemies) {
    if (e->dead || !roles(*e).fuses || e->isElite || e->isBoss || e->isAlly || e->radius > 14) continue;
    const std::int64_t key = cellKey(cellIndex(e->x, CELL), cellIndex(e->y, CELL));
    auto [it, fresh] = cellSlot.try_emplace(key, cells.size());
    if (fresh) cells.emplace_back();
    cells[it->second].push_back(e);
  }

  int fused = 0;
  for (const auto& group : cells) {
    if (fused >= 3) break;
    if (group.size() < 5) continue;
    double sx = 0, sy = 0, hpSum = 0, xpSum = 0;
    for (const auto& e : group) {
      sx += e->x;
      sy += e->y;
      hpSum += e->hp;
      xpSum += e->xpValue;
      e->dead = true;  // absorbed: no event, no kill, no crystal
    }
    const double n = static_cast<double>(group.size());
    EnemyOptions o;
    o.x = sx / n;
    o.y = sy / n;
    o.hp = core::js::round(hpSum * 0.9);
    o.speed = 62;
    o.contactDamage = 16;
    o.xpValue = xpSum;
    o.radius = 20;
    o.color = "#ff3d6e";
    enemies.push_back(std::make_shared<Enemy>(o));
    ++fused;
    core::events.emit(core::ev::MobsFused{o.x, o.y});
  }
  return fused;
}

void countKill(const core::ev::EnemyDied& enemy, int& kills, int& eliteKills, int& bossKills) {
  kills += 1;
  if (enemy.isElite) eliteKills += 1;
  if (enemy.isBoss) bossKills += 1;
}

double killShake(const core::ev::EnemyDied& enemy) {
  if (enemy.isBoss) return 0.55;
  if (enemy.isElite) return 0.14;
  return 0;
}

void explodeDemolisher(const core::ev::EnemyDied& demolisher, const EnemyList& enemies, PlayerTarget* player,
                       arena::Camera* camera) {
  if (!demolisher.blast) return;
  const core::ev::DeathBlast& blast = *demolisher.blast;
  const double r = blast.radius;
  core::events.emit(core::ev::DemolisherExploded{demolisher.x, demolisher.y, r});
  if (camera) camera->addShake(DEMOLISHER_SHAKE);
  if (player && std::hypot(player->x() - demolisher.x, player->y() - demolisher.y) <= r)
    player->applyIncomingDamage(blast.playerDamage);
  core::DamageMeta meta;
  meta.source = core::DamageSource::Explosive;
  // Taken before any hit: deaths and appends during the blast leave the walk alone.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
  const EnemyList targets = enemies;
  for (const auto& e : targets) {
    // The demolisher itself is dead already.
    if (e->dead || e->isAlly || e->isBoss) continue;
    if (std::hypot(e->x - demolisher.x, e->y - demolisher.y) > r) continue;
    e->takeDamage(blast.enemyDamage, &meta);
  }
}

std::function<void(const core::ev::EnemyDied&)> demolisherRule(const EnemyList& enemies, PlayerTarget& player,
                                                               arena::Camera& camera) {
  return [&enemies, &player, &camera](const core::ev::EnemyDied& e) {
    if (e.kind == EnemyKind::Demolisher) explodeDemolisher(e, enemies, &player, &camera);
  };
}

}  // namespace enemies
