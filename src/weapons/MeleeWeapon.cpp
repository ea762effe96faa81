/*
 * A swing deals all its damage in the one update where startSwing returns true; the frames after
 * it only play it back. The constructor copies a row of MELEE_VARIANTS into the weapon's own
 * fields, and both the hit test and the drawing read range from there, so a longer reach shows in
 * both. swingSide takes no part in the hit test: it only picks the axe's direction or the jabbing
 * fist.
 */
#include "weapons/MeleeWeapon.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Wielder.hpp"
#include "weapons/TargetSearch.hpp"

namespace weapons {

namespace {
constexpr double FIST_CORRIDOR = 16;  // half-width of the jab, added to the target's radius
constexpr double FIST_GUARD = 15;     // px out from the player's centre at rest
constexpr double FIST_SPACING = 9;
}  // namespace

// An id without a row gets the first one, the blade; the constructor therefore stores the row's
// id, so that isFists() agrees with the numbers it copied.
const MeleeVariant& meleeVariant(MeleeVariantId id) {
  for (const auto& v : MELEE_VARIANTS)
    if (id == v.id) return v;
  return MELEE_VARIANTS[0];
}

MeleeWeapon::MeleeWeapon(player::Wielder& player, MeleeVariantId variantId) : player_(player) {
  const MeleeVariant& v = meleeVariant(variantId);
  variant = v.id;
  damage = v.damage;
  swingRate = v.swingRate;
  range = v.range;
  maxRange = v.maxRange;
  arc = v.arc;
  knockback = v.knockback;
  color = v.color;
}

double MeleeWeapon::currentDamage() const { return damage * player_.effectiveMeleeDamage(); }

double MeleeWeapon::currentInterval() const { return 1 / (swingRate * player_.effectiveFireRate()); }

void MeleeWeapon::update(double dt, const TargetList& targets, Deployed&, audio::RhythmClock& beat) {
  const double px = player_.position().x, py = player_.position().y;
  if (!startSwing(*this, dt, targets, px, py, false)) return;
  swingSide = -swingSide;

  const bool fists = isFists();
  // The counter is spent by the swing even when a kill's listeners leave nothing to strike.
  const double counter = fists ? player_.consumeMeleeCounter() : 1.0;
  // Worked out once before the loop, so every target struck takes the same amount and the beat is
  // asked once per swing, however many it hits.
  const double swingDamage = currentDamage() * beat.damageMultiplier() * counter;
  const double dirX = std::cos(swingAngle), dirY = std::sin(swingAngle);
  const core::DamageMeta meta{core::DamageSource::Melee};

  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    if (!t || t->dead) continue;
    const double dx = t->x - px, dy = t->y - py;
    const double reach = range + t->radius;
    bool struck;
    if (fists) {
      // Splits the offset into a part along the jab and a part across it. With range 52, a target
      // of radius 10 at (40, 20) and a jab along +x, along is 40 of 62 and lateral 20 of 26, so it
      // is struck; at (-5, 0) along is negative and it is missed.
      const double along = dx * dirX + dy * dirY;
      const double lateral = std::abs(dy * dirX - dx * dirY);
      struck = along >= 0 && along <= reach && lateral <= FIST_CORRIDOR + t->radius;
    } else {
      // remainder folds the difference to half a turn either way, for the seam of atan2: a bearing
      // of 3.0 against a swing at -3.0 differs by 6.0, which folds to about -0.28 and lies within
      // the blade's 1.2.
      const double off = std::remainder(std::atan2(dy, dx) - swingAngle, core::TAU);
      struck = dx * dx + dy * dy <= reach * reach && std::abs(off) <= arc / 2;
    }
    if (!struck) continue;
    const bool killed = t->takeDamage(swingDamage, &meta);
    if (killed && !fists && !t->isArenaObject) player_.triggerClassPassive(player::PassiveTrigger::LumberjackKill);
    // dead is read again after the blow, so a target that it killed is not pushed.
    if (!t->isBoss && !t->immovable && !t->dead) pushAlong(*t, dx, dy, knockback);
  }
}

void MeleeWeapon::draw(platform::Canvas2D& ctx, const Deployed&) {
  if (swingTimer <= 0) return;
  const double k = 1 - swingTimer / swingDuration;
  if (isFists()) drawFists(ctx, k);
  else drawAxe(ctx, k);
}

