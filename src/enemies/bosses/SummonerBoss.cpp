#include "enemies/bosses/SummonerBoss.hpp"

#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "platform/Platform.hpp"

namespace enemies {

const BossKind HIVE_KIND{
    .bossType = core::BossType::Hive,
    .nameKey = "boss.hive",
    .color = "#ffb52e",
    .sides = 5,
    .sidesEnraged = 9,
    .hpFactor = 1.15,
    .speed = 55,
    .behavior = BossBehavior::Chase,
    .behaviorTimer = 3.5,
};

SummonerBoss::SummonerBoss(const BossOptions& o, const audio::RhythmClock& beat)
    : Boss(o, beat, HIVE_KIND), minionLevel(o.floor.value_or(3)) {
  acceptsRelaySupport = true;
}

void SummonerBoss::step(const BossStep& s) {
  const double dt = s.dt;
  const Aim& aim = s.aim;
  switch (behavior) {
    case BossBehavior::Chase: {
      const double walk = speed * movementSpeed(s.speedMult) * dt;
      x += aim.nx * walk;
      y += aim.ny * walk;
      if (behaviorTimer > 0) break;
      cycle += 1;
      if (cycle % 3 == 0) {
        behavior = BossBehavior::Spit;
        behaviorTimer = beat.timeToNextBeatBoundary(1);
        spitBurst(s.shots);
      } else {
        behavior = BossBehavior::Summon;
        behaviorTimer = beat.timeToNextBeatBoundary(enraged ? 1 : 2);
      }
      break;
    }
    case BossBehavior::Summon:
      if (behaviorTimer <= 0) {
        summonMinions(s.enemies);
        restAfterAttack(BossBehavior::Chase, 3.2, 1);
      }
      break;
    case BossBehavior::Spit:
      if (behaviorTimer <= 0) restAfterAttack(BossBehavior::Chase, 3.2, 1);
      break;
    default: break;
  }
}

void SummonerBoss::summonMinions(EnemyList* enemies) {
  if (!enemies) return;
  const int count = enraged ? 6 : 4;
  for (int i = 0; i < count; ++i) {
    // Drawn before the minion is built, so the draws alternate with its constructor's.
    const double r = core::random();
    const double a = static_cast<double>(i) / count * core::TAU + r * 0.5;
    EnemyOptions o;
    o.x = x + std::cos(a) * (radius + 30);
    o.y = y + std::sin(a) * (radius + 30);
    o.contactDamage = 9;
    o.xpValue = 1;
    if (i == 0) {
      o.hp = 52 + 7 * minionLevel;
      o.speed = 72;
      o.radius = 13;
      o.color = "#be7bff";
      o.kind = EnemyKind::Relay;
    } else {
      o.hp = 26 + 6 * minionLevel;
      o.speed = 105;
      o.radius = 10;
      o.color = "#ffb52e";
      o.kind = EnemyKind::Chaser;
    }
    enemies->push_back(std::make_shared<Enemy>(o));
  }
  core::events.emit(core::ev::BossSummoned{x, y});
}

void SummonerBoss::draw(platform::Canvas2D& ctx, const DrawAudio& audio) {
  if (behavior == BossBehavior::Summon) {
    const double now = beat.nowMs();
    const bool even = static_cast<long long>(std::floor(now / 110)) % 2 == 0;
    ctx.save();
    ctx.setStrokeStyle(even ? "rgba(255, 181, 46, 0.7)" : "rgba(255, 181, 46, 0.3)");
    ctx.setLineWidth(4);
    ctx.beginPath();
    ctx.regularPolygon(x, y, radius + 42, enraged ? 9 : 5, -1.4 * now / 1000);
    ctx.stroke();
    ctx.restore();
  }
  drawBoss(ctx, audio);
}

}  // namespace enemies
