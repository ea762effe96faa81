// The passage choice's routes: a row's id read as its route, and each route's written id.
#include <gtest/gtest.h>

#include "ui/HudTypes.hpp"

namespace {

using ui::RiskRoute;

TEST(RiskRouteTest, EachRowIdReadsAsItsRouteAndAnyOtherAsTheClimb) {
  const std::pair<std::string_view, RiskRoute> cases[] = {
      {"climb", RiskRoute::Climb},  {"rest", RiskRoute::Rest},  {"scavenge", RiskRoute::Scavenge},
      {"detour", RiskRoute::Climb}, {"Rest", RiskRoute::Climb}, {"", RiskRoute::Climb}};
  for (const auto& [id, route] : cases) EXPECT_EQ(ui::riskRouteOf(id), route) << id;
  // the three rows the game object passes, in their order, each under its route's own id
  const auto rows = ui::riskChoices();
  ASSERT_EQ(rows.size(), 3u);
  const RiskRoute order[] = {RiskRoute::Climb, RiskRoute::Rest, RiskRoute::Scavenge};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].id, ui::riskRouteName(order[i]));
}

}  // namespace
