#pragma once
// The game object's floor, seen through the context its strategies are given: the objectives,
// the ascension gate and the floor rules ask for what they need through these operations and
// never reach into the game object. The boss's arrival and its hand-over are written here once,
// for the boss objective and for a boss brought in by hand.
#include <memory>
#include <optional>
#include <string_view>

#include "objectives/FloorContext.hpp"

namespace frame {

class GameManager;

class FloorLink final : public objectives::FloorContext {
 public:
  explicit FloorLink(GameManager& game) : game_(game) {}

  enemies::PlayerTarget* player() override;
  const enemies::PlayerTarget* player() const override;
  core::Vec2 playerFacing() const override;
  void drainPlayer(double amount) override;
  void setControlsInverted(bool inverted) override;

  const enemies::EnemyList& enemies() const override;
  void addEnemy(std::shared_ptr<enemies::Enemy> enemy) override;
  enemies::EnemySpawner* spawner() override;
  void throwHorde() override;

  std::shared_ptr<enemies::Boss> bringBoss(int floor, std::optional<core::Vec2> at = std::nullopt) override;
  bool handOverBoss(enemies::Boss& boss) override;

  void toast(std::string_view text, double durationMs, std::string_view iconId) override;
  void showAscensionGate(double timeLimit) override;
  void shake(double amount) override;
  void burst(core::Vec2 at, int count, std::string_view color, double maxSpeed) override;

  const arena::FloorPlan& plan() const override;
  const arena::Camera& camera() const override;
  const enemies::ArenaView& arena() const override;
  double runTime() const override;
  void setSpeedMult(double mult) override;
  void setXpMult(double mult) override;
  void setFog(bool on) override;
  void grantRareCache() override;
  void keepListener(core::Unsubscribe release) override;

 private:
  GameManager& game_;
};

}  // namespace frame
