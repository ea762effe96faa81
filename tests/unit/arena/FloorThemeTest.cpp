#include <string>

#include <gtest/gtest.h>

#include "arena/FloorTheme.hpp"

namespace {

TEST(FloorTheme, SectorAndHueByFloor) {
  struct Case {
    int floor;
    const char* sector;
    int hue;
  } cases[] = {
      {1, "recovery-basement", 196},
      {5, "recovery-basement", 224},
      {6, "condemned-factory", 28},
      {10, "condemned-factory", 56},
      {11, "contaminated-greenhouse", 130},
      {16, "command-center", 350},
      {17, "command-center", 357},
      {18, "command-center", 4},
      {20, "command-center", 18},
      {21, "tower-core", 276},
      {25, "tower-core", 304},
      {26, "tower-core", 276},
      {0, "recovery-basement", 196},
      {-7, "recovery-basement", 196},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    const arena::FloorTheme t = arena::themeForFloor(c.floor);
    EXPECT_STREQ(t.sector->id, c.sector);
    EXPECT_EQ(t.hue, c.hue);
  }
  EXPECT_STREQ(arena::sectorForFloor(0).id, "recovery-basement");
}

TEST(FloorTheme, ColoursFollowTheFloorHue) {
  const arena::FloorTheme t = arena::themeForFloor(1);
  EXPECT_EQ(t.bg, "hsl(196, 60%, 5%)");
  EXPECT_EQ(t.accent, "hsl(196, 100%, 68%)");
  EXPECT_EQ(t.accent2, "hsl(256, 100%, 65%)");
  EXPECT_EQ(t.accentGlow, "hsla(196, 100%, 65%, 0.7)");
  EXPECT_EQ(t.debris, "hsla(196, 100%, 68%, 0.16)");
  EXPECT_EQ(t.debris2, "hsla(256, 100%, 66%, 0.14)");
  EXPECT_EQ(t.surfaceFill, "hsla(196, 70%, 14%, 0.14)");
  EXPECT_EQ(t.structureLine, "hsla(256, 100%, 72%, 0.24)");
  EXPECT_EQ(t.structureDim, "hsla(196, 90%, 65%, 0.09)");
  EXPECT_EQ(t.gridNear(0.003), "hsla(196, 100%, 68%, 0.003)");
  EXPECT_EQ(t.gridFar(0.5), "hsla(241, 100%, 68%, 0.5)");
  EXPECT_EQ(t.motif, arena::Motif::Circuit);
  EXPECT_EQ(t.structure, arena::Structure::Relay);

  // Floor 18 wraps past 360: its second hues are 64 and 49.
  const arena::FloorTheme f18 = arena::themeForFloor(18);
  EXPECT_EQ(f18.accent2, "hsl(64, 100%, 65%)");
  EXPECT_EQ(f18.gridFar(1), "hsla(49, 100%, 68%, 1)");
  EXPECT_EQ(f18.motif, arena::Motif::Radial);
  EXPECT_EQ(f18.structure, arena::Structure::Reactor);
}

}  // namespace
