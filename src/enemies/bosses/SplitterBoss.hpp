#pragma once
// The Mitosis: fights like the Colossus until half of its hit points, then splits into two
// smaller, faster halves that share what is left and charge in staggered pairs. Both halves
// must die to win the floor.
#include <memory>

#include "enemies/bosses/Boss.hpp"

namespace enemies {

class SplitterBoss : public Boss {
 public:
  SplitterBoss(const BossOptions& options, const audio::RhythmClock& beat);

  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;
  // Before the split, the enrage splits instead.
  void enrage() override;
  // Each half counts for at least 0, so an overkilled first half never hides the second.
  double totalHp() const override;
  bool fullyDead() const override;
  void split();

  // The second half once the list holds it; an expired one counts as dead.
  std::shared_ptr<SplitterBoss> liveClone() const;

  bool hasSplit = false;
  std::weak_ptr<SplitterBoss> clone;
  double syncTimer = 0;

 protected:
  // Once the entrance is over, the two halves charge in staggered pairs.
  void beforeEntrance(double dt, const PlayerTarget& player) override;
};

}  // namespace enemies
