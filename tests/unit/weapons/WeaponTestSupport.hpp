#pragma once
// A small fixture for the weapons: a recording target, a player on the fake platform and the
// beat clock placed on or off the beat.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/CombatTarget.hpp"
#include "core/EventBus.hpp"
#include "input/Input.hpp"
#include "player/PlayerController.hpp"
#include "support/FakePlatform.hpp"
#include "weapons/Weapon.hpp"

namespace weapontest {

struct Dummy : core::CombatTarget {
  explicit Dummy(double px = 0, double py = 0, double r = 10, double life = std::numeric_limits<double>::infinity()) {
    x = px;
    y = py;
    radius = r;
    hp = maxHp = life;
  }
  bool takeDamage(double amount, const core::DamageMeta* meta) override {
    hits.push_back({amount, meta ? meta->source : core::DamageSource::Generic});
    if (dead) return false;
    hp -= amount;
    if (hp > 0) return false;
    dead = true;
    return true;
  }
  double total() const {
    double sum = 0;
    for (const auto& h : hits) sum += h.amount;
    return sum;
  }
  struct Hit {
    double amount;
    core::DamageSource source;
  };
  std::vector<Hit> hits;
};

inline std::shared_ptr<Dummy> at(double x, double y, double r = 10) { return std::make_shared<Dummy>(x, y, r); }

class WeaponTest : public ::testing::Test {
 protected:
  WeaponTest() { offBeat(); }
  // Half a beat in: the beat multiplier is 1 and every call resets the combo.
  void offBeat() { platform.clock.nowMs = 60000.0 / 128 / 2; }
  // Right on a beat: every call of the multiplier raises the combo by one.
  void onBeat() {
    platform.clock.nowMs = 60000.0 / 128 * 8;
    beat.resetRun();
  }
  int beatCalls() const { return beat.combo; }

  template <class... T>
  weapons::TargetList list(const std::shared_ptr<T>&... t) {
    return weapons::TargetList{t...};
  }

  fakes::FakePlatform platform;
  // Silent: the beat runs on the fake clock at the default tempo.
  audio::RhythmClock beat{platform.clock};
  input::Input input{platform::current(), 0};
  player::PlayerController player{input};
  // What the weapons put in the arena, as the floor keeps it.
  weapons::Deployed deployed;
};

}  // namespace weapontest
