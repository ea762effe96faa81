#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objectives/ObjectiveDefs.hpp"

namespace {

std::vector<std::string> order(int cycle) {
  std::vector<std::string> ids;
  for (const objectives::ObjectiveDef* def : objectives::shuffledPool(cycle)) ids.emplace_back(def->id);
  return ids;
}

TEST(ShuffledPool, FirstCyclesComeInTheirFixedOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(order(0), (V{"escort", "zone", "relay", "rift", "word", "hazard", "inverted", "mirror"}));
  EXPECT_EQ(order(1), (V{"hazard", "inverted", "rift", "word", "zone", "escort", "relay", "mirror"}));
  EXPECT_EQ(order(2), (V{"word", "rift", "relay", "mirror", "zone", "escort", "hazard", "inverted"}));
}

TEST(ShuffledPool, SwapIndicesOfTheFirstTwoCycles) {
  const std::vector<std::vector<int>> expected = {{5, 6, 5, 3, 0, 1, 1}, {5, 1, 4, 2, 3, 0, 1}};
  for (int cycle = 0; cycle < 2; ++cycle) {
    std::vector<int> js;
    for (int i = 7; i >= 1; --i)
      js.push_back(int(std::floor(objectives::seededRandom(cycle * 97.13 + i * 13.37) * (i + 1))));
    EXPECT_EQ(js, expected[cycle]) << "cycle " << cycle;
  }
}

TEST(ShuffledPool, SeededRandomStaysInUnitIntervalForNegativeSines) {
  for (double seed : {4.0, 5.0, -1.0, 3.3}) {
    const double r = objectives::seededRandom(seed);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

TEST(ObjectiveDefs, CatalogueRowsAndLookups) {
  ASSERT_EQ(objectives::OBJECTIVE_DEFS.size(), 9u);
  for (const auto& def : objectives::OBJECTIVE_DEFS) {
    EXPECT_EQ(def.iconId, "objective." + std::string(def.id));
    EXPECT_EQ(objectives::findObjectiveDef(def.id), &def);
  }
  EXPECT_EQ(objectives::findObjectiveDef(""), nullptr);
  EXPECT_EQ(objectives::nonBossObjectives().back()->id, "hazard");
}

}  // namespace
