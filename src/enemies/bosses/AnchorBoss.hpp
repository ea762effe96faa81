#pragma once
// The Anchor: controls space through three destructible beacons that it plants around the
// player, each holding a slowing, stinging zone and firing at the arena's centre. It only
// drifts and hurts by contact; every missing beacon makes it more fragile.
#include <memory>
#include <vector>

#include "enemies/bosses/Boss.hpp"

namespace enemies {

class AnchorBoss;

// A beacon: an ordinary enemy (no boss) that the enemy list owns once handed over.
class AnchorNode : public Enemy {
 public:
  // `beat` is the Anchor's own clock: the beacon pulses on the page's time.
  AnchorNode(const std::shared_ptr<AnchorBoss>& parent, const audio::RhythmClock& beat, double x, double y, int index);

  // Uses only the player and the shot list; never walks. A dead beacon takes no step.
  void update(double dt, PlayerTarget& player, EnemyProjectileList* enemyProjectiles, double speedMult = 1,
              EnemyList* enemies = nullptr) override;
  // Ignores the music.
  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;

  // The parent's enraged state, or the last one seen once the Anchor is gone: a beacon goes
  // on after the Anchor's death at the rates of its last state.
  bool parentEnraged() const;

  std::weak_ptr<AnchorBoss> parent;
  int index = 0;
  double zoneRadius = 96;
  double damageTimer = 0.45;
  double fireTimer = 0.8;

 private:
  const audio::RhythmClock& beat_;
  mutable bool lastParentEnraged_ = false;
};

class AnchorBoss : public Boss {
 public:
  AnchorBoss(const BossOptions& options, const audio::RhythmClock& beat);

  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;
  void enrage() override;
  // 16 % more per missing beacon of the current set.
  bool takeDamage(double amount, const core::DamageMeta* meta = nullptr) override;
  void bindArena(const ArenaView* arena) override { game_ = arena; }
  void deployAnchors(const PlayerTarget& player);
  // Every beacon of the set dies at once, silently: no kill, nothing dropped.
  void retireAnchors();

  // Beacons of the set still standing (dead or expired ones count as missing).
  int standingAnchors() const;

  // The set's beacons; the enemy list owns them, an expired one counts as dead.
  std::vector<std::weak_ptr<AnchorNode>> anchors;
  double anchorRespawnTimer = 0;
  bool anchorsStarted = false;
  double anchorLayout = 0;

 protected:
  // The anchor keeps no pattern timer.
  void countDown(double) override {}
  void step(const BossStep& s) override;

 private:
  const ArenaView* game_ = nullptr;
};

}  // namespace enemies
