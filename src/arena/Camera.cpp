#include "arena/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "core/JsSemantics.hpp"

namespace arena {

void Camera::addShake(double amount) { trauma = std::min(trauma + amount, 1.0); }

void Camera::update(double dt) { trauma = std::max(0.0, trauma - 1.8 * dt); }

void Camera::resize(double w, double h) {
  width = w;
  height = h;
}

void Camera::snapTo(double nx, double ny) {
  x = nx;
  y = ny;
}

void Camera::follow(double targetX, double targetY, double dt) {
  const double k = 1 - std::exp(-smoothing * dt);
  x += (targetX - x) * k;
  y += (targetY - y) * k;
}

void Camera::applyTransform(platform::Canvas2D& ctx) const {
  const double shake = trauma * trauma * maxShakeOffset;
  const double r1 = shakeRandom_->next();
  const double r2 = shakeRandom_->next();
  const double ox = shake * (2 * r1 - 1);
  const double oy = shake * (2 * r2 - 1);
  ctx.translate(core::js::round(width / 2 - x + ox), core::js::round(height / 2 - y + oy));
}

bool Camera::sees(double px, double py, double reach) const {
  const double m = reach + maxShakeOffset + 2;
  return std::abs(px - x) <= width / 2 + m && std::abs(py - y) <= height / 2 + m;
}

double Camera::offscreenRadius(double margin) const { return std::hypot(width, height) / 2 + margin; }

}  // namespace arena
