/*
 * Checks the lookup from an icon id to its place in an atlas picture, and the HTML built from that
 * place. Both tests call the ui functions directly and compare with literal text, so they need no
 * fixture or page.
 */
#include <gtest/gtest.h>

#include "ui/Icons.hpp"

namespace {

// Positions are percentages on a six-by-six grid, 20% a step. Counting cells from 0 along the
// rows, allyElite at 80%, 0% is cell 4 and brawler at 0%, 20% is cell 6.
TEST(Icons, MapsEachIdToItsAtlasCell) {
  struct Case {
    const char* id;
    const char* atlas;
    const char* x;
    const char* y;
  };
  const Case cases[] = {
      {"damage", "upgrade", "0%", "0%"},
      {"sidearm", "upgrade", "100%", "0%"},
      {"shieldBulwark", "upgrade", "80%", "100%"},
      {"power.adrenaline", "gameplay", "0%", "0%"},
      {"power.allyElite", "gameplay", "80%", "0%"},
      {"passive.brawler", "gameplay", "0%", "20%"},  // cell 5 is empty: the passives start a row
      {"synergy.brutal3", "gameplay", "0%", "40%"},  // and so is cell 11
      {"relic.ember-core", "gameplay", "40%", "80%"},
      {"contract.boss-slayer", "gameplay", "0%", "100%"},
      {"objective.rift", "ui", "0%", "0%"},
      {"ui.lock", "ui", "40%", "60%"},
      {"league.eternal", "ui", "80%", "100%"},
      {"ui.ascension", "ui", "100%", "100%"},
  };
  for (const auto& c : cases) {
    auto pos = ui::getGameIconPosition(c.id);
    // An unknown id gives an empty result, so the test must stop here before pos is dereferenced.
    ASSERT_TRUE(pos) << c.id;
    EXPECT_EQ(pos->atlas, c.atlas) << c.id;
    EXPECT_EQ(pos->x, c.x) << c.id;
    EXPECT_EQ(pos->y, c.y) << c.id;
  }
  // Matching is exact: a prefix alone or a wrong letter case finds nothing.
  for (const char* none : {"", "bulletTime", "power.", "ui.Lock", "relic.colossusPlating", "class.blade"})
    EXPECT_FALSE(ui::getGameIconPosition(none)) << none;
}

TEST(Icons, IconHtmlGivesAPictoOrTheEscapedSymbol) {
  EXPECT_EQ(ui::iconHtml("ui.lock", "🔒", "game-picto--lock").str(),
            R"(<span class="game-picto game-picto--ui game-picto--lock" style="--picto-x:40%;--picto-y:60%")"
            R"( aria-hidden="true"></span>)");
  EXPECT_EQ(
      ui::iconHtml("magnet", "🧲").str(),
      R"(<span class="game-picto game-picto--upgrade" style="--picto-x:20%;--picto-y:20%" aria-hidden="true"></span>)");
  // Without a cell the size class is dropped as well.
  EXPECT_EQ(ui::iconHtml("no.such.icon", "<⭐>", "game-picto--toast").str(), "&lt;⭐&gt;");
  EXPECT_EQ(ui::iconHtml("", "").str(), "");
  EXPECT_EQ(ui::iconHtml("no.such.icon", "").str(), "");
  // A size class cannot break out of its attribute.
  EXPECT_EQ(ui::iconHtml("ui.lock", "", "x\" onclick=\"y").str().find("\" onclick"), std::string::npos);
}

}  // namespace
