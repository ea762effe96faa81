// The game object's side of the arsenal: the two super powers' charges and timers, the
// tank's charge sweep and the bastion zones.
#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Pickups.hpp"
#include "player/PowerContext.hpp"
#include "player/Powers.hpp"
#include "ui/UIManager.hpp"

namespace frame {

// The run as the chosen power sees it.
class GameManager::PowerLink final : public player::PowerContext {
 public:
  // Holds plain references, so a link is good for one activate or deactivate call; both callers
  // build it on the stack around that call.
  PowerLink(GameManager& game, Floor& floor) : game_(game), floor_(floor) {}
  // The frame's scaled step is computed after the powers step, so a new scale already applies to
  // the floor in the same frame.
  void setTimeScale(double scale) override { game_.timeScale_ = scale; }
  void rampMusicRate(double rate, double durationMs) override { game_.music_->rampPlaybackRate(rate, durationMs); }
  bool adrenalineActive() const override { return game_.run_->player->starActive; }
  core::Vec2 playerPoint() const override { return {game_.run_->player->x, game_.run_->player->y}; }
  double screenReach(double margin) const override { return game_.camera_.offscreenRadius(margin); }
  enemies::EnemyList& enemies() override { return floor_.enemies(); }
  void magnetizeAll() override {
    for (auto& c : floor_.crystals()) c.magnetized = true;
    for (auto& m : floor_.medkits()) m.magnetized = true;
  }
  void shake(double amount) override { game_.camera_.addShake(amount); }
  void accentBurst(core::Vec2 at, int count, double maxSpeed) override {
    game_.run_->effects->spawnBurst(at.x, at.y, count, floor_.plan().theme.accent, maxSpeed);
  }
  void toast(std::string_view text, double durationMs, std::string_view iconId) override {
    game_.ui_->showToast(text, durationMs, iconId);
  }

 private:
  GameManager& game_;
  Floor& floor_;
};

namespace {
constexpr double ADRENALINE_DURATION = 10;
constexpr double ADRENALINE_MUSIC_RATE = 1.25;
constexpr double BULLET_TIME_MUSIC_RATE = 0.4;
constexpr double ADRENALINE_NEED_GROWTH = 1.5;
constexpr double HITLESS_NEED_BASE = 12;
constexpr double HITLESS_NEED_STEP = 6;
constexpr double HITLESS_NEED_MAX = 36;
constexpr double CHARGE_REACH_MARGIN = 8;
}  // namespace

// Counts in real time, not slowed time. Expired powers end before the requests are read, so
// adrenaline that runs out in this frame can be triggered again in it if the kills are there.
void GameManager::updateSuperPowers(double dt) {
  if (run_->record.powerEHitless < floor_->state().powerEHitlessNeeded)
    run_->record.powerEHitless = std::min(run_->record.powerEHitless + dt, floor_->state().powerEHitlessNeeded);

  if (run_->player->starActive) {
    run_->player->starTimer -= dt;
    if (run_->player->starTimer <= 0) endAdrenaline();
  }
  if (run_->record.powerEActive) {
    run_->record.powerETimer -= dt;
    if (run_->record.powerETimer <= 0) endEquippedPower();
  }

  // Requests that cannot be served are dropped, not kept for later.
  const bool wantA = input_->consumePowerA();
  if (wantA && run_->record.powerAKills >= floor_->state().powerAKillsNeeded && !run_->player->starActive)
    triggerAdrenaline();
  const bool wantE = input_->consumePowerE();
  if (wantE && run_->record.powerEHitless >= floor_->state().powerEHitlessNeeded) triggerEquippedPower();

  // Filled after the triggers, so a power used in this frame already shows its spent charge. The
  // cast keeps the fraction: 15 kills of 30 give 0.5, where integer division would give 0.
  ui::PowerChargeInfo info;
  info.aReady = run_->record.powerAKills >= floor_->state().powerAKillsNeeded;
  info.aRatio = static_cast<double>(run_->record.powerAKills) / floor_->state().powerAKillsNeeded;
  info.eReady = run_->record.powerEHitless >= floor_->state().powerEHitlessNeeded;
  info.eRatio = run_->record.powerEHitless / floor_->state().powerEHitlessNeeded;
  ui_->setPowerCharges(info);
}

void GameManager::triggerAdrenaline() {
  run_->record.powerAKills = 0;
  floor_->state().powerAUsesThisFloor += 1;
  // The use is already counted, so even the first one raises the need. On floor 4 the base is 40:
  // the need becomes 60 after one use and 90 after two. The cap of 100, reached on floor 16, holds
  // the base only, not the product.
  const int base = std::min(20 + 5 * run_->record.floor, 100);
  floor_->state().powerAKillsNeeded =
      static_cast<int>(core::js::round(base * std::pow(ADRENALINE_NEED_GROWTH, floor_->state().powerAUsesThisFloor)));

  run_->player->starActive = true;
  run_->player->starTimer = ADRENALINE_DURATION;
  run_->player->health.grantInvincibility(ADRENALINE_DURATION);
  music_->rampPlaybackRate(ADRENALINE_MUSIC_RATE, 300);
  ui_->showToast(i18n::t("toast.adrenaline", {}, "⭐ ADRÉNALINE !"), 2000, "power.adrenaline");
  camera_.addShake(0.3);
  core::events.emit<core::ev::PowerAdrenaline>();
}

void GameManager::endAdrenaline() {
  run_->player->starActive = false;
  // Slow motion may still be running when adrenaline ends; the music then drops to its slow rate
  // instead of normal speed.
  music_->rampPlaybackRate(timeScale_ < 1 ? BULLET_TIME_MUSIC_RATE : 1, 400);
}

void GameManager::triggerEquippedPower() {
  const player::PowerDef* power = run_->power;
  PowerLink link(*this, *floor_);
  // A power that declines to act costs nothing: the charge, the use count and the need stay as
  // they were.
  if (!power->activate(link)) return;
  run_->record.powerEHitless = 0;
  floor_->state().powerEUsesThisFloor += 1;
  // Counted with this use: 18 after the first, then 24, 30 and 36, where it stays.
  floor_->state().powerEHitlessNeeded =
      std::min(HITLESS_NEED_BASE + HITLESS_NEED_STEP * floor_->state().powerEUsesThisFloor, HITLESS_NEED_MAX);
  if (power->duration > 0) {
    run_->record.powerEActive = true;
    run_->record.powerETimer = power->duration;
  }
}

void GameManager::endEquippedPower() {
  run_->record.powerEActive = false;
  if (!run_->power->deactivate) return;
  PowerLink link(*this, *floor_);
  run_->power->deactivate(link);
}

// Sweeps the player's circle along the frame's movement, so a fast charge cannot jump over an
// enemy. Moving from (0,0) to (100,0) past an enemy at (50,10) gives t = 0.5 and a distance of 10,
// where the end point alone would be 51 away.
void GameManager::handleShieldChargeHits(core::Vec2 from) {
  if (!run_->player->dashIsShieldCharge) return;
  const double tx = run_->player->x, ty = run_->player->y;
  const double sx = tx - from.x, sy = ty - from.y;
  const double len2 = sx * sx + sy * sy;
  // No movement, no hit: the projection below divides by this squared length.
  if (len2 == 0) return;
  const core::DamageMeta meta{core::DamageSource::Shield};
  // By index: a kill's listeners may append to the list.
  const enemies::EnemyList& enemies = floor_->enemies();
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    // A copy of the pointer, not a reference: an append may move the list's storage and leave a
    // reference dangling.
    const auto e = enemies[i];
    if (!e || e->dead || e->isAlly) continue;
    const std::shared_ptr<const void> id = e;
    // A charge can span several frames whose sweeps overlap; an enemy already struck is not struck
    // again.
    if (run_->player->shieldChargeHits.count(id)) continue;
    const double t = std::clamp(((e->x - from.x) * sx + (e->y - from.y) * sy) / len2, 0.0, 1.0);
    const double cx = from.x + sx * t, cy = from.y + sy * t;
    const double reach = (run_->player->radius + e->radius + CHARGE_REACH_MARGIN) * run_->player->shieldChargeWidthMult;
    const double ex = e->x - cx, ey = e->y - cy;
    if (ex * ex + ey * ey > reach * reach) continue;
    run_->player->registerShieldChargeHit(id);
    const double damage =
        run_->player->shieldChargeDamage * run_->player->effectiveDamage() * rhythm_.damageMultiplier();
    e->takeDamage(damage, &meta);
    core::events.emit(core::ev::ShieldImpact{e->x, e->y});
    // Tested after the damage, so a killed enemy is not pushed. The push points away from where
    // the player ends the frame, so an enemy already passed is thrown backwards.
    if (!e->isBoss && !e->dead) {
      const double dx = e->x - run_->player->x, dy = e->y - run_->player->y;
      double d = std::hypot(dx, dy);
      // Same centre: the direction stays zero and nothing moves, instead of a division by zero.
      if (d == 0) d = 1;
      e->x += dx / d * run_->player->shieldChargeKnockback;
      e->y += dy / d * run_->player->shieldChargeKnockback;
    }
  }
}

