#include "weapons/VortexMineWeapon.hpp"

#include <algorithm>
#include <cmath>

#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Wielder.hpp"

namespace weapons {

void VortexMineWeapon::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock&) {
  std::vector<VortexMine>& mines = deployed.vortexMines;
  timer -= dt;
  if (timer <= 0 && static_cast<int>(mines.size()) < maxMines) {
    timer = interval;
    const double phase = core::random();
    mines.push_back({player_.position().x, player_.position().y, armTime, duration, 0, phase * core::TAU});
  }

  for (auto& m : mines) {
    m.age += dt;
    m.spin += 5.4 * dt;
    if (m.arm > 0) {
      m.arm -= dt;
      continue;
    }
    m.life -= dt;
    if (m.life <= 0) continue;
    for (const auto& t : targets) {
      if (!t || t->dead || t->isAlly) continue;
      const double dx = m.x - t->x, dy = m.y - t->y;
      double dist = std::hypot(dx, dy);
      if (dist == 0) dist = 1;
      if (dist > radius + t->radius) continue;
      const double weight = t->immovable ? 0 : t->isBoss ? BOSS_PULL : 1;
      const double falloff = 1 - std::min(dist / radius, 1.0);
      const double step = pullSpeed * (0.35 + 0.65 * falloff) * weight * dt;
      t->x += dx / dist * step;
      t->y += dy / dist * step;
      t->vortexSlowTimer = std::max(t->vortexSlowTimer, SLOW_HOLD);
      t->vortexSlowFactor = std::min(t->vortexSlowFactor, slowFactor);
    }
  }
  std::erase_if(mines, [](const VortexMine& m) { return m.arm <= 0 && m.life <= 0; });
}

void VortexMineWeapon::draw(platform::Canvas2D& ctx, const Deployed& deployed) {
  for (const auto& m : deployed.vortexMines) {
    const bool armed = m.arm <= 0;
    const double lifeRatio = armed ? std::max(0.0, m.life / duration) : 1;
    const double corePulse = 0.5 + 0.5 * std::sin(11 * m.age);
    ctx.save();
    ctx.translate(m.x, m.y);
    ctx.rotate(m.spin);
    if (armed) {
      for (int i = 0; i < 4; ++i) {
        const double v = 0.9 * m.age + i / 4.0;
        const double phase = v - std::floor(v);
        const char* color = i % 2 == 0 ? "#7ee0ff" : "#a26dff";
        ctx.setGlobalAlpha((0.08 + 0.2 * phase) * lifeRatio);
        platform::drawGlowing(ctx, 14, color, [&](platform::Canvas2D& c) {
          c.setStrokeStyle(color);
          c.setLineWidth(3 + 3 * phase);
          c.beginPath();
          c.arc(0, 0, radius * (1 - 0.88 * phase), 0.15 * core::PI, 1.7 * core::PI);
          c.stroke();
        });
      }
      // the dashed rim glows in the last ring's colour
      ctx.setGlobalAlpha(0.22 * lifeRatio);
      platform::drawGlowing(ctx, 14, "#a26dff", [&](platform::Canvas2D& c) {
        c.setStrokeStyle("#7ee0ff");
        c.setLineWidth(2);
        c.setLineDash({10, 12});
        c.beginPath();
        c.arc(0, 0, radius, 0, core::TAU);
        c.stroke();
        c.setLineDash({});
      });

      ctx.setGlobalAlpha(0.35 * lifeRatio);
      platform::drawGlowing(ctx, 10, "#7ee0ff", [&](platform::Canvas2D& c) {
        for (int i = 0; i < 9; ++i) {
          const double a = (i / 9.0) * core::TAU - 0.6 * m.spin;
          const double d = radius * (0.35 + std::fmod(0.75 * m.age + 0.17 * i, 0.55));
          c.setFillStyle(i % 2 == 0 ? "#7ee0ff" : "#ffffff");
          c.fillRect(std::cos(a) * d - 2, std::sin(a) * d - 2, 4, 4);
        }
      });
    }
    ctx.setGlobalAlpha(armed ? 0.9 : 0.45);
    platform::drawGlowing(ctx, armed ? 18 + 10 * corePulse : 8, "#a26dff", [&](platform::Canvas2D& c) {
      c.setFillStyle(armed ? "#7ee0ff" : "#253044");
      c.beginPath();
      c.arc(0, 0, armed ? 7 + 2 * corePulse : 6, 0, core::TAU);
      c.fill();
      c.setStrokeStyle("#ffffff");
      c.setLineWidth(1.5);
      c.stroke();
    });
    ctx.restore();
  }
}

}  // namespace weapons
