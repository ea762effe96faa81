#include "arena/FloorTheme.hpp"

#include "arena/Arena.hpp"
#include "core/JsSemantics.hpp"

namespace arena {

std::string hsl(int hue, int saturation, int lightness) {
  return "hsl(" + std::to_string(hue) + ", " + std::to_string(saturation) + "%, " + std::to_string(lightness) + "%)";
}

std::string hsla(int hue, int saturation, int lightness, double alpha) {
  return "hsla(" + std::to_string(hue) + ", " + std::to_string(saturation) + "%, " + std::to_string(lightness) + "%, " +
         core::js::numberToString(alpha) + ")";
}

std::string FloorTheme::gridNear(double alpha) const { return hsla(hue, 100, 68, alpha); }
std::string FloorTheme::gridFar(double alpha) const { return hsla((hue + 45) % 360, 100, 68, alpha); }

const Sector& sectorForFloor(int floor) {
  const Sector* found = &SECTORS[0];
  for (const Sector& s : SECTORS)
    if (s.start <= floor) found = &s;
  return *found;
}

FloorTheme themeForFloor(int floor) {
  floor = clampFloor(floor);
  const Sector& sector = sectorForFloor(floor);
  const int h = (sector.hue + ((floor - sector.start) % 5) * 7) % 360;
  const int h60 = (h + 60) % 360;
  FloorTheme t;
  t.sector = &sector;
  t.motif = sector.motif;
  t.structure = sector.structure;
  t.hue = h;
  t.bg = hsl(h, 60, 5);
  t.accent = hsl(h, 100, 68);
  t.accent2 = hsl(h60, 100, 65);
  t.accentGlow = hsla(h, 100, 65, 0.7);
  t.debris = hsla(h, 100, 68, 0.16);
  t.debris2 = hsla(h60, 100, 66, 0.14);
  t.surfaceFill = hsla(h, 70, 14, 0.14);
  t.structureLine = hsla(h60, 100, 72, 0.24);
  t.structureDim = hsla(h, 90, 65, 0.09);
  return t;
}

}  // namespace arena
