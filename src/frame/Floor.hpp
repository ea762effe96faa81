#pragma once
// The current floor: its plan and clock, its entity lists (the crystals and medkits on its
// ground among them, handed to the run's systems for the floor's life, and what the weapons
// put in its arena), spawner and target grid, its objective and rule, its answer to a kill (the
// demolisher's blast, heard inside the run's kill reaction), the camping pressure and the boss's hand-over. It
// is the context the floor's strategies (the objectives, the ascension gate, the floor rules) are given, and it offers
// the game object the floor's steps of the frame, which the game object calls in its written order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/ArenaObject.hpp"
#include "arena/Camera.hpp"
#include "arena/FloorPlan.hpp"
#include "core/EventBus.hpp"
#include "effects/Effects.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "enemies/EnemyRules.hpp"
#include "enemies/EnemySpawner.hpp"
#include "enemies/PlayerTarget.hpp"
#include "frame/ArenaLink.hpp"
#include "frame/Run.hpp"
#include "frame/RunState.hpp"
#include "frame/StepTime.hpp"
#include "objectives/FloorContext.hpp"
#include "objectives/FloorObjective.hpp"
#include "objectives/FloorRule.hpp"
#include "platform/Random.hpp"
#include "player/BastionZone.hpp"
#include "player/Pickups.hpp"
#include "player/PlayerController.hpp"
#include "progression/UpgradeSystem.hpp"
#include "progression/XPSystem.hpp"
#include "weapons/Deployed.hpp"
#include "weapons/Projectile.hpp"
#include "weapons/TargetGrid.hpp"

namespace probe {
struct Access;
}

namespace objectives {
struct ObjectiveDef;
}

namespace ui {
class UIManager;
}

namespace audio {
class RhythmClock;
}

namespace frame {

class Floor final : public objectives::FloorContext {
 public:
  // Floor `floor` of that run, built whole, with the run-random draws in their order: the
  // spawner, the arena objects, the objective, the combo reset, then the rule (the forced one,
  // or one rolled). It shows itself on that view and page and serves that run, which outlives
  // it; the platform's generator gives the cosmetic phases (a new shot's pulse).
  Floor(arena::Camera& camera, ui::UIManager& ui, audio::RhythmClock& rhythm, platform::Random& cosmetic, Run& run,
        int floor, std::optional<objectives::FloorRule> forcedRule);
  // The objective and the rule let go of what they hold; the run's systems give back the
  // floor's lists.
  ~Floor() override;
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  // The objective is done: the ascension gate replaces it.
  void beginAscension(int floor);
  // The developer tools' pick replaces the floor's objective.
  void forceObjective(const objectives::ObjectiveDef& def, int floor);

  // ---- the floor's steps of the frame ----
  // Measured before the player's update, on real seconds: the previous frame's displacement.
  void updateCampingPressure(double dt);
  // What the player's weapons and shots may hit this frame: the enemies, then the standing
  // destructible arena objects.
  weapons::TargetList combatTargets() const;
  void updateSpawner(StepTime step);
  void updateEnemySupport(StepTime step);
  // The enemies' pass: their steps (minions appended during the walk take their first step in
  // it), the arena objects, separation, contact, the fusions. The contact stops at the touch
  // that ends the run, and at the first one in a frame that has stopped running (a level-up
  // earlier in it).
  void updateEnemies(StepTime step, double musicSpeedMult, bool running);
  // The player's shots against the grid of this frame's targets.
  void updatePlayerShots(StepTime step, const weapons::TargetList& targets);
  void updateEnemyShots(StepTime step);
  void removeDead();
  // The objective's update, on world or real time as it asks.
  void updateObjective(StepTime step);
  // Its status on the HUD, with the floor rule and its picture.
  void showObjectiveStatus();
  // The picture of the current objective: its catalogue row's, "ui.ascension" for the gate.
  std::string objectiveIconId() const;

