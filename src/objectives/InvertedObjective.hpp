#pragma once
// Survive with the movement controls inverted for the objective's whole duration.
#include "objectives/FloorObjective.hpp"

namespace objectives {

class InvertedObjective final : public FloorObjective {
 public:
  InvertedObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "inverted"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  ObjectiveStatus hudStatus() override;
  // A replaced objective leaves the controls as it found them.
  void dispose() override;

  double duration;
  double t = 0;

 private:
  void restoreControls();
};

}  // namespace objectives
