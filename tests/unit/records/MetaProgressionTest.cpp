#include <gtest/gtest.h>

#include "records/MetaProgression.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::MetaProgression;

class MetaProgressionTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  records::MetaProgression meta{platform.storage};
  std::string stored() { return platform.storage.items["zelmor_meta"]; }
  void storeFragments(int n) {
    platform.storage.items["zelmor_meta"] = R"({"fragments":)" + std::to_string(n) + R"(,"lifetime":0,"unlocked":[]})";
  }
};

TEST_F(MetaProgressionTest, FreshStorageOpensOnlyTheFreeUnlocks) {
  EXPECT_EQ(meta.fragments(), 0);
  for (const char* open : {"class:bare", "power:bulletTime", "power:shockwave", "anything"})
    EXPECT_TRUE(meta.isUnlocked(open)) << open;
  for (const auto& row : records::UNLOCK_COSTS) {
    EXPECT_FALSE(meta.isUnlocked(row.id)) << row.id;
    EXPECT_EQ(MetaProgression::costOf(row.id), row.cost);
  }
  EXPECT_EQ(MetaProgression::costOf("class:bare"), 0);
  EXPECT_FALSE(meta.tryUnlock("class:blade"));
  EXPECT_TRUE(platform.storage.items.empty());
}

TEST_F(MetaProgressionTest, BuyingSpendsOnceAndKeepsTheLifetime) {
  records::RunEntry e;
  e.bossKills = 5;
  EXPECT_EQ(meta.earnFromRun(e), 25);
  EXPECT_TRUE(meta.tryUnlock("class:blade"));
  EXPECT_EQ(stored(), R"({"fragments":0,"lifetime":25,"unlocked":["class:blade"]})");
  EXPECT_TRUE(meta.tryUnlock("class:blade"));
  EXPECT_EQ(meta.fragments(), 0);
  EXPECT_TRUE(meta.isUnlocked("class:blade"));
  // a shortfall changes nothing
  EXPECT_FALSE(meta.tryUnlock("power:magnet"));
  EXPECT_EQ(stored(), R"({"fragments":0,"lifetime":25,"unlocked":["class:blade"]})");
}

TEST_F(MetaProgressionTest, EarningsAddToBothCountersAndAlwaysWrite) {
  records::RunEntry e;
  e.bossKills = 3;
  EXPECT_EQ(meta.earnFromRun(e), 15);
  EXPECT_EQ(meta.awardFragments(4), 4);
  EXPECT_EQ(stored(), R"({"fragments":19,"lifetime":19,"unlocked":[]})");
  platform.storage.items.clear();
  e.bossKills = 0;
  EXPECT_EQ(meta.earnFromRun(e), 0);
  EXPECT_EQ(stored(), R"({"fragments":0,"lifetime":0,"unlocked":[]})");
}

TEST_F(MetaProgressionTest, MissingMembersTakeTheirDefaultsAndOthersGoAtTheNextWrite) {
  platform.storage.items["zelmor_meta"] = R"({"fragments":30,"extra":1})";
  auto s = meta.state();
  EXPECT_EQ(s.fragments, 30);
  EXPECT_EQ(s.lifetime, 0);
  EXPECT_TRUE(s.unlocked.empty());
  EXPECT_TRUE(meta.tryUnlock("class:blade"));
  EXPECT_EQ(stored(), R"({"fragments":5,"lifetime":0,"unlocked":["class:blade"]})");
}

TEST_F(MetaProgressionTest, WrongShapesReadAsTheDefaults) {
  const char* values[] = {"[1]", "{oops", R"({"fragments":"99","lifetime":null,"unlocked":"class:tank"})",
                          R"({"unlocked":[1,{"id":"class:tank"}]})"};
  for (const char* v : values) {
    platform.storage.items["zelmor_meta"] = v;
    EXPECT_EQ(meta.fragments(), 0) << v;
    EXPECT_FALSE(meta.isUnlocked("class:tank")) << v;
  }
}

TEST_F(MetaProgressionTest, DeveloperModeOpensClassesButNotPowers) {
  bool devMode = true;
  MetaProgression dev{platform.storage, [&devMode] { return devMode; }};
  EXPECT_TRUE(dev.isUnlocked("class:tank"));
  EXPECT_TRUE(dev.tryUnlock("class:tank"));
  EXPECT_FALSE(dev.isUnlocked("power:magnet"));
  EXPECT_TRUE(platform.storage.items.empty());
  devMode = false;
  EXPECT_FALSE(dev.isUnlocked("class:tank"));
}

TEST_F(MetaProgressionTest, EachStoreFollowsTheDeveloperModeItWasHanded) {
  // Two games' stores on one storage: one with the mode on, one without any.
  MetaProgression dev{platform.storage, [] { return true; }};
  EXPECT_TRUE(dev.isUnlocked("class:tank"));
  EXPECT_FALSE(meta.isUnlocked("class:tank"));
  MetaProgression off{platform.storage, [] { return false; }};
  EXPECT_TRUE(dev.isUnlocked("class:tank"));
  EXPECT_FALSE(off.isUnlocked("class:tank"));
}

TEST_F(MetaProgressionTest, ARefusedPurchaseIsNoUnlock) {
  storeFragments(100);
  platform.storage.failWrites = true;
  EXPECT_FALSE(meta.tryUnlock("class:gunner"));
  EXPECT_EQ(meta.fragments(), 100);
}

}  // namespace
