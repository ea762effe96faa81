#pragma once
// A scripted player for the objective kinds: called once per frame before the objective's
// update, it moves the player's x/y to where the objective gets done. Kinds that are won by
// time alone keep the player out of harm's way.
#include <cmath>

#include "frame/GameManager.hpp"
#include "objectives/EscortObjective.hpp"
#include "objectives/FloorObjective.hpp"
#include "objectives/RelayObjective.hpp"
#include "objectives/RiftObjective.hpp"
#include "objectives/ZoneObjective.hpp"

namespace objtest {

class ScriptedPlayer {
 public:
  // `time` is the world time elapsed on the floor, for the kinds that keep moving.
  void step(frame::GameManager& game, objectives::FloorObjective& objective, double time) {
    auto& p = *game.player;
    if (auto* rift = dynamic_cast<objectives::RiftObjective*>(&objective)) {
      for (const auto& r : rift->rifts) {
        if (r.closed) continue;
        p.x = r.x;
        p.y = r.y;
        return;
      }
    } else if (auto* relay = dynamic_cast<objectives::RelayObjective*>(&objective)) {
      if (const auto* r = relay->currentRelay()) {
        p.x = r->x;
        p.y = r->y;
      }
    } else if (auto* zone = dynamic_cast<objectives::ZoneObjective*>(&objective)) {
      p.x = zone->center.x;
      p.y = zone->center.y;
    } else if (auto* escort = dynamic_cast<objectives::EscortObjective*>(&objective)) {
      // Walks beside the survivor, as a player keeping enemies off it would.
      p.x = escort->escort.x + 60;
      p.y = escort->escort.y;
    }
    (void)time;
  }
};

}  // namespace objtest
