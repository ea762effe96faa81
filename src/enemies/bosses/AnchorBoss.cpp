#include "enemies/bosses/AnchorBoss.hpp"

#include <algorithm>
#include <cmath>

#include "arena/Arena.hpp"
#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "enemies/ArenaView.hpp"
#include "enemies/PlayerTarget.hpp"
#include "i18n/I18n.hpp"
#include "platform/GlowSprites.hpp"

namespace enemies {

// ---- the beacon ----

namespace {
EnemyOptions beaconOptions(const AnchorBoss* parent, double x, double y) {
  EnemyOptions o;
  o.x = x;
  o.y = y;
  o.hp = 150 + 18 * (parent ? parent->level : 1);
  o.speed = 0;
  o.contactDamage = 0;
  o.xpValue = 0;
  o.radius = 18;
  o.color = "#c66cff";
  o.kind = EnemyKind::Anchor;
  return o;
}
}  // namespace

AnchorNode::AnchorNode(const std::shared_ptr<AnchorBoss>& p, const audio::RhythmClock& beat, double px, double py,
                       int i)
    : Enemy(beaconOptions(p.get(), px, py)), parent(p), index(i), beat_(beat) {
  isAnchor = true;
  zoneRadius = parentEnraged() ? 112 : 96;
  fireTimer = 0.8 + 0.22 * index;
}

bool AnchorNode::parentEnraged() const {
  if (auto p = parent.lock()) lastParentEnraged_ = p->enraged;
  return lastParentEnraged_;
}

void AnchorNode::update(double dt, PlayerTarget& player, EnemyProjectileList* shots, double, EnemyList*) {
  if (dead) return;
  tickVortexSlow(dt);  // the mark fades on world time; a boss is never slowed by it
  if (hitFlash > 0) hitFlash -= dt;
  spin += 1.5 * dt;
  damageTimer -= dt;
  fireTimer -= dt;

  const double dx = player.x() - x, dy = player.y() - y;
  const double reach = zoneRadius + player.radius();
  if (dx * dx + dy * dy < reach * reach) {
    player.setGroundSlowFactor(std::min(player.groundSlowFactor(), 0.82));
    if (damageTimer <= 0) {
      damageTimer = 0.7;
      player.applyIncomingDamage(2);
    }
  }

  if (fireTimer <= 0 && shots) {
    const bool angry = parentEnraged();
    fireTimer = angry ? 1.15 : 1.45;
    double len = std::hypot(x, y);
    if (len == 0) len = 1;
    EnemyProjectileOptions o;
    o.x = x;
    o.y = y;
    o.dirX = -x / len;
    o.dirY = -y / len;
    o.speed = angry ? 155 : 125;
    o.damage = angry ? 8 : 6;
    o.lifetime = 4;
    o.color = "#d890ff";
    o.radius = 5;
    shots->push_back(std::make_shared<EnemyProjectile>(o));
  }
}

void AnchorNode::draw(platform::Canvas2D& ctx, const DrawAudio&) {
  const double now = beat_.nowMs();
  const double pulse = 4 + 3 * std::sin(now / 120 + index);

  ctx.save();
  ctx.setGlobalAlpha(0.13);
  ctx.setFillStyle("#a54cff");
  ctx.beginPath();
  ctx.arc(x, y, zoneRadius + pulse, 0, core::TAU);
  ctx.fill();
  ctx.setGlobalAlpha(0.56);
  ctx.setLineDash({9, 8});
  ctx.setStrokeStyle("#d890ff");
  ctx.setLineWidth(2);
  ctx.beginPath();
  ctx.arc(x, y, zoneRadius, 0, core::TAU);
  ctx.stroke();
  ctx.restore();

  ctx.save();
  ctx.setGlobalAlpha(1);
  platform::drawGlowing(ctx, 18, "#c66cff", [&](platform::Canvas2D& c) {
    c.setFillStyle(hitFlash > 0 ? "#ffffff" : "#c66cff");
    c.beginPath();
    c.regularPolygon(x, y, radius, 4, spin + core::PI / 4);
    c.fill();
    c.setStrokeStyle("#170d22");
    c.setLineWidth(3);
    c.stroke();
  });
  ctx.restore();

  if (hp < maxHp) {
    const double w = 2 * radius;
    ctx.save();
    ctx.setFillStyle("rgba(0, 0, 0, 0.55)");
    ctx.fillRect(x - radius, y - radius - 8, w, 3);
    ctx.setFillStyle("#e8c9ff");
    ctx.fillRect(x - radius, y - radius - 8, w * std::max(0.0, hp / maxHp), 3);
    ctx.restore();
  }
}

// ---- the Anchor ----

const BossKind ANCHOR_KIND{
    .bossType = core::BossType::Anchor,
    .nameKey = "boss.anchor",
    .color = "#a54cff",
    .sides = 4,
    .sidesEnraged = 6,
    .hpFactor = 0.98,
    .speed = 72,
    .behavior = BossBehavior::AnchorPatrol,
    .behaviorTimer = 3,
};

AnchorBoss::AnchorBoss(const BossOptions& o, const audio::RhythmClock& beat) : Boss(o, beat, ANCHOR_KIND) {}

int AnchorBoss::standingAnchors() const {
  int n = 0;
  for (const auto& w : anchors)
    if (auto a = w.lock(); a && !a->dead) ++n;
  return n;
}

bool AnchorBoss::takeDamage(double amount, const core::DamageMeta* meta) {
  if (dead) return false;
  const int missing = std::max(0, 3 - standingAnchors());
  return Boss::takeDamage(amount * (1 + 0.16 * missing), meta);
}

void AnchorBoss::enrage() {
  enraged = true;
  pace = 0.74;
  speed *= 1.18;
  color = "#ec8dff";
  sides = phaseSidesEnraged;
  anchorLayout += 0.62;
  retireAnchors();
  anchorRespawnTimer = 0.55;
  announceEnrage();
}

void AnchorBoss::retireAnchors() {
  for (const auto& w : anchors)
    if (auto a = w.lock()) a->dead = true;
  for (const auto& e : pendingAdds) e->dead = true;
  anchors.clear();
  pendingAdds.clear();
}

void AnchorBoss::step(const BossStep& s) {
  const double dt = s.dt;
  const Aim& aim = s.aim;

  const std::size_t previous = anchors.size();
  std::erase_if(anchors, [](const std::weak_ptr<AnchorNode>& w) {
    auto a = w.lock();
    return !a || a->dead;
  });
  if (previous > 0 && anchors.empty()) anchorRespawnTimer = 4.2 * pace;

  // Drift at a middle distance; the side turns with real time, whatever the world does.
  const double radial = aim.dist > 295 ? 1 : aim.dist < 195 ? -0.7 : 0;
  const double side = std::sin(beat.nowMs() / 900) > 0 ? 1 : -1;
  const double v = speed * movementSpeed(s.speedMult);
  x += (aim.nx * radial - aim.ny * side * 0.34) * v * dt;
  y += (aim.ny * radial + aim.nx * side * 0.34) * v * dt;

  if (!anchorsStarted) {
    anchorsStarted = true;
    deployAnchors(s.player);
    return;
  }
  if (anchors.empty() && pendingAdds.empty()) {
    if (anchorRespawnTimer > 0) anchorRespawnTimer -= dt;
    if (anchorRespawnTimer <= 0) deployAnchors(s.player);
  }
}

void AnchorBoss::deployAnchors(const PlayerTarget& player) {
  auto self = std::static_pointer_cast<AnchorBoss>(weak_from_this().lock());
  for (int i = 0; i < 3; ++i) {
    const double angle = anchorLayout + i / 3.0 * core::TAU;
    const double distance = enraged ? 270 : 245;
    double px = player.x() + std::cos(angle) * distance;
    double py = player.y() + std::sin(angle) * distance;
    if (game_) {
      const arena::Polygon points = game_->arenaPoints(game_->arenaRadius() - 42);
      if (!arena::pointInPolygon(px, py, points)) {
        const core::Vec2 p = arena::closestPointOnArena(px, py, points);
        px = p.x;
        py = p.y;
      }
    }
    auto node = std::make_shared<AnchorNode>(self, beat, px, py, i);
    anchors.push_back(node);
    pendingAdds.push_back(node);
  }
  core::events.emit(core::ev::BossAnchors{x, y, color});
}

void AnchorBoss::draw(platform::Canvas2D& ctx, const DrawAudio& audio) {
  ctx.save();
  platform::drawGlowing(ctx, 12, "#c66cff", [&](platform::Canvas2D& c) {
    c.setLineDash({7, 8});
    c.setStrokeStyle("rgba(216, 144, 255, 0.35)");
    c.setLineWidth(2);
    for (const auto& w : anchors) {
      auto a = w.lock();
      if (!a || a->dead) continue;
      c.beginPath();
      c.moveTo(x, y);
      c.lineTo(a->x, a->y);
      c.stroke();
    }
  });
  ctx.setLineDash({});
  ctx.restore();
  drawBoss(ctx, audio);
}

}  // namespace enemies