void MeleeWeapon::drawAxe(platform::Canvas2D& ctx, double k) const {
  const double px = player_.position().x, py = player_.position().y;
  // The axe crosses the aim from one edge of the arc to the other: with arc 2.4, from -1.2 to +1.2
  // rad around swingAngle, or the reverse when swingSide is -1.
  const double start = swingAngle - (arc / 2) * swingSide;
  const double current = start + arc * k * swingSide;
  const double fade = 1 - 0.6 * k;

  ctx.save();
  ctx.setGlobalAlpha(0.35 * fade);
  ctx.setFillStyle(color);
  ctx.beginPath();
  ctx.moveTo(px, py);
  // The canvas sweeps from the first angle to the second, so the smaller must come first; on a -1
  // swing the unsorted pair would fill the rest of the circle.
  ctx.arc(px, py, range, std::min(start, current), std::max(start, current));
  ctx.closePath();
  ctx.fill();

  ctx.setGlobalAlpha(0.95 * fade);
  ctx.setLineCap("round");
  const double dx = std::cos(current), dy = std::sin(current);
  const double nx = -dy, ny = dx;
  const double hx = px + dx * range, hy = py + dy * range;
  auto at = [&](double along, double side) {
    return core::Vec2{hx + dx * along + nx * side, hy + dy * along + ny * side};
  };

  ctx.setStrokeStyle("#7a4a2a");
  ctx.setLineWidth(5);
  ctx.beginPath();
  ctx.moveTo(px + dx * 16, py + dy * 16);
  ctx.lineTo(hx - dx * 10, hy - dy * 10);
  ctx.stroke();

  const core::Vec2 blade[] = {at(0, 18), at(11, 8), at(7, -18), at(-9, -10), at(-11, 10)};
  platform::drawGlowing(ctx, 10, color, [&](platform::Canvas2D& c) {
    c.beginPath();
    c.moveTo(blade[0].x, blade[0].y);
    for (int i = 1; i < 5; ++i) c.lineTo(blade[i].x, blade[i].y);
    c.closePath();
    c.setFillStyle(color);
    c.fill();
  });
  ctx.setStrokeStyle("rgba(10, 10, 14, 0.55)");
  ctx.setLineWidth(2);
  ctx.stroke();

  const core::Vec2 heel[] = {at(0, -10), at(-7, -18), at(-12, -5)};
  ctx.beginPath();
  ctx.moveTo(heel[0].x, heel[0].y);
  ctx.lineTo(heel[1].x, heel[1].y);
  ctx.lineTo(heel[2].x, heel[2].y);
  ctx.closePath();
  ctx.setFillStyle("#9fb2c3");
  ctx.fill();
  ctx.restore();
}

void MeleeWeapon::drawFists(platform::Canvas2D& ctx, double k) const {
  const double px = player_.position().x, py = player_.position().y;
  const double dx = std::cos(swingAngle), dy = std::sin(swingAngle);
  const double nx = -dy, ny = dx;
  const double extension = std::sin(k * core::PI);
  ctx.save();
  for (int side : {1, -1}) {
    const bool jabbing = side == swingSide;
    // extension rises from 0 to 1 at mid-swing and falls back, so with range 52 the jabbing fist
    // goes from 15 px out to 52 and home again while the other stays on guard.
    const double reach = jabbing ? FIST_GUARD + (range - FIST_GUARD) * extension : FIST_GUARD;
    const double cx = px + dx * reach + nx * side * FIST_SPACING;
    const double cy = py + dy * reach + ny * side * FIST_SPACING;
    if (jabbing && extension > 0.3) {
      ctx.setGlobalAlpha(0.3);
      ctx.setStrokeStyle(color);
      ctx.setLineWidth(8);
      ctx.beginPath();
      ctx.moveTo(px + dx * FIST_GUARD + nx * side * FIST_SPACING, py + dy * FIST_GUARD + ny * side * FIST_SPACING);
      ctx.lineTo(cx, cy);
      ctx.stroke();
      ctx.setGlobalAlpha(1);
    }
    ctx.beginPath();
    ctx.arc(cx, cy, 6.5, 0, core::TAU);
    ctx.setFillStyle(color);
    ctx.fill();
    ctx.setStrokeStyle("rgba(0, 0, 0, 0.45)");
    ctx.setLineWidth(2);
    ctx.stroke();
  }
  ctx.restore();
}

}  // namespace weapons
