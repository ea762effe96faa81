#include <gtest/gtest.h>

#include "records/RunSummary.hpp"

namespace {

TEST(RunSummary, DefaultsWhenNothingIsGiven) {
  auto s = records::buildRunSummary();
  EXPECT_EQ(s.floor, 1);
  EXPECT_EQ(s.kills + s.eliteKills + s.bossKills + s.bestCombo, 0);
  EXPECT_TRUE(s.build.empty());
  EXPECT_TRUE(s.relics.empty());
}

TEST(RunSummary, BuildAndRelicsKeepOnlyTheirShownMembers) {
  records::RunSummaryInput in;
  in.floor = 7;
  in.kills = 120;
  in.bestCombo = 14;
  in.build = {{"damage", "⚔", "Dégâts", 3, true, true},
              {"", "✦", "Cache", 1, false, false},
              {std::nullopt, "◎", "Synergie", 1, false, true}};
  in.relics = {{"relic.eye", "👁", "Œil"}, {"", "◆", "Cristal"}};
  auto s = records::buildRunSummary(in);
  EXPECT_EQ(s.floor, 7);
  EXPECT_EQ(s.kills, 120);
  EXPECT_EQ(s.eliteKills, 0);
  EXPECT_EQ(s.bestCombo, 14);
  ASSERT_EQ(s.build.size(), 3u);
  EXPECT_EQ(s.build[0].id, "damage");
  EXPECT_EQ(s.build[0].count, 3);
  EXPECT_FALSE(s.build[1].id);
  EXPECT_FALSE(s.build[2].id);
  EXPECT_EQ(s.build[2].name, "Synergie");
  ASSERT_EQ(s.relics.size(), 2u);
  EXPECT_EQ(s.relics[0].iconId, "relic.eye");
  EXPECT_FALSE(s.relics[1].iconId);
  EXPECT_EQ(s.relics[1].icon, "◆");
}

}  // namespace
