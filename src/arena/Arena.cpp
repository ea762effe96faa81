#include "arena/Arena.hpp"

#include <limits>

#include "core/Math.hpp"

namespace arena {

double arenaArea() {
  return (ARENA_REFERENCE_SIDES / 2.0) * ARENA_REFERENCE_RADIUS * ARENA_REFERENCE_RADIUS *
         std::sin(core::TAU / ARENA_REFERENCE_SIDES);
}

int arenaSides(int floor) { return ARENA_SHAPES[(clampFloor(floor) - 1) % 6]; }

Polygon playerBoundary(int floor, double playerRadius) {
  return arenaPoints(floor, arenaRadius(arenaSides(floor)) - playerRadius - PLAYER_WALL_MARGIN);
}

double arenaRadius(int sides) {
  const double n = sides;
  return std::sqrt(arenaArea() / ((n / 2) * std::sin(core::TAU / n)));
}

Polygon arenaPoints(int floor, double radius) {
  const int sides = arenaSides(floor);
  Polygon out;
  out.reserve(static_cast<std::size_t>(sides));
  for (int i = 0; i < sides; ++i) {
    const double a = -core::PI / 2 + (static_cast<double>(i) / sides) * core::TAU;
    out.push_back({std::cos(a) * radius, std::sin(a) * radius});
  }
  return out;
}

bool pointInPolygon(double x, double y, const Polygon& points) {
  bool inside = false;
  const std::size_t n = points.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const core::Vec2& pi = points[i];
    const core::Vec2& pj = points[j];
    const double cross = (x - pi.x) * (pj.y - pi.y) - (y - pi.y) * (pj.x - pi.x);
    const double dot = (x - pi.x) * (x - pj.x) + (y - pi.y) * (y - pj.y);
    if (std::abs(cross) < 1e-6 && dot <= 0) return true;
    if ((pi.y > y) != (pj.y > y) && x < (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y) + pi.x) inside = !inside;
  }
  return inside;
}

namespace {
// Projection of (x, y) onto the edge a-b, with its squared distance.
struct Projection {
  core::Vec2 p;
  double d;
  double abx, aby;
};

Projection project(double x, double y, const core::Vec2& a, const core::Vec2& b) {
  const double abx = b.x - a.x;
  const double aby = b.y - a.y;
  double lenSq = abx * abx + aby * aby;
  if (lenSq == 0) lenSq = 1;
  double t = ((x - a.x) * abx + (y - a.y) * aby) / lenSq;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const core::Vec2 p{a.x + t * abx, a.y + t * aby};
  const double dx = x - p.x;
  const double dy = y - p.y;
  return {p, dx * dx + dy * dy, abx, aby};
}
}  // namespace

core::Vec2 closestPointOnArena(double x, double y, const Polygon& points) {
  if (points.empty()) return {0, 0};
  core::Vec2 best = points[0];
  double bestD = std::numeric_limits<double>::infinity();
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Projection pr = project(x, y, points[i], points[(i + 1) % n]);
    if (pr.d < bestD) {
      best = pr.p;
      bestD = pr.d;
    }
  }
  return best;
}

core::Vec2 arenaSurfaceNormal(double x, double y, const Polygon& points) {
  if (points.empty()) return {0, 0};
  core::Vec2 best{1, 0};
  double bestD = std::numeric_limits<double>::infinity();
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Projection pr = project(x, y, points[i], points[(i + 1) % n]);
    if (!(pr.d < bestD)) continue;
    bestD = pr.d;
    double len = std::hypot(pr.abx, pr.aby);
    if (len == 0) len = 1;
    core::Vec2 normal{-pr.aby / len, pr.abx / len};
    if (normal.x * pr.p.x + normal.y * pr.p.y < 0) normal = {-normal.x, -normal.y};
    best = normal;
  }
  return best;
}

}  // namespace arena
