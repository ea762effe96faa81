#pragma once
// Close the rifts: stand in each closing circle for a while; open rifts keep sending walkers.
#include <vector>

#include "objectives/FloorObjective.hpp"

namespace objectives {

struct Rift {
  double x = 0;
  double y = 0;
  double progress = 0;  // seconds of presence, never decreasing
  bool closed = false;
  double spawnTimer = 0;
  double spin = 0;
};

class RiftObjective final : public FloorObjective {
 public:
  static constexpr double CLOSE_TIME = 4;
  static constexpr double RADIUS = 80;
  static constexpr double SPAWN_INTERVAL = 6;

  RiftObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "rift"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  void drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) override;
  ObjectiveStatus hudStatus() override;

  // 3 on floors 1-2, one more every three floors, at most 5.
  static int riftCount(int floor);

  bool showIndicators;
  std::vector<Rift> rifts;
  int closedCount = 0;

 private:
  void spawnWalkers(Rift& rift);
};

}  // namespace objectives
