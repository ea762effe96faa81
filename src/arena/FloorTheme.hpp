#pragma once
// Sectors of five floors and the colour record each floor takes from its sector's hue.
#include <string>
#include <string_view>

namespace arena {

struct Sector {
  const char* id;
  const char* name;  // French default; shown through the key "sector." + id
  int start;         // first floor of the sector
  int hue;
  const char* motif;      // ground pattern and props: "circuit", "plates", "fracture", "radial"
  const char* structure;  // wall marker size: "relay", "gate", "pylon", "reactor"
};

inline constexpr Sector SECTORS[] = {
    {"recovery-basement", "Sous-sol de récupération", 1, 196, "circuit", "relay"},
    {"condemned-factory", "Usines condamnées", 6, 28, "plates", "gate"},
    {"contaminated-greenhouse", "Serres contaminées", 11, 130, "fracture", "pylon"},
    {"command-center", "Centre de commandement", 16, 350, "radial", "reactor"},
    {"tower-core", "Cœur de la Tour", 21, 276, "radial", "reactor"},
};

struct FloorTheme {
  const Sector* sector = &SECTORS[0];
  std::string motif;
  std::string structure;
  int hue = 0;  // the floor's own hue, degrees
  std::string bg;
  std::string accent;
  std::string accent2;
  std::string accentGlow;
  std::string debris;
  std::string debris2;
  std::string surfaceFill;
  std::string structureLine;
  std::string structureDim;

  // The two grid colours at a given alpha.
  std::string gridNear(double alpha) const;
  std::string gridFar(double alpha) const;
};

std::string hsl(int hue, int saturation, int lightness);
std::string hsla(int hue, int saturation, int lightness, double alpha);

// Floors below 1 count as floor 1.
const Sector& sectorForFloor(int floor);
FloorTheme themeForFloor(int floor);

}  // namespace arena
