#pragma once
// What a run hears on the bus while it lasts: the kill (the counters, the contract, the ember
// core, the shake, the floor's own rule, the Adrenaline charge), the experience on the gauge,
// the hit that resets the second power's charge, the enemies' alerts, the synergy's toast and
// burst, the tank's bulwark, the shakes of blasts, the boss's impact and music, and the
// level-up and death that change the state. Subscribed when the run builds it, before the
// run's systems subscribe, so that every event is heard in the order of the game's listeners;
// released with it.
#include <functional>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/RunHooks.hpp"

namespace frame {

struct Run;

class RunReactions {
 public:
  using KillRule = std::function<void(const core::ev::EnemyDied&)>;

  // Heard for that run, which outlives it; the game around it through `hooks`.
  RunReactions(Run& run, RunHooks& hooks);
  RunReactions(const RunReactions&) = delete;
  RunReactions& operator=(const RunReactions&) = delete;

  // The current floor's own answer to a kill, heard inside the kill's reaction, after the
  // shake and before the Adrenaline charge, so that the deaths it causes run to their end
  // before the run's systems hear the first one. Calling what it returns lets it go.
  core::Unsubscribe keepFloorKillRule(KillRule rule);

 private:
  void onKill(const core::ev::EnemyDied& e);
  void onBulwark(const core::ev::ShieldBulwark& e);

  Run& run_;
  RunHooks& hooks_;
  KillRule floorKillRule_;
  // Last, so that it is released first.
  core::Subscriptions subs_;
};

}  // namespace frame
