#pragma once
// A run's upgrade system on a real player, a weapon list and an experience system, with a
// scripted random source that counts its draws.
#include <memory>
#include <string>
#include <vector>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "input/Input.hpp"
#include "player/PlayerController.hpp"
#include "progression/RunUpgradeContext.hpp"
#include "progression/UpgradeSystem.hpp"
#include "progression/XPSystem.hpp"
#include "support/FakePlatform.hpp"
#include "weapons/Pistol.hpp"

namespace progression_test {

// Hands out its values in order (then repeats the last one) and counts the draws.
struct ScriptedRandom {
  std::vector<double> values;
  std::size_t draws = 0;
  core::RandomSource source() {
    return [this] {
      const double v = values.empty() ? 0 : values[std::min(draws, values.size() - 1)];
      ++draws;
      return v;
    };
  }
};

struct TestRun {
  explicit TestRun(const std::string& classId = "bare", bool withPistol = false) {
    player.setClass(classId);
    if (withPistol) weapons.push_back(std::make_shared<weapons::Pistol>(player));
    auto made = std::make_unique<progression::RunUpgradeContext>(player, weapons, &xp, platform.random);
    context = made.get();
    system = std::make_unique<progression::UpgradeSystem>(std::move(made));
    core::events.on<core::ev::SynergyUnlocked>([this](const core::ev::SynergyUnlocked& e) { unlocked.push_back(e); });
  }
  // The row's card, picked regardless of whether an offer could show it.
  void pick(const std::string& id, int times = 1) {
    for (int i = 0; i < times; ++i) system->select(system->displayUpgrade(*progression::findUpgrade(id)));
  }
  // Every row the next offer could show, in pool order: an offer as large as the pool whose
  // draws all take the first remaining row.
  std::vector<std::string> eligibleIds() {
    ScriptedRandom zeros{{0}};
    std::vector<std::string> ids;
    const int caches = system->extractionRareCaches;
    system->extractionRareCaches = 0;
    for (const auto& c : system->rollChoices(99, zeros.source())) ids.push_back(c.id);
    system->extractionRareCaches = caches;
    return ids;
  }
  bool eligible(const std::string& id) {
    auto ids = eligibleIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  fakes::FakePlatform platform;
  input::Input input{platform::current(), 0};
  player::PlayerController player{input};
  weapons::WeaponList weapons;
  progression::XPSystem xp{platform::current().random, nullptr};
  progression::RunUpgradeContext* context = nullptr;  // the system's own
  std::unique_ptr<progression::UpgradeSystem> system;
  std::vector<core::ev::SynergyUnlocked> unlocked;
};

}  // namespace progression_test
