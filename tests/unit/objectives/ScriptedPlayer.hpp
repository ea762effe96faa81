#pragma once
// A scripted player for the objective kinds: called once per frame before the objective's
// update, it moves the player's x/y to where the objective gets done. Kinds that are won by
// time alone keep the player out of harm's way.
#include <cmath>

#include "core/Math.hpp"
#include "frame/GameManager.hpp"
#include "objectives/EscortObjective.hpp"
#include "objectives/FloorObjective.hpp"
#include "objectives/HazardZonesObjective.hpp"
#include "objectives/MirrorObjective.hpp"
#include "objectives/RelayObjective.hpp"
#include "objectives/RiftObjective.hpp"
#include "objectives/WordObjective.hpp"
#include "objectives/ZoneObjective.hpp"
#include "support/GameProbe.hpp"

namespace objtest {

class ScriptedPlayer {
 public:
  // `time` is the world time elapsed on the floor, for the kinds that keep moving.
  void step(frame::GameManager& game, objectives::FloorObjective& objective, double time) {
    auto& p = probe::player(game);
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
    } else if (auto* word = dynamic_cast<objectives::WordObjective*>(&objective)) {
      for (const auto& l : word->letters) {
        if (l.collected) continue;
        p.x = l.x;
        p.y = l.y;
        return;
      }
    } else if (dynamic_cast<objectives::MirrorObjective*>(&objective)) {
      // Half a turn every 2.6 s: the phantom stays on the far side of the circle.
      const double angle = time * core::PI / objectives::MirrorObjective::DELAY;
      p.x = std::cos(angle) * 300;
      p.y = std::sin(angle) * 300;
    } else if (auto* hazard = dynamic_cast<objectives::HazardZonesObjective*>(&objective)) {
      // Two spots far apart: leave the one a new zone covers.
      const core::Vec2 spot = onLeft_ ? core::Vec2{-500, 0} : core::Vec2{500, 0};
      for (const auto& z : hazard->hazards) {
        if (std::hypot(spot.x - z.x, spot.y - z.y) < z.radius + 20) {
          onLeft_ = !onLeft_;
          break;
        }
      }
      p.x = onLeft_ ? -500 : 500;
      p.y = 0;
    }
  }

 private:
  bool onLeft_ = true;
};

}  // namespace objtest
