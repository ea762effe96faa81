#pragma once
// A scripted player for the objective kinds: asked once per frame before the objective's
// update, it names where the player should stand for the objective to get done. Kinds that are
// won by time alone keep the player out of harm's way.
#include <cmath>
#include <optional>

#include "core/Math.hpp"
#include "objectives/EscortObjective.hpp"
#include "objectives/FloorObjective.hpp"
#include "objectives/HazardZonesObjective.hpp"
#include "objectives/MirrorObjective.hpp"
#include "objectives/RelayObjective.hpp"
#include "objectives/RiftObjective.hpp"
#include "objectives/WordObjective.hpp"
#include "objectives/ZoneObjective.hpp"

namespace objtest {

class ScriptedPlayer {
 public:
  // `time` is the world time elapsed on the floor, for the kinds that keep moving; none where
  // the player may stay put.
  std::optional<core::Vec2> where(objectives::FloorObjective& objective, double time) {
    if (auto* rift = dynamic_cast<objectives::RiftObjective*>(&objective)) {
      for (const auto& r : rift->rifts)
        if (!r.closed) return core::Vec2{r.x, r.y};
    } else if (auto* relay = dynamic_cast<objectives::RelayObjective*>(&objective)) {
      if (const auto* r = relay->currentRelay()) return core::Vec2{r->x, r->y};
    } else if (auto* zone = dynamic_cast<objectives::ZoneObjective*>(&objective)) {
      return zone->center;
    } else if (auto* escort = dynamic_cast<objectives::EscortObjective*>(&objective)) {
      // Walks beside the survivor, as a player keeping enemies off it would.
      return core::Vec2{escort->escort.x + 60, escort->escort.y};
    } else if (auto* word = dynamic_cast<objectives::WordObjective*>(&objective)) {
      for (const auto& l : word->letters)
        if (!l.collected) return core::Vec2{l.x, l.y};
    } else if (dynamic_cast<objectives::MirrorObjective*>(&objective)) {
      // Half a turn every 2.6 s: the phantom stays on the far side of the circle.
      const double angle = time * core::PI / objectives::MirrorObjective::DELAY;
      return core::Vec2{std::cos(angle) * 300, std::sin(angle) * 300};
    } else if (auto* hazard = dynamic_cast<objectives::HazardZonesObjective*>(&objective)) {
      // Two spots far apart: leave the one a new zone covers.
      const core::Vec2 spot = onLeft_ ? core::Vec2{-500, 0} : core::Vec2{500, 0};
      for (const auto& z : hazard->hazards) {
        if (std::hypot(spot.x - z.x, spot.y - z.y) < z.radius + 20) {
          onLeft_ = !onLeft_;
          break;
        }
      }
      return core::Vec2{onLeft_ ? -500.0 : 500.0, 0};
    }
    return std::nullopt;
  }

 private:
  bool onLeft_ = true;
};

}  // namespace objtest
