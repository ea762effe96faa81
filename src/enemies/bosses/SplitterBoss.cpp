#include "enemies/bosses/SplitterBoss.hpp"

#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "enemies/PlayerTarget.hpp"
#include "i18n/I18n.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Platform.hpp"

namespace enemies {

namespace {
void becomeHalf(SplitterBoss& b) {
  b.radius = 26;
  b.speed = 135;
  b.chargeSpeed = 540;
  b.pace = 0.7;
}

core::Vec2 unitTo(const PlayerTarget& player, const Boss& from) {
  const double dx = player.x() - from.x, dy = player.y() - from.y;
  double d = std::hypot(dx, dy);
  if (d == 0) d = 1;
  return {dx / d, dy / d};
}
}  // namespace

const BossKind MITOSIS_KIND{
    .bossType = core::BossType::Mitosis,
    .nameKey = "boss.mitosis",
    .color = "#3dff88",
    .sides = 8,
    .sidesEnraged = 4,
    .hpFactor = 1,
    .speed = 85,
    .behavior = BossBehavior::Chase,
    .behaviorTimer = 3,
};

SplitterBoss::SplitterBoss(const BossOptions& o, const audio::RhythmClock& beat)
    : Boss(o, beat, MITOSIS_KIND), hasSplit(o.isHalf) {
  if (o.isHalf) becomeHalf(*this);
}

std::shared_ptr<SplitterBoss> SplitterBoss::liveClone() const {
  auto c = clone.lock();
  return c && !c->dead ? c : nullptr;
}

void SplitterBoss::enrage() {
  if (!hasSplit) {
    split();
    return;
  }
  Boss::enrage();
  color = "#8aff5f";
}

void SplitterBoss::split() {
  hasSplit = true;
  becomeHalf(*this);
  sides = 4;
  hp = core::js::round(maxHp * 0.25);
  enrageThreshold = core::js::round(maxHp * 0.1);

  BossOptions o;
  o.x = x + 60;
  o.y = y - 40;
  o.level = 1;
  o.hpMult = 1;
  o.isHalf = true;
  auto half = std::make_shared<SplitterBoss>(o, beat);
  half->maxHp = maxHp;
  half->sides = 4;
  half->hp = core::js::round(maxHp * 0.25);
  half->enrageThreshold = core::js::round(maxHp * 0.1);
  half->entranceTimer = 0;
  half->behavior = BossBehavior::Chase;
  half->behaviorTimer = 0.7;
  half->isBoss = false;

  clone = half;
  pendingClone = half;
  core::events.emit(core::ev::BossSplit{x, y});
}

void SplitterBoss::beforeEntrance(double dt, const PlayerTarget& player) {
  if (auto c = liveClone(); c && entranceTimer <= 0) {
    syncTimer -= dt;
    if (syncTimer <= 0 && behavior == BossBehavior::Chase && c->behavior == BossBehavior::Chase) {
      syncTimer = enraged ? 2.4 : 3.2;
      // A staggered pair: this half first, the other 0.26 s later.
      chargeDir = unitTo(player, *this);
      behavior = BossBehavior::Telegraph;
      behaviorTimer = 0.58;
      c->chargeDir = unitTo(player, *c);
      c->behavior = BossBehavior::Telegraph;
      c->behaviorTimer = 0.84;
    }
  }
}

double SplitterBoss::totalHp() const {
  double total = std::max(0.0, hp);
  if (auto c = liveClone()) total += std::max(0.0, c->hp);
  return total;
}

bool SplitterBoss::fullyDead() const { return dead && !liveClone(); }

void SplitterBoss::draw(platform::Canvas2D& ctx, const DrawAudio& audio) {
  if (auto c = liveClone()) {
    ctx.save();
    platform::drawGlowing(ctx, 15, "#8aff5f", [&](platform::Canvas2D& g) {
      g.setLineDash({9, 8});
      g.setStrokeStyle("rgba(122, 255, 158, 0.52)");
      g.setLineWidth(3);
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(c->x, c->y);
      g.stroke();
    });
    ctx.setLineDash({});
    ctx.restore();
  }
  drawBoss(ctx, audio);
}

}  // namespace enemies
