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
#include "player/Pickups.hpp"
#include "player/PowerContext.hpp"
#include "player/Powers.hpp"
#include "ui/UIManager.hpp"

namespace frame {

// The run as the chosen power sees it.
class GameManager::PowerLink final : public player::PowerContext {
 public:
  PowerLink(GameManager& game, Floor& floor) : game_(game), floor_(floor) {}
  void setTimeScale(double scale) override { game_.timeScale_ = scale; }
  void rampMusicRate(double rate, double durationMs) override { game_.music_->rampPlaybackRate(rate, durationMs); }
  bool adrenalineActive() const override { return game_.player_ && game_.player_->starActive; }
  core::Vec2 playerPoint() const override {
    return game_.player_ ? core::Vec2{game_.player_->x, game_.player_->y} : core::Vec2{};
  }
  double screenReach(double margin) const override { return game_.camera_.offscreenRadius(margin); }
  enemies::EnemyList& enemies() override { return floor_.enemies(); }
  void magnetizeAll() override {
    if (game_.xpSystem_)
      for (auto& c : game_.xpSystem_->crystals) c.magnetized = true;
    if (game_.pickups_)
      for (auto& m : game_.pickups_->items) m.magnetized = true;
  }
  void shake(double amount) override { game_.camera_.addShake(amount); }
  void accentBurst(core::Vec2 at, int count, double maxSpeed) override {
    if (game_.effects_) game_.effects_->spawnBurst(at.x, at.y, count, floor_.plan().theme.accent, maxSpeed);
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

void GameManager::chargeAdrenaline() {
  if (player_ && player_->starActive) return;
  run_.powerAKills = std::min(run_.powerAKills + 1, floor_.state().powerAKillsNeeded);
}

void GameManager::updateSuperPowers(double dt) {
  if (!player_) return;
  if (run_.powerEHitless < floor_.state().powerEHitlessNeeded)
    run_.powerEHitless = std::min(run_.powerEHitless + dt, floor_.state().powerEHitlessNeeded);

  if (player_->starActive) {
    player_->starTimer -= dt;
    if (player_->starTimer <= 0) endAdrenaline();
  }
  if (run_.powerEActive) {
    run_.powerETimer -= dt;
    if (run_.powerETimer <= 0) endEquippedPower();
  }

  // Requests that cannot be served are dropped, not kept for later.
  const bool wantA = input_->consumePowerA();
  if (wantA && run_.powerAKills >= floor_.state().powerAKillsNeeded && !player_->starActive) triggerAdrenaline();
  const bool wantE = input_->consumePowerE();
  if (wantE && run_.powerEHitless >= floor_.state().powerEHitlessNeeded && equippedPower_) triggerEquippedPower();

  ui::PowerChargeInfo info;
  info.aReady = run_.powerAKills >= floor_.state().powerAKillsNeeded;
  info.aRatio = static_cast<double>(run_.powerAKills) / floor_.state().powerAKillsNeeded;
  info.eReady = run_.powerEHitless >= floor_.state().powerEHitlessNeeded;
  info.eRatio = run_.powerEHitless / floor_.state().powerEHitlessNeeded;
  ui_->setPowerCharges(info);
}

void GameManager::triggerAdrenaline() {
  run_.powerAKills = 0;
  floor_.state().powerAUsesThisFloor += 1;
  const int base = std::min(20 + 5 * run_.floor, 100);
  floor_.state().powerAKillsNeeded =
      static_cast<int>(core::js::round(base * std::pow(ADRENALINE_NEED_GROWTH, floor_.state().powerAUsesThisFloor)));

  player_->starActive = true;
  player_->starTimer = ADRENALINE_DURATION;
  player_->health.grantInvincibility(ADRENALINE_DURATION);
  music_->rampPlaybackRate(ADRENALINE_MUSIC_RATE, 300);
  ui_->showToast(i18n::t("toast.adrenaline", {}, "⭐ ADRÉNALINE !"), 2000, "power.adrenaline");
  camera_.addShake(0.3);
  core::events.emit<core::ev::PowerAdrenaline>();
}

void GameManager::endAdrenaline() {
  player_->starActive = false;
  music_->rampPlaybackRate(timeScale_ < 1 ? BULLET_TIME_MUSIC_RATE : 1, 400);
}

void GameManager::triggerEquippedPower() {
  const player::PowerDef* power = equippedPower_;
  PowerLink link(*this, floor_);
  if (!power->activate(link)) return;
  run_.powerEHitless = 0;
  floor_.state().powerEUsesThisFloor += 1;
  floor_.state().powerEHitlessNeeded =
      std::min(HITLESS_NEED_BASE + HITLESS_NEED_STEP * floor_.state().powerEUsesThisFloor, HITLESS_NEED_MAX);
  if (power->duration > 0) {
    run_.powerEActive = true;
    run_.powerETimer = power->duration;
  }
}

void GameManager::endEquippedPower() {
  run_.powerEActive = false;
  if (!equippedPower_ || !equippedPower_->deactivate) return;
  PowerLink link(*this, floor_);
  equippedPower_->deactivate(link);
}

void GameManager::handleShieldChargeHits(core::Vec2 from) {
  if (!player_ || !player_->dashIsShieldCharge) return;
  const double tx = player_->x, ty = player_->y;
  const double sx = tx - from.x, sy = ty - from.y;
  const double len2 = sx * sx + sy * sy;
  if (len2 == 0) return;
  const core::DamageMeta meta{core::DamageSource::Shield};
  // By index: a kill's listeners may append to the list.
  const enemies::EnemyList& enemies = floor_.enemies();
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const auto e = enemies[i];
    if (!e || e->dead || e->isAlly) continue;
    const std::shared_ptr<const void> id = e;
    if (player_->shieldChargeHits.count(id)) continue;
    const double t = std::clamp(((e->x - from.x) * sx + (e->y - from.y) * sy) / len2, 0.0, 1.0);
    const double cx = from.x + sx * t, cy = from.y + sy * t;
    const double reach = (player_->radius + e->radius + CHARGE_REACH_MARGIN) * player_->shieldChargeWidthMult;
    const double ex = e->x - cx, ey = e->y - cy;
    if (ex * ex + ey * ey > reach * reach) continue;
    player_->registerShieldChargeHit(id);
    const double damage = player_->shieldChargeDamage * player_->effectiveDamage() * audio::rhythm.damageMultiplier();
    e->takeDamage(damage, &meta);
    core::events.emit(core::ev::ShieldImpact{e->x, e->y});
    if (!e->isBoss && !e->dead) {
      const double dx = e->x - player_->x, dy = e->y - player_->y;
      double d = std::hypot(dx, dy);
      if (d == 0) d = 1;
      e->x += dx / d * player_->shieldChargeKnockback;
      e->y += dy / d * player_->shieldChargeKnockback;
    }
  }
}

void GameManager::onShieldBulwark(const core::ev::ShieldBulwark& e) {
  if (!player_ || !player_->mobileBastionEnabled || state_ != State::RUNNING) return;
  player::BastionZone zone;
  zone.x = e.x;
  zone.y = e.y;
  zone.timer = zone.maxTimer = std::min(player::BastionZone::MAX_TIME, e.duration);
  std::vector<player::BastionZone>& zones = floor_.bastionZones();
  zones.push_back(zone);
  if (zones.size() > static_cast<std::size_t>(player::BastionZone::MAX_ZONES)) zones.erase(zones.begin());
  if (effects_) effects_->spawnBurst(e.x, e.y, 16, "#9defff", 180);
  camera_.addShake(0.16);
}

void GameManager::updateBastionZones(double dt) {
  if (!player_) return;
  for (auto& z : floor_.bastionZones()) {
    z.timer -= dt;
    const double dx = player_->x - z.x, dy = player_->y - z.y;
    const double reach = z.radius + player_->radius;
    if (dx * dx + dy * dy <= reach * reach) player_->health.grantInvincibility(player::BastionZone::PROTECTION);
  }
  std::erase_if(floor_.bastionZones(), [](const player::BastionZone& z) { return z.timer <= 0; });
}

void GameManager::drawBastionZones(platform::Canvas2D& c) const {
  const std::vector<player::BastionZone>& zones = floor_.bastionZones();
  if (zones.empty()) return;
  const double pulseRadius = 3 + 2 * std::sin(platform::current().clock.now() / 150);
  c.save();
  for (const auto& z : zones) {
    const double life = std::max(0.0, z.timer / z.maxTimer);
    c.setGlobalAlpha(0.1 + 0.14 * life);
    c.setFillStyle("#75d9ff");
    c.beginPath();
    c.arc(z.x, z.y, z.radius + pulseRadius, 0, core::TAU);
    c.fill();
    c.setGlobalAlpha(0.45 + 0.35 * life);
    c.setStrokeStyle("#d8f7ff");
    c.setShadowColor("#75d9ff");
    c.setShadowBlur(14);
    c.setLineWidth(2);
    c.setLineDash({9, 7});
    c.beginPath();
    c.arc(z.x, z.y, z.radius, 0, core::TAU);
    c.stroke();
    c.setLineDash({});
    c.setShadowBlur(0);
  }
  c.restore();
}

}  // namespace frame
