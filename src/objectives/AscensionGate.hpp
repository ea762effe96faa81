#pragma once
// The exit that follows every completed objective: reach it, hold it to secure it, then leave
// (or stay on to charge a rare card cache) before the time runs out. It runs on real time, so
// that bullet time slows the enemies but not the exit's countdown.
#include "objectives/FloorObjective.hpp"

namespace objectives {

inline constexpr double ASCENSION_GATE_MIN_DISTANCE = 520;
inline constexpr double ASCENSION_GATE_MAX_DISTANCE = 1100;
inline constexpr double ASCENSION_GATE_MARGIN = 92;

class AscensionGate final : public FloorObjective {
 public:
  static constexpr double RADIUS = 56;
  static constexpr double WARNING_TIME = 5;
  // Progress lost per second outside the gate while it is not yet secured.
  static constexpr double DECAY_RATE = 1.5;

  // Places the gate, announces it and throws the floor's last horde.
  AscensionGate(FloorContext& context, int floor);

  std::string_view kindId() const override { return ""; }
  bool usesRealTime() const override { return true; }
  bool isGate() const override { return true; }
  void describe(SceneWriter& out) const override;
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  void drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) override;
  ObjectiveStatus hudStatus() override;
  // The status's detail line.
  std::optional<std::string> hudText() const override;

  void secureExit();
  void completeWithCache();
  void drawGuidancePath(platform::Canvas2D& ctx, double time) const;

  double activateTime = 2.5;
  double activateProgress = 0;
  bool secured = false;
  double cacheTime = 4;
  double cacheProgress = 0;
  double timeLimit = 20;
  double timeRemaining = 20;
  bool warnedFinal = false;
  bool failed = false;
  struct Gate {
    double x = 0;
    double y = 0;
    double radius = RADIUS;
  } gate;
};

}  // namespace objectives