// Protection is granted before the spent zones are erased, so a zone still shields in the frame
// its timer runs out. Touching the rim is enough.
void GameManager::updateBastionZones(double dt) {
  for (auto& z : floor_->bastionZones()) {
    z.timer -= dt;
    const double dx = run_->player->x - z.x, dy = run_->player->y - z.y;
    const double reach = z.radius + run_->player->radius;
    if (dx * dx + dy * dy <= reach * reach) run_->player->health.grantInvincibility(player::BastionZone::PROTECTION);
  }
  std::erase_if(floor_->bastionZones(), [](const player::BastionZone& z) { return z.timer <= 0; });
}

void GameManager::drawBastionZones(platform::Canvas2D& c) const {
  const std::vector<player::BastionZone>& zones = floor_->bastionZones();
  if (zones.empty()) return;
  const double pulseRadius = 3 + 2 * std::sin(services_.clock.now() / 150);
  c.save();
  for (const auto& z : zones) {
    // Falls from 1 to 0 over the zone's time: the fill's opacity goes from 0.24 to 0.1 and the
    // outline's from 0.8 to 0.45. Only the fill pulses; the outline stays on the zone's own
    // radius.
    const double life = std::max(0.0, z.timer / z.maxTimer);
    c.setGlobalAlpha(0.1 + 0.14 * life);
    c.setFillStyle("#75d9ff");
    c.beginPath();
    c.arc(z.x, z.y, z.radius + pulseRadius, 0, core::TAU);
    c.fill();
    c.setGlobalAlpha(0.45 + 0.35 * life);
    platform::drawGlowing(c, 14, "#75d9ff", [&](platform::Canvas2D& g) {
      g.setStrokeStyle("#d8f7ff");
      g.setLineWidth(2);
      g.setLineDash({9, 7});
      g.beginPath();
      g.arc(z.x, z.y, z.radius, 0, core::TAU);
      g.stroke();
      g.setLineDash({});
    });
  }
  c.restore();
}

}  // namespace frame
