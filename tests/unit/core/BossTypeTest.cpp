// The boss types' written names: one per type, the class names the run records hold, and back.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/BossType.hpp"

namespace {

using core::BossType;

TEST(BossTypeNames, EachTypeRoundTripsThroughItsNameInRotationOrder) {
  const std::string_view names[] = {"Boss",      "SniperBoss",  "SummonerBoss", "SplitterBoss",
                                    "PrismBoss", "CitadelBoss", "AnchorBoss"};
  ASSERT_EQ(core::BOSS_TYPES.size(), std::size(names));
  std::set<BossType> seen;
  for (std::size_t i = 0; i < core::BOSS_TYPES.size(); ++i) {
    const BossType type = core::BOSS_TYPES[i];
    EXPECT_EQ(static_cast<std::size_t>(type), i);  // the rotation's order is the enum's
    EXPECT_EQ(core::bossTypeName(type), names[i]);
    EXPECT_EQ(core::bossTypeNamed(names[i]), type) << names[i];
    seen.insert(type);
  }
  EXPECT_EQ(seen.size(), core::BOSS_TYPES.size());
}

TEST(BossTypeNames, ATextThatIsNoClassNameNamesNoType) {
  using namespace std::string_view_literals;
  for (std::string_view text : {""sv, "boss"sv, "Colossus"sv, "Eye"sv, "SniperBoss "sv, "BOSS"sv, "Boss\0"sv})
    EXPECT_FALSE(core::bossTypeNamed(text).has_value()) << '"' << text << '"';
}

TEST(BossTypeNames, ATableKeyedByTypeMustGiveEachTypeExactlyOneRow) {
  auto key = [](std::optional<BossType> row) { return row; };
  std::vector<std::optional<BossType>> rows(core::BOSS_TYPES.begin(), core::BOSS_TYPES.end());
  rows.emplace_back(std::nullopt);  // rows of no boss are allowed
  EXPECT_TRUE(core::keysEachBossTypeOnce(rows, key));
  auto twice = rows;
  twice.emplace_back(BossType::Prism);
  EXPECT_FALSE(core::keysEachBossTypeOnce(twice, key));
  auto missing = rows;
  missing.erase(missing.begin() + 6);  // the Anchor
  EXPECT_FALSE(core::keysEachBossTypeOnce(missing, key));
}

}  // namespace
