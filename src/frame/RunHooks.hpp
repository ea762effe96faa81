#pragma once
// What the run's reactions ask of the game around the run: the view's shake, the page's
// announcements and gauges, the music, the current floor and the two state changes a run's
// events bring. The game object answers them; a test answers them with a fake.
#include <optional>
#include <string_view>

#include "core/BossType.hpp"
#include "core/Events.hpp"

namespace frame {

class Floor;

// How a run ended, for the game-over title.
enum class RunEnd { Death, Abandon };

class RunHooks {
 public:
  RunHooks() = default;
  RunHooks(const RunHooks&) = delete;
  RunHooks& operator=(const RunHooks&) = delete;

  virtual void shake(double amount) = 0;
  virtual void toast(std::string_view text, double durationMs, std::string_view iconId) = 0;
  // The synergy's card on the page.
  virtual void showSynergy(const core::ev::SynergyUnlocked& unlocked) = 0;
  // The experience gauge at that level.
  virtual void showXp(double current, double required, int level) = 0;
  // The run's contract with its progress.
  virtual void showContract() = 0;
  // The boss music: that boss's own track where it has one.
  virtual void playBossTrack(std::optional<core::BossType> type) = 0;
  // Whether the game is in play (not paused, on a screen between floors or over).
  virtual bool running() const = 0;
  // The run's current floor.
  virtual Floor& floor() = 0;
  virtual void enterLevelUp() = 0;
  virtual void enterGameOver(RunEnd how) = 0;

 protected:
  ~RunHooks() = default;
};

}  // namespace frame
