#pragma once
// Do not cross your reflection: a phantom replays the player's own path a few seconds late and
// hurts on contact.
#include <vector>

#include "objectives/FloorObjective.hpp"

namespace objectives {

struct PathSample {
  double x = 0;
  double y = 0;
  double dirX = 1;
  double dirY = 0;
  double t = 0;
};

struct Phantom {
  double x = 0;
  double y = 0;
  double dirX = 1;
  double dirY = 0;
};

struct PhantomTrailPoint {
  double x = 0;
  double y = 0;
  double dirX = 1;
  double dirY = 0;
  double age = 0;
};

class MirrorObjective final : public FloorObjective {
 public:
  static constexpr double DELAY = 2.6;
  static constexpr double RECORD_INTERVAL = 0.08;
  static constexpr double TRAIL_INTERVAL = 0.055;
  static constexpr double TRAIL_LIFE = 0.72;
  static constexpr double HIT_RADIUS = 24;
  static constexpr double HIT_COOLDOWN = 0.8;
  static constexpr double HIT_DAMAGE = 16;

  MirrorObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "mirror"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  ObjectiveStatus hudStatus() override;

  void drawPhantomFigure(platform::Canvas2D& ctx, const Phantom& figure, double alpha, double scale) const;
  // The phantom exists (is drawn and hurts) only once the delay has passed.
  bool phantomActive() const { return t > DELAY; }

  double duration;
  double t = 0;
  std::vector<PathSample> history;
  double recordTimer = 0;
  Phantom phantom;
  std::vector<PhantomTrailPoint> phantomTrail;
  double phantomTrailTimer = 0;
  double hitCooldown = 0;

 private:
  void record();
  void follow();
};

}  // namespace objectives
