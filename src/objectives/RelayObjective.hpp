#pragma once
// Synchronise the tower's relays in order; each one but the last releases a horde.
#include <vector>

#include "objectives/FloorObjective.hpp"

namespace objectives {

struct Relay {
  double x = 0;
  double y = 0;
  double progress = 0;  // seconds, 0 to the activation time
  bool synced = false;
  double spin = 0;
};

class RelayObjective final : public FloorObjective {
 public:
  static constexpr double RADIUS = 68;
  static constexpr double ACTIVATE_TIME = 2.4;
  static constexpr double DECAY_RATE = 1.2;

  RelayObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "relay"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  void drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) override;
  ObjectiveStatus hudStatus() override;

  void syncRelay(Relay& relay);
  // The relay to synchronise next; none once all are done.
  Relay* currentRelay();

  std::vector<Relay> relays;
  int currentIndex = 0;
};

}  // namespace objectives
