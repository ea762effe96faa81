#pragma once
// The one top-down view: follows the player with an exponential lag and shakes by a trauma
// amount that any part of the game can add and that dies away on its own.
#include "platform/Canvas2D.hpp"
#include "platform/Random.hpp"

namespace arena {

class Camera {
 public:
  // The shake draws from the platform's generator so that it never moves a seeded run's
  // sequence.
  explicit Camera(platform::Random& shakeRandom) : shakeRandom_(&shakeRandom) {}

  double x = 0;
  double y = 0;
  double width = 0;  // view in CSS pixels
  double height = 0;
  double smoothing = 6;
  double trauma = 0;  // 0 to 1
  double maxShakeOffset = 14;

  void addShake(double amount);
  // Runs every animation frame, in every state.
  void update(double dt);
  void resize(double w, double h);
  void snapTo(double nx, double ny);
  void follow(double targetX, double targetY, double dt);
  template <class Target>
  void follow(const Target& target, double dt) {
    follow(target.x, target.y, dt);
  }
  // Centres the world on the camera, plus this frame's shake.
  void applyTransform(platform::Canvas2D& ctx) const;
  // World distance from the view's centre that just clears the screen's corners, plus margin.
  double offscreenRadius(double margin = 80) const;
  // Whether a drawing that reaches `reach` around (px, py) can show in the view, whatever
  // this frame's shake: what cannot is left undrawn.
  bool sees(double px, double py, double reach) const;

 private:
  platform::Random* shakeRandom_;
};

}  // namespace arena
