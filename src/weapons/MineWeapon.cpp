/*
 * Each update lays a mine at the player's position when one is due, then moves every mine through
 * its stages: arming, armed, blown. Which stage a mine is in follows from explodeT and arm alone,
 * and draw reads the same two. A blown mine stays in the list for BLAST_SHOW seconds so that its
 * ring can be drawn, and is then erased.
 */
#include "weapons/MineWeapon.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Wielder.hpp"

namespace weapons {

double MineWeapon::currentDamage() const { return damage * player_.effectiveDamage(); }

void MineWeapon::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) {
  std::vector<Mine>& mines = deployed.mines;
  timer -= dt;
  const auto waiting = std::count_if(mines.begin(), mines.end(), [](const Mine& m) { return !m.explodeT; });
  // Arming mines count towards the limit, blown ones do not. At the limit the timer keeps running
  // below zero, so the next mine is laid in the first update that finds a free place.
  if (timer <= 0 && waiting < maxMines) {
    timer = interval;
    mines.push_back({player_.position().x, player_.position().y, armTime, std::nullopt, 0});
  }

  for (std::size_t i = 0; i < mines.size(); ++i) {
    Mine& m = mines[i];
    // Tests that a blast time exists, not its value: a mine blown this frame holds 0 and already
    // counts as blown.
    if (m.explodeT) {
      *m.explodeT += dt;
      continue;
    }
    if (m.arm > 0) {
      m.arm -= dt;
      continue;
    }
    m.blink += dt;
    for (const auto& t : targets) {
      if (!t || t->dead || t->isAlly) continue;
      const double dx = t->x - m.x, dy = t->y - m.y;
      const double reach = triggerRadius + t->radius;
      if (dx * dx + dy * dy < reach * reach) {
        explode(m, targets, beat);
        break;
      }
    }
  }
  std::erase_if(mines, [](const Mine& m) { return m.explodeT && *m.explodeT >= BLAST_SHOW; });
}

void MineWeapon::explode(Mine& mine, const TargetList& targets, audio::RhythmClock& beat) {
  // Marked before any damage is dealt, so the mine is already spent when listeners hear of a hit.
  mine.explodeT = 0;
  const double blast = currentDamage() * beat.damageMultiplier();
  const core::DamageMeta meta{core::DamageSource::Explosive};
  const double r2 = blastRadius * blastRadius;
  const double mx = mine.x, my = mine.y;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    if (!t || t->dead || t->isAlly) continue;
    const double dx = t->x - mx, dy = t->y - my;
    // Measured to the target's centre, whereas the trigger also adds the target's radius.
    if (dx * dx + dy * dy < r2) t->takeDamage(blast, &meta);
  }
  core::events.emit(core::ev::MineExploded{mx, my});
}

void MineWeapon::draw(platform::Canvas2D& ctx, const Deployed& deployed) {
  const std::vector<Mine>& mines = deployed.mines;
  if (mines.empty()) return;
  ctx.save();
  for (const auto& m : mines) {
    if (m.explodeT) {
      // Halfway through, at 0.15 s, k is 0.5: the ring has half the blast radius, half its opacity
      // and a width of 3.5.
      const double k = *m.explodeT / BLAST_SHOW;
      ctx.setGlobalAlpha(std::max(0.0, 1 - k));
      platform::drawGlowing(ctx, 18, "#ffb52e", [&](platform::Canvas2D& c) {
        c.setStrokeStyle("#ffb52e");
        c.setLineWidth(5 * (1 - k) + 1);
        c.beginPath();
        c.arc(m.x, m.y, blastRadius * k, 0, core::TAU);
        c.stroke();
      });
      continue;
    }
    const bool arming = m.arm > 0;
    // An armed mine changes light every third of a second: at blink 0.5, floor(1.5) is 1, which is
    // odd, so it is dark. An arming one stays lit but faint.
    const bool lit = arming || static_cast<long long>(std::floor(m.blink * 3)) % 2 == 0;
    ctx.setGlobalAlpha(arming ? 0.45 : 1);
    platform::drawGlowing(ctx, lit ? 12 : 4, "#ffb52e", [&](platform::Canvas2D& c) {
      c.setFillStyle("#2a2a32");
      c.beginPath();
      c.arc(m.x, m.y, 8, 0, core::TAU);
      c.fill();
      c.setFillStyle(lit ? "#ffb52e" : "#7a5a20");
      c.beginPath();
      c.arc(m.x, m.y, 3.5, 0, core::TAU);
      c.fill();
    });
  }
  ctx.restore();
}

}  // namespace weapons
