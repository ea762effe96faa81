#pragma once
// What a floor's strategies (the objectives, the ascension gate and the floor rules) may ask of
// the floor they run on, as operations. The floor implements it; tests hand in a fake. A
// strategy keeps the context for its life and reads it afresh each frame, never keeping one of
// its lists.
#include <memory>
#include <optional>
#include <string_view>

#include "arena/Camera.hpp"
#include "arena/FloorPlan.hpp"
#include "core/EventBus.hpp"
#include "core/Math.hpp"
#include "enemies/ArenaView.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemySpawner.hpp"
#include "enemies/PlayerTarget.hpp"

namespace enemies {
class Boss;
}

namespace objectives {

class FloorContext {
 public:
  virtual ~FloorContext() = default;

  // ---- the player ----
  // The run's player (position, size, hit points and hits through armour); none between runs.
  virtual enemies::PlayerTarget* player() = 0;
  virtual const enemies::PlayerTarget* player() const = 0;
  virtual core::Vec2 playerFacing() const = 0;
  // Hit points taken regardless of the invulnerability window and armour.
  virtual void drainPlayer(double amount) = 0;
  virtual void setControlsInverted(bool inverted) = 0;

  // ---- enemies and the spawner ----
  virtual const enemies::EnemyList& enemies() const = 0;
  // Joins the floor's enemies; it first acts in the next enemy pass.
  virtual void addEnemy(std::shared_ptr<enemies::Enemy> enemy) = 0;
  // The floor's spawner, for its knobs; none between runs.
  virtual enemies::EnemySpawner* spawner() = 0;
  // A horde at the floor clock, without its announcement and past the cap on live enemies.
  virtual void throwHorde() = 0;

  // ---- the boss ----
  // The floor's boss arrives: the spawner's boss phase, one run draw for its point around the
  // player (unless a point is given), its bar, banner, toast, shake and event.
  virtual std::shared_ptr<enemies::Boss> bringBoss(int floor, std::optional<core::Vec2> at = std::nullopt) = 0;
  // Each frame of the fight: what the boss made joins the enemies and its bar follows its hit
  // points; true (and the bar hidden) once it is finished.
  virtual bool handOverBoss(enemies::Boss& boss) = 0;

  // ---- announcements and feedback ----
  virtual void toast(std::string_view text, double durationMs, std::string_view iconId) = 0;
  // The ascension gate's centre banner.
  virtual void showAscensionGate(double timeLimit) = 0;
  virtual void shake(double amount) = 0;
  virtual void burst(core::Vec2 at, int count, std::string_view color, double maxSpeed) = 0;

  // ---- the floor ----
  virtual const arena::FloorPlan& plan() const = 0;
  virtual const arena::Camera& camera() const = 0;
  // The top of the view that the HUD's panels cover, in CSS pixels, as read on this frame: the
  // off-screen arrows' frame starts below it, and a target under the panels counts as unseen.
  virtual double hudTopInset() const = 0;
  virtual const enemies::ArenaView& arena() const = 0;
  // The floor clock, in seconds.
  virtual double runTime() const = 0;
  // Milliseconds of the page's monotonic clock: animation phases only, never game logic.
  virtual double animationClockMs() const = 0;
  // The floor rules' multipliers and the fog; the floor resets them before each rule.
  virtual void setSpeedMult(double mult) = 0;
  virtual void setXpMult(double mult) = 0;
  virtual void setFog(bool on) = 0;
  // One rare card cache: the next level-up offer includes a rare card.
  virtual void grantRareCache() = 0;
  // Keeps what a rule subscribed until the floor's next rule.
  virtual void keepListener(core::Unsubscribe release) = 0;
};

}  // namespace objectives