  // ---- what the game object reads and changes ----
  // Read from the page at the start of each running frame, before the frame writes to it.
  void setHudTopInset(double inset) { hudTopInset_ = inset; }
  FloorState& state() { return state_; }
  const FloorState& state() const { return state_; }
  enemies::EnemyList& enemies() { return enemies_; }
  weapons::ProjectileList& projectiles() { return deployed_.shots; }
  const weapons::ProjectileList& projectiles() const { return deployed_.shots; }
  weapons::Deployed& deployed() { return deployed_; }
  const weapons::Deployed& deployed() const { return deployed_; }
  enemies::EnemyProjectileList& enemyProjectiles() { return enemyProjectiles_; }
  const enemies::EnemyProjectileList& enemyProjectiles() const { return enemyProjectiles_; }
  const enemies::HazardList& enemyHazards() const { return enemyHazards_; }
  std::vector<player::BastionZone>& bastionZones() { return bastionZones_; }
  const std::vector<player::BastionZone>& bastionZones() const { return bastionZones_; }
  const arena::ArenaObjectList& arenaObjects() const { return arenaObjects_; }
  progression::CrystalList& crystals() { return crystals_; }
  const progression::CrystalList& crystals() const { return crystals_; }
  player::MedkitList& medkits() { return medkits_; }
  const player::MedkitList& medkits() const { return medkits_; }
  objectives::FloorObjective* objective() const { return objective_.get(); }
  const std::optional<objectives::FloorRuleStatus>& ruleStatus() const { return ruleStatus_; }

  // ---- objectives::FloorContext ----
  enemies::PlayerTarget* player() override;
  const enemies::PlayerTarget* player() const override;
  core::Vec2 playerFacing() const override;
  void drainPlayer(double amount) override;
  void setControlsInverted(bool inverted) override;

  const enemies::EnemyList& enemies() const override { return enemies_; }
  void addEnemy(std::shared_ptr<enemies::Enemy> enemy) override;
  enemies::EnemySpawner* spawner() override { return spawner_.get(); }
  void throwHorde() override;

  std::shared_ptr<enemies::Boss> bringBoss(int floor, std::optional<core::Vec2> at = std::nullopt) override;
  bool handOverBoss(enemies::Boss& boss) override;

  void toast(std::string_view text, double durationMs, std::string_view iconId) override;
  void showAscensionGate(double timeLimit) override;
  void shake(double amount) override;
  void burst(core::Vec2 at, int count, std::string_view color, double maxSpeed) override;

  const arena::FloorPlan& plan() const override { return plan_; }
  const arena::Camera& camera() const override { return camera_; }
  double hudTopInset() const override { return hudTopInset_; }
  const enemies::ArenaView& arena() const override { return arenaLink_; }
  double runTime() const override { return state_.runTime; }
  double animationClockMs() const override;
  void setSpeedMult(double mult) override;
  void setXpMult(double mult) override;
  void setFog(bool on) override;
  void grantRareCache() override;
  void keepListener(core::Unsubscribe release) override;

 private:
  friend struct probe::Access;

  // Disposes of the current objective and drops it, before another is built.
  void releaseObjective();
  // Resets the experience multiplier, then forces or rolls this floor's rule and applies it.
  void applyFloorRule(int floor, std::optional<objectives::FloorRule> forcedRule);

  arena::Camera& camera_;
  ui::UIManager& ui_;
  audio::RhythmClock& rhythm_;
  platform::Random& cosmetic_;
  Run& run_;
  double hudTopInset_ = 0;
  // What the floor number decides: arena shape and size, theme, boss floor.
  arena::FloorPlan plan_;
  FloorState state_;
  // The player's shots and what the weapons left in the arena.
  weapons::Deployed deployed_;
  enemies::EnemyList enemies_;
  enemies::EnemyProjectileList enemyProjectiles_;
  enemies::HazardList enemyHazards_;
  std::vector<player::BastionZone> bastionZones_;
  arena::ArenaObjectList arenaObjects_;
  progression::CrystalList crystals_;
  player::MedkitList medkits_;
  std::unique_ptr<enemies::EnemySpawner> spawner_;
  // The combat targets by cell for the bullets' hit tests, refilled each frame.
  weapons::TargetGrid targetGrid_;
  // The floor's arena as the bosses and their shots see it.
  ArenaLink arenaLink_{plan_};
  // The floor's objective, replaced by the ascension gate once completed.
  std::unique_ptr<objectives::FloorObjective> objective_;
  // The floor rule as the HUD shows it; none on a floor without a rule.
  std::optional<objectives::FloorRuleStatus> ruleStatus_;
  // Releases what the floor rule subscribed (the explosive rule's listener).
  core::Unsubscribe ruleRelease_;
  // Releases the floor's answer to a kill (the demolisher's blast), heard in the run's.
  core::Unsubscribe killRuleRelease_;
};

}  // namespace frame
