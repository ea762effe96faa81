#pragma once
// The game around a run, as its reactions see it, recording what they ask: the shakes, toasts,
// synergy cards, gauges, contract refreshes, boss tracks and state changes, in order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/RunHooks.hpp"

namespace fakes {

class FakeRunHooks final : public frame::RunHooks {
 public:
  struct Toast {
    std::string text;
    double durationMs;
    std::string iconId;
  };
  struct Xp {
    double current, required;
    int level;
  };

  void shake(double amount) override { shakes.push_back(amount); }
  void toast(std::string_view text, double durationMs, std::string_view iconId) override {
    toasts.push_back({std::string(text), durationMs, std::string(iconId)});
  }
  void showSynergy(const core::ev::SynergyUnlocked& unlocked) override { synergies.push_back(unlocked); }
  void showXp(double current, double required, int level) override { gauges.push_back({current, required, level}); }
  void showContract() override { ++contractShown; }
  void playBossTrack(std::optional<core::BossType> type) override { bossTracks.push_back(type); }
  bool running() const override { return inPlay; }
  // The floor a test builds; a reaction that needs it before then is a fault of the test.
  frame::Floor& floor() override { return *currentFloor; }
  void enterLevelUp() override { ++levelUps; }
  void enterGameOver(frame::RunEnd how) override { ends.push_back(how); }

  // Forgets what was asked; the floor and the state stay.
  void clear() {
    shakes.clear();
    toasts.clear();
    synergies.clear();
    gauges.clear();
    contractShown = 0;
    bossTracks.clear();
    levelUps = 0;
    ends.clear();
  }

  frame::Floor* currentFloor = nullptr;
  bool inPlay = true;
  std::vector<double> shakes;
  std::vector<Toast> toasts;
  std::vector<core::ev::SynergyUnlocked> synergies;
  std::vector<Xp> gauges;
  int contractShown = 0;
  std::vector<std::optional<core::BossType>> bossTracks;
  int levelUps = 0;
  std::vector<frame::RunEnd> ends;
};

}  // namespace fakes
