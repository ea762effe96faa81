#pragma once
// Sectors of five floors and the colour record each floor takes from its sector's hue.
#include <cstdint>
#include <string>
#include <string_view>

namespace arena {

// The ground's pattern and its scenery props.
enum class Motif : std::uint8_t { Circuit, Plates, Fracture, Radial };
// The structure the wall's markers stand for, which sets their size and shape.
enum class Structure : std::uint8_t { Relay, Gate, Pylon, Reactor };

struct Sector {
  const char* id;
  const char* name;  // French default; shown through the key "sector." + id
  int start;         // first floor of the sector
  int hue;
  Motif motif;
  Structure structure;
};

inline constexpr Sector SECTORS[] = {
    {"recovery-basement", "Sous-sol de récupération", 1, 196, Motif::Circuit, Structure::Relay},
    {"condemned-factory", "Usines condamnées", 6, 28, Motif::Plates, Structure::Gate},
    {"contaminated-greenhouse", "Serres contaminées", 11, 130, Motif::Fracture, Structure::Pylon},
    {"command-center", "Centre de commandement", 16, 350, Motif::Radial, Structure::Reactor},
    {"tower-core", "Cœur de la Tour", 21, 276, Motif::Radial, Structure::Reactor},
};

struct FloorTheme {
  const Sector* sector = &SECTORS[0];
  Motif motif = Motif::Circuit;            // the first sector's, as `sector`
  Structure structure = Structure::Relay;  // the first sector's, as `sector`
  int hue = 0;                             // the floor's own hue, degrees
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
