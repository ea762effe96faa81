// The level-up offer: eligibility, weights, the rare cache, the engineer's card, and the exact
// draws of the run source per offer; the displayed card.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "records/Settings.hpp"
#include "unit/progression/ProgressionFixture.hpp"

namespace {

using progression_test::ScriptedRandom;
using progression_test::TestRun;

std::vector<std::string> ids(const std::vector<progression::UpgradeCard>& cards) {
  std::vector<std::string> out;
  out.reserve(cards.size());
  for (const auto& c : cards) out.push_back(c.id);
  return out;
}

// A brawler without weapons can be offered these 17 rows, in pool order (14 common, 3 rare).
const std::vector<std::string> BARE_START = {"damage",       "fireRate",      "moveSpeed",  "sidearm",   "maxHp",
                                             "magnet",       "armor",         "orbital",    "molotov",   "mines",
                                             "ricochet",     "tesla",         "damageRare", "heartRare", "armorRare",
                                             "brawlerGuard", "brawlerCounter"};
constexpr double BARE_TOTAL = 14 + 3 * 0.22;

TEST(UpgradeOffer, ThreeDistinctCardsFromThreeDrawsWalkingThePoolByWeight) {
  TestRun run;
  EXPECT_EQ(run.eligibleIds(), BARE_START);
  struct Case {
    std::vector<double> draws;
    std::vector<std::string> cards;
  } cases[] = {
      {{0, 0, 0}, {"damage", "fireRate", "moveSpeed"}},
      // 0.999 of the weight falls on the last row; the rest re-weigh without it
      {{0.999, 0.999, 0.999}, {"brawlerCounter", "brawlerGuard", "armorRare"}},
      // a rare row holds 0.22 of a common row's share: (12, 12.22] is the first rare's
      {{12.1 / BARE_TOTAL, 0, 0}, {"damageRare", "damage", "fireRate"}},
      {{12.3 / BARE_TOTAL, 0, 0}, {"heartRare", "damage", "fireRate"}},
      {{11.9 / BARE_TOTAL, 0, 0}, {"tesla", "damage", "fireRate"}},
  };
  for (const auto& c : cases) {
    ScriptedRandom random{c.draws};
    const auto cards = run.system->rollChoices(3, random.source());
    EXPECT_EQ(ids(cards), c.cards);
    EXPECT_EQ(random.draws, 3u);
  }
}

TEST(UpgradeOffer, EveryRemainingCommonRowIsEquallyLikely) {
  TestRun run;
  // Each common row holds one unit of the total: the middle of unit k lands on row k.
  for (std::size_t k = 0; k < 12; ++k) {
    ScriptedRandom random{{(static_cast<double>(k) + 0.5) / BARE_TOTAL}};
    EXPECT_EQ(run.system->rollChoices(1, random.source())[0].id, BARE_START[k]);
  }
}

TEST(UpgradeOffer, ADrawEndingExactlyOnARowsEndTakesThatRow) {
  TestRun run;
  // the pool's total summed in pool order, as the offer sums it
  double total = 0;
  for (std::size_t i = 0; i < BARE_START.size(); ++i) total += (i >= 12 && i < 15) ? 0.22 : 1.0;
  int exact = 0;
  for (std::size_t k = 0; k < 12; ++k) {
    // a draw whose share of the total is exactly the end of row k, where one exists
    const double end = static_cast<double>(k + 1);
    double draw = end / total;
    for (int step = 0; step < 4 && draw * total != end; ++step)
      draw = std::nextafter(draw, draw * total < end ? 1.0 : 0.0);
    if (draw * total != end) continue;
    ++exact;
    ScriptedRandom random{{draw}};
    EXPECT_EQ(run.system->rollChoices(1, random.source())[0].id, BARE_START[k]) << "the end of row " << k;
  }
  EXPECT_GE(exact, 3);
}

TEST(UpgradeOffer, APendingCacheMakesTheFirstCardRareWithOneDrawOfItsOwn) {
  TestRun run;
  run.system->grantExtractionRareCache();
  run.system->grantExtractionRareCache();
  for (auto [draw, rare] : {std::pair{0.0, "damageRare"}, std::pair{0.5, "heartRare"}}) {
    ScriptedRandom random{{draw, 0, 0}};
    const auto cards = run.system->rollChoices(3, random.source());
    EXPECT_EQ(ids(cards), (std::vector<std::string>{rare, "damage", "fireRate"}));
    EXPECT_EQ(random.draws, 3u);  // one for the cache, two for the roulette
  }
  EXPECT_EQ(run.system->extractionRareCaches, 0);
  ScriptedRandom random{{0.999, 0.999, 0.999}};
  EXPECT_EQ(ids(run.system->rollChoices(3, random.source())),
            (std::vector<std::string>{"brawlerCounter", "brawlerGuard", "armorRare"}));

  // At the armour cap only two rare rows remain for the cache.
  TestRun capped;
  capped.player.stats.armor = 0.6;
  capped.system->grantExtractionRareCache();
  ScriptedRandom late{{0.99, 0, 0}};
  EXPECT_EQ(capped.system->rollChoices(3, late.source())[0].id, "heartRare");
}

TEST(UpgradeOffer, AnEngineerIsOfferedTheVortexMinesWithoutADrawUntilTheyArePicked) {
  TestRun run("engineer");
  ScriptedRandom random{{0, 0, 0}};
  EXPECT_EQ(ids(run.system->rollChoices(3, random.source())),
            (std::vector<std::string>{"vortexMines", "damage", "fireRate"}));
  EXPECT_EQ(random.draws, 2u);

  run.system->grantExtractionRareCache();
  ScriptedRandom withCache{{0, 0, 0}};
  EXPECT_EQ(ids(run.system->rollChoices(3, withCache.source())),
            (std::vector<std::string>{"damageRare", "vortexMines", "damage"}));
  EXPECT_EQ(withCache.draws, 2u);

  run.pick("vortexMines");
  ScriptedRandom after{{0, 0, 0}};
  EXPECT_EQ(ids(run.system->rollChoices(3, after.source())),
            (std::vector<std::string>{"damage", "fireRate", "moveSpeed"}));
  EXPECT_EQ(after.draws, 3u);
}

TEST(UpgradeOffer, StackLimitsAndConditionsDecideWhatCanBeOffered) {
  TestRun run;
  run.pick("magnet", 3);
  EXPECT_TRUE(run.eligible("magnet"));
  run.pick("magnet");
  EXPECT_FALSE(run.eligible("magnet"));

  // fireRate stays up to its seventh pick, which lands on the cap; moveSpeed up to its fifth
  run.pick("fireRate", 6);
  EXPECT_TRUE(run.eligible("fireRate"));
  run.pick("fireRate");
  EXPECT_DOUBLE_EQ(run.player.stats.fireRate, 2.5);
  EXPECT_FALSE(run.eligible("fireRate"));
  run.pick("moveSpeed", 4);
  EXPECT_TRUE(run.eligible("moveSpeed"));
  run.pick("moveSpeed");
  EXPECT_FALSE(run.eligible("moveSpeed"));

  // Without a pistol the pistol rows wait for the sidearm, which comes once.
  EXPECT_FALSE(run.eligible("projectileCount"));
  run.pick("sidearm");
  EXPECT_FALSE(run.eligible("sidearm"));
  EXPECT_TRUE(run.eligible("projectileCount"));
  EXPECT_TRUE(run.eligible("range"));
  EXPECT_FALSE(run.eligible("gunnerStable"));  // a class row of the gunner
}

// The card says how often the run had taken its row when it was offered.
TEST(UpgradeOffer, EachCardCarriesItsRowsStackCount) {
  TestRun run;
  run.pick("magnet", 2);
  ScriptedRandom zeros{{0}};
  for (const auto& card : run.system->rollChoices(99, zeros.source()))
    EXPECT_EQ(card.stacks, card.id == "magnet" ? 2 : 0) << card.id;
  const progression::UpgradeCard magnet = run.system->displayUpgrade(*progression::findUpgrade("magnet"));
  run.pick("magnet");
  EXPECT_EQ(magnet.stacks, 2);  // made before the third pick
}

TEST(UpgradeOffer, ClassRowsAndTheTankWithoutSidearm) {
  struct Case {
    const char* classId;
    bool pistol;
    std::vector<std::string> offered, never;
  } cases[] = {
      {"tank",
       false,
       {"shieldImpact", "shieldMomentum", "shieldBulwark"},
       {"sidearm", "projectileCount", "brawlerGuard"}},
      {"gunner", true, {"projectileCount", "range", "gunnerStable", "gunnerPriority"}, {"sidearm", "shieldImpact"}},
      {"bare", false, {"brawlerGuard", "brawlerCounter", "sidearm"}, {"lumberjackFelling", "vortexMines"}},
      {"engineer", false, {"vortexMines"}, {"engineerPolarization", "brawlerGuard"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classId);
    TestRun run(c.classId, c.pistol);
    for (const auto& id : c.offered) EXPECT_TRUE(run.eligible(id)) << id;
    for (const auto& id : c.never) EXPECT_FALSE(run.eligible(id)) << id;
  }
  // Picking the sidearm's effect by hand gives the tank a pistol, yet no offer ever shows it.
  TestRun tank("tank");
  tank.pick("sidearm");
  EXPECT_EQ(tank.weapons.size(), 1u);
  EXPECT_TRUE(tank.eligible("projectileCount"));
}

TEST(UpgradeOffer, TheCardShowsTheClassFlavourOrTheUpgradeNameInTheCurrentLanguage) {
  struct Case {
    const char* classId;
    const char* id;
    const char* fr;
    const char* en;
  } cases[] = {
      {"bare", "damage", "Poings durcis", "Hardened Fists"},
      {"tank", "armorRare", "Mur d'acier", "Steel Wall"},
      {"engineer", "magnet", "Champ collecteur", nullptr},
      {"bare", "orbital", "Hache orbitale", "Orbital Axe"},  // no flavour for this row: its own name
      {"", "damage", "Balles perforantes", "Piercing Rounds"},
  };
  for (const auto& c : cases) {
    TestRun run(c.classId);
    SCOPED_TRACE(std::string(c.classId) + "/" + c.id);
    const auto card = run.system->displayUpgrade(*progression::findUpgrade(c.id));
    EXPECT_EQ(card.name, c.fr);
    if (c.en) {
      records::Settings(run.platform.storage, run.platform.window).update({.language = i18n::Language::En});
      EXPECT_EQ(run.system->displayUpgrade(*progression::findUpgrade(c.id)).name, c.en);
      EXPECT_EQ(card.name, c.fr);  // a card keeps the texts it was made with
    }
  }
  TestRun run;
  const auto card = run.system->displayUpgrade(*progression::findUpgrade("heartRare"));
  EXPECT_EQ(card.desc, "PV max +50, soin complet");
  EXPECT_EQ(card.rarity, progression::Rarity::Rare);
  EXPECT_EQ(card.tags, std::vector<std::string>{"survie"});
  EXPECT_EQ(progression::classUpgradeLabel(player::PlayerClass::Gunner, "orbital"), "");
}

TEST(UpgradeOffer, ThePoolHoldsThirtyFiveDistinctRowsWithThreeRares) {
  std::set<std::string> seen;
  int rares = 0;
  for (const auto& row : progression::UPGRADE_POOL) {
    EXPECT_TRUE(seen.insert(row.id).second) << row.id;
    EXPECT_TRUE(row.apply) << row.id;
    if (row.rarity == progression::Rarity::Rare) ++rares;
  }
  EXPECT_EQ(seen.size(), 35u);
  EXPECT_EQ(rares, 3);
}

}  // namespace
