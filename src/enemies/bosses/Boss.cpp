#include "enemies/bosses/Boss.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "core/RunRandom.hpp"
#include "enemies/PlayerTarget.hpp"
#include "i18n/I18n.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Platform.hpp"

namespace enemies {

std::string_view behaviorId(BossBehavior behavior) {
  switch (behavior) {
    case BossBehavior::Chase: return "chase";
    case BossBehavior::Telegraph: return "telegraph";
    case BossBehavior::Charge: return "charge";
    case BossBehavior::Spit: return "spit";
    case BossBehavior::Reposition: return "reposition";
    case BossBehavior::Summon: return "summon";
    case BossBehavior::Orbit: return "orbit";
    case BossBehavior::PrismTelegraph: return "prismTelegraph";
    case BossBehavior::Fortify: return "fortify";
    case BossBehavior::OpenTelegraph: return "openTelegraph";
    case BossBehavior::Open: return "open";
    case BossBehavior::AnchorPatrol: return "anchorPatrol";
  }
  return "chase";
}

namespace {

EnemyOptions colossusOptions(const BossOptions& o) {
  EnemyOptions e;
  e.x = o.x;
  e.y = o.y;
  e.hp = Boss::baseHitPoints(o.level, o.hpMult);
  e.speed = 85;
  e.contactDamage = 40;
  e.xpValue = 0;
  e.radius = 40;
  e.color = "#ff2244";
  return e;
}

}  // namespace

double Boss::baseHitPoints(int level, double hpMult) {
  return core::js::round((BASE_HP + HP_PER_LEVEL * level) * hpMult);
}

const BossKind COLOSSUS_KIND{
    .bossType = core::BossType::Colossus,
    .nameKey = "boss.colossus",
    .color = "#ff2244",
    .sides = 6,
    .sidesEnraged = 10,
    .hpFactor = 1,
    .speed = 85,
    .behavior = BossBehavior::Chase,
    .behaviorTimer = 3,
};

Boss::Boss(const BossOptions& o, const audio::RhythmClock& beat) : Boss(o, beat, COLOSSUS_KIND) {}

Boss::Boss(const BossOptions& o, const audio::RhythmClock& beat, const BossKind& bossKind)
    : Enemy(colossusOptions(o)),
      bossType(bossKind.bossType),
      level(o.level),
      name(i18n::t(bossKind.nameKey)),
      beat(beat) {
  isBoss = true;
  color = bossKind.color;
  sides = bossKind.sides;
  phaseSidesEnraged = bossKind.sidesEnraged;
  if (bossKind.hpFactor != 1) scaleHitPoints(bossKind.hpFactor);
  speed = bossKind.speed;
  behavior = bossKind.behavior;
  behaviorTimer = bossKind.behaviorTimer;
  telegraphWidth = bossKind.telegraphWidth;
}

void Boss::scaleHitPoints(double factor) {
  maxHp = core::js::round(maxHp * factor);
  hp = maxHp;
}

bool Boss::tickPresentation(double dt) {
  if (hitFlash > 0) hitFlash -= dt;
  if (entranceTimer > 0) {
    entranceTimer = std::max(0.0, entranceTimer - dt);
    return true;
  }
  return false;
}

bool Boss::shouldEnrage() const {
  if (enraged) return false;
  return hp <= enrageThreshold.value_or(maxHp / 2);
}

double Boss::movementSpeed(double speedMult) const { return relayBuffed ? speedMult * relaySpeedMult : speedMult; }

void Boss::announceEnrage() const { core::events.emit(core::ev::BossEnraged{x, y, color}); }

void Boss::enrage() {
  enraged = true;
  pace = 0.65;
  speed *= 1.35;
  chargeSpeed = 560;
  color = "#ff5f2e";
  sides = phaseSidesEnraged;
  announceEnrage();
}

Boss::Aim Boss::aimAt(const PlayerTarget& player) const {
  const double dx = player.x() - x, dy = player.y() - y;
  double dist = std::hypot(dx, dy);
  if (dist == 0) dist = 1;
  return {dx, dy, dist, dx / dist, dy / dist};
}

void Boss::update(double dt, PlayerTarget& player, EnemyProjectileList* shots, double speedMult, EnemyList* enemies) {
  if (dead) return;
  tickVortexSlow(dt);  // the mark fades on world time; a boss is never slowed by it
  beforeEntrance(dt, player);
  if (tickPresentation(dt)) return;
  countDown(dt);
  if (shouldEnrage()) enrage();
  step({dt, player, shots, speedMult, enemies, aimAt(player)});
}

void Boss::step(const BossStep& s) {
  const double dt = s.dt;
  const Aim& aim = s.aim;
  EnemyProjectileList* shots = s.shots;
  switch (behavior) {
    case BossBehavior::Chase: {
      const double walk = speed * movementSpeed(s.speedMult) * dt;
      x += aim.nx * walk;
      y += aim.ny * walk;
      if (behaviorTimer > 0) break;
      cycle += 1;
      if (cycle % 2 == 1) {
        behavior = BossBehavior::Telegraph;
        behaviorTimer = beat.timeToNextBeatBoundary(enraged ? 1 : 2);
        chargeDir = {aim.nx, aim.ny};
      } else {
        behavior = BossBehavior::Spit;
        behaviorTimer = beat.timeToNextBeatBoundary(1);
        spitBurst(shots);
      }
      break;
    }
    case BossBehavior::Telegraph:
      if (behaviorTimer <= 0) {
        behavior = BossBehavior::Charge;
        behaviorTimer = 0.7;
      }
      break;
    case BossBehavior::Charge:
      // The charge ignores the tempo and the relay: only walking uses them.
      x += chargeDir.x * chargeSpeed * dt;
      y += chargeDir.y * chargeSpeed * dt;
      if (behaviorTimer <= 0) {
        impactBurst(shots);
        restAfterAttack(BossBehavior::Chase, 2.8, 1);
      }
      break;
    case BossBehavior::Spit:
      if (behaviorTimer <= 0) restAfterAttack(BossBehavior::Chase, 2.8, 1);
      break;
    default: break;
  }
}

double fanAngle(double center, int i, int count, double spacing) { return center + (i - (count - 1) / 2.0) * spacing; }

void Boss::fireShot(EnemyProjectileList& shots, double angle, const VolleyShot& shot) const {
  EnemyProjectileOptions o;
  o.x = x;
  o.y = y;
  o.dirX = std::cos(angle);
  o.dirY = std::sin(angle);
  o.speed = shot.speed;
  o.damage = shot.damage;
  o.lifetime = shot.lifetime;
  o.color = std::string(shot.color);
  o.radius = shot.radius;
  shots.push_back(std::make_shared<EnemyProjectile>(o));
}

void Boss::fireFan(EnemyProjectileList& shots, double center, int count, double spacing, const VolleyShot& shot) const {
  for (int i = 0; i < count; ++i) fireShot(shots, fanAngle(center, i, count, spacing), shot);
}

void Boss::fireRing(EnemyProjectileList& shots, int count, const VolleyShot& shot) const {
  const double r = core::random();
  const double offset = r * core::TAU;
  for (int i = 0; i < count; ++i) fireShot(shots, offset + static_cast<double>(i) / count * core::TAU, shot);
}

void Boss::restAfterAttack(BossBehavior next, double base, double spread) {
  behavior = next;
  const double r = core::random();
  behaviorTimer = (base + r * spread) * pace;
}

void Boss::spitBurst(EnemyProjectileList* shots) {
  if (!shots) return;
  fireRing(*shots, enraged ? 14 : 10, {enraged ? 190.0 : 170.0, enraged ? 13.0 : 10.0, 3, "#ff6a4c"});
}

void Boss::impactBurst(EnemyProjectileList* shots) {
  if (!shots) return;
  const double base = std::atan2(chargeDir.y, chargeDir.x);
  fireFan(*shots, base, enraged ? 12 : 8, 0.18, {enraged ? 280.0 : 235.0, enraged ? 11.0 : 8.0, 1.05, "#ff9f5a", 5});
  core::events.emit(core::ev::BossImpact{x, y, std::string("#ff9f5a")});
}

// ---- drawing ----

void Boss::draw(platform::Canvas2D& ctx, const DrawAudio& audio) { drawBoss(ctx, audio); }

void Boss::drawBoss(platform::Canvas2D& ctx, const DrawAudio& audio) const {
  const double now = beat.nowMs();
  // the bass swells it, the entrance grows it
  const double bump = 1 + audio.impact * (enraged ? 0.6 : 0.45);
  const bool entering = entranceTimer > 0;
  const double progress = 1 - entranceTimer / entranceDuration;
  const double r = radius * bump * (entering ? 0.18 + 0.82 * std::sin(progress * core::PI / 2) : 1);

  if (entering) drawEntrance(ctx, progress);
  if (behavior == BossBehavior::Telegraph) drawAttackTelegraph(ctx);
  drawChargeTrail(ctx, r);
  drawRings(ctx, r, now);
  drawBody(ctx, r, now / 1000);
  drawFace(ctx, r, now / 1000);
}

void Boss::drawChargeTrail(platform::Canvas2D& ctx, double r) const {
  if (behavior != BossBehavior::Charge) return;
  ctx.save();
  ctx.setGlobalAlpha(0.3);
  ctx.setFillStyle(color);
  ctx.beginPath();
  ctx.arc(x - chargeDir.x * 30, y - chargeDir.y * 30, 0.9 * r, 0, core::TAU);
  ctx.fill();
  ctx.restore();
}

void Boss::drawRings(platform::Canvas2D& ctx, double r, double now) const {
  if (enraged) {
    ctx.save();
    ctx.setStrokeStyle("rgba(255, 60, 40, 0.35)");
    ctx.setLineWidth(5);
    ctx.beginPath();
    ctx.arc(x, y, r + 8 + 4 + 3 * std::sin(now / 110), 0, core::TAU);
    ctx.stroke();
    ctx.restore();
  }
  if (relayBuffed) {
    ctx.save();
    platform::drawGlowing(ctx, 18, "#be7bff", [&](platform::Canvas2D& c) {
      c.setLineDash({7, 6});
      c.setStrokeStyle("rgba(190, 123, 255, 0.88)");
      c.setLineWidth(3);
      c.beginPath();
      c.arc(x, y, r + 20, 0, core::TAU);
      c.stroke();
    });
    ctx.restore();
  }
}

void Boss::drawBody(platform::Canvas2D& ctx, double r, double s) const {
  // filled with its glow, then outlined without; the glows go to the glow layer on the layered
  // frame
  const int corners = behavior == BossBehavior::Charge ? 4 : behavior == BossBehavior::Spit ? sides + 2 : sides;
  ctx.save();
  platform::drawGlowing(ctx, enraged ? 46 : 34, color, [&](platform::Canvas2D& c) {
    c.setFillStyle(hitFlash > 0 ? std::string("#ffffff") : color);
    c.beginPath();
    c.regularPolygon(x, y, 1.08 * r, corners, 0.7 * s);
    c.fill();
  });
  ctx.restore();
  ctx.save();
  ctx.setStrokeStyle("rgba(10, 10, 14, 0.8)");
  ctx.setLineWidth(5);
  ctx.beginPath();
  ctx.regularPolygon(x, y, 1.08 * r, corners, 0.7 * s);
  ctx.stroke();
  ctx.restore();
}

void Boss::drawFace(platform::Canvas2D& ctx, double r, double s) const {
  // the core
  ctx.save();
  ctx.setFillStyle("rgba(10, 10, 14, 0.45)");
  ctx.beginPath();
  ctx.regularPolygon(x, y, 0.55 * r, 4, -1.1 * s);
  ctx.fill();
  ctx.restore();
  // the eyes, at fixed offsets whatever the size
  ctx.save();
  ctx.setStrokeStyle("#0d0d10");
  ctx.setLineWidth(4);
  ctx.beginPath();
  ctx.moveTo(x - 18, y - 14);
  ctx.lineTo(x - 6, y - 7);
  ctx.moveTo(x + 18, y - 14);
  ctx.lineTo(x + 6, y - 7);
  ctx.stroke();
  ctx.restore();
}

void Boss::drawEntrance(platform::Canvas2D& ctx, double progress) const {
  ctx.save();
  ctx.translate(x, y);
  ctx.rotate(1.5 * core::PI * progress);
  ctx.setGlobalAlpha(0.2 + 0.75 * progress);
  platform::drawGlowing(ctx, 28, color, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(color);
    for (int i = 0; i < 3; ++i) {
      c.setLineWidth(6 - 1.5 * i);
      c.setLineDash({28.0 - 5 * i, 14.0 + 4 * i});
      c.beginPath();
      c.arc(0, 0, (150 - 92 * progress) + 24 * i, 0.6 * i, 1.55 * core::PI + 0.6 * i);
      c.stroke();
    }
    c.setLineDash({});
  });
  ctx.restore();
}

