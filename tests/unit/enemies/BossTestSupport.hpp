#pragma once
// A small boss fight for the tests: a plain player, the shot and enemy lists, the boss events
// and a run random source that counts its draws. The beat clock runs on the fake clock at its
// 128 beats per minute (nothing plays), and the fake clock stands still unless a test moves it,
// so a telegraph that ends on the next beat lasts 60 / 128 s and one on the second 120 / 128 s.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "enemies/bosses/Boss.hpp"
#include "support/BossTypeText.hpp"
#include "support/FakePlatform.hpp"
#include "unit/enemies/TestPlayer.hpp"

namespace testing_support {

inline constexpr double ONE_BEAT = 60.0 / 128;
inline constexpr double STEP = 1.0 / 64;  // exact in binary, so whole timers end on a step

class BossFight : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
  TestPlayer player;
  enemies::EnemyProjectileList shots;
  enemies::EnemyList list;
  double nextDraw = 0.5;
  int draws = 0;
  std::vector<std::string> events;  // boss event names in order
  std::vector<core::ev::BossEnraged> enrages;
  std::vector<core::ev::BossImpact> impacts;

  BossFight() {
    core::setRunRandom([this] {
      ++draws;
      return nextDraw;
    });
    for (const char* name : {"boss:enraged", "boss:impact", "boss:split", "boss:summoned", "boss:prism",
                             "boss:citadel-open", "boss:anchors", "enemy:died"})
      core::events.on(name, [this, name] { events.emplace_back(name); });
    core::events.on<core::ev::BossEnraged>([this](const core::ev::BossEnraged& e) { enrages.push_back(e); });
    core::events.on<core::ev::BossImpact>([this](const core::ev::BossImpact& e) { impacts.push_back(e); });
    player.px = 500;
    player.py = 0;
  }

  // The boss as the game holds it: first in the enemy list.
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> boss) {
    list.push_back(boss);
    return boss;
  }

  // One enemy pass over the list, by index (minions join it), then the hand-overs.
  void frame(double dt = STEP, double speedMult = 1) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto e = list[i];
      e->update(dt, player, &shots, speedMult, &list);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto* b = dynamic_cast<enemies::Boss*>(list[i].get());
      if (!b) continue;
      if (b->pendingClone) {
        list.push_back(b->pendingClone);
        b->pendingClone.reset();
      }
      list.insert(list.end(), b->pendingAdds.begin(), b->pendingAdds.end());
      b->pendingAdds.clear();
    }
    player.invulnerable = 0;
  }

  // Steps until the condition holds; the time it took, or -1 after `limit` seconds.
  double until(const std::function<bool()>& done, double limit = 30, double dt = STEP) {
    double t = 0;
    while (!done()) {
      if (t > limit) return -1;
      frame(dt);
      t += dt;
    }
    return t;
  }

  // Ends the entrance in two exact steps.
  void skipEntrance(enemies::Boss& b) {
    frame(b.entranceTimer / 2);
    frame(b.entranceTimer);
  }
};

}  // namespace testing_support
