#pragma once
// The Hive: walks slowly and alternates telegraphed summons of minions (a relay and walkers)
// with the Colossus's radial volley. The only boss that relays may buff.
#include "enemies/bosses/Boss.hpp"

namespace enemies {

class SummonerBoss : public Boss {
 public:
  SummonerBoss(const BossOptions& options, const audio::RhythmClock& beat);

  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;
  // Nothing without a list; no cap applies.
  void summonMinions(EnemyList* enemies);

  int minionLevel = 3;  // scales the minions' hit points

 protected:
  // Summons into the game's enemy list, to which the minions are appended during the enemy pass.
  void step(const BossStep& s) override;
};

}  // namespace enemies