void Boss::drawAttackTelegraph(platform::Canvas2D& ctx) const {
  const double now = beat.nowMs();
  const bool even = static_cast<long long>(std::floor(now / 100)) % 2 == 0;
  const double sx = -chargeDir.y * telegraphWidth, sy = chargeDir.x * telegraphWidth;
  const double ex = x + chargeDir.x * telegraphRange, ey = y + chargeDir.y * telegraphRange;
  ctx.save();
  ctx.setFillStyle(even ? "rgba(255, 72, 62, 0.16)" : "rgba(255, 72, 62, 0.08)");
  ctx.beginPath();
  ctx.moveTo(x + sx, y + sy);
  ctx.lineTo(ex + sx, ey + sy);
  ctx.lineTo(ex - sx, ey - sy);
  ctx.lineTo(x - sx, y - sy);
  ctx.closePath();
  ctx.fill();
  platform::drawGlowing(ctx, 12, "#ff5a4c", [&](platform::Canvas2D& c) {
    c.setStrokeStyle(even ? "rgba(255, 120, 90, 0.9)" : "rgba(255, 120, 90, 0.5)");
    c.setLineWidth(3);
    c.beginPath();
    c.moveTo(x + sx, y + sy);
    c.lineTo(ex + sx, ey + sy);
    c.moveTo(x - sx, y - sy);
    c.lineTo(ex - sx, ey - sy);
    c.stroke();
  });
  ctx.restore();
}

}  // namespace enemies
