// The run contracts: each counts its own figure of the run, capped at its target.
#include <gtest/gtest.h>

#include "records/Contracts.hpp"

namespace {

using records::CONTRACTS;
using records::ContractStats;

TEST(ContractsTest, EachContractCountsItsOwnFigureUpToItsTarget) {
  const ContractStats stats{.floor = 4, .kills = 90, .eliteKills = 3, .bossKills = 1};
  struct Case {
    std::string_view id;
    int progress;
    bool complete;
  };
  const Case cases[] = {
      {"hunter", 80, true},        // 90 kills, capped at 80
      {"elite-hunter", 3, false},  // of 6
      {"climber", 4, false},       // of floor 6
      {"boss-slayer", 1, false},   // of 2
  };
  ASSERT_EQ(CONTRACTS.size(), std::size(cases));
  for (std::size_t i = 0; i < CONTRACTS.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(CONTRACTS[i].id, c.id);
    EXPECT_EQ(records::contractProgress(CONTRACTS[i], stats), c.progress) << c.id;
    EXPECT_EQ(records::isContractComplete(CONTRACTS[i], stats), c.complete) << c.id;
  }
  // each figure moves its own contract alone
  const ContractStats bosses{.bossKills = 2};
  EXPECT_TRUE(records::isContractComplete(CONTRACTS[3], bosses));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(records::contractProgress(CONTRACTS[i], bosses), 0) << CONTRACTS[i].id;
}

}  // namespace
