// The game object's side of the level-up offer and of the relic choice after a boss floor.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "records/Archives.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;
using frame::GameState;

class LevelUpHandOver : public gametest::GameTest {
 protected:
  LevelUpHandOver() {
    g();
    game->startRun("bare", "p", "bulletTime");
  }
  std::vector<platform::Element> cards() {
    return platform.dom.querySelectorAll(platform.dom.getElementById("upgrade-cards"), ".upgrade-card");
  }
  std::vector<platform::Element> relicCards() {
    return platform.dom.querySelectorAll(platform.dom.getElementById("power-cards"), ".relic-card");
  }
  bool hidden(const char* id) { return platform.dom.hasClass(platform.dom.getElementById(id), "hidden"); }
  // Back from the floor-clear pause to the next floor by the "climb" route.
  void climb() {
    completeFloor();
    platform.timers.advance(2600);
    probe::pickRisk(*game, ui::RiskRoute::Climb);
  }
};

TEST_F(LevelUpHandOver, ALevelGainedWhileRunningShowsThreeCardsAndTheClickedOneIsApplied) {
  core::setRunRandom([] { return 0.0; });
  xp().gainXP(5);
  EXPECT_EQ(state(), GameState::LevelUp);
  EXPECT_FALSE(hidden("levelup-screen"));
  ASSERT_EQ(currentRun().levelUp.cards().size(), 3u);
  EXPECT_EQ(currentRun().levelUp.cards()[0].id, "damage");  // draws of 0 take the pool's first rows
  const auto buttons = cards();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_NE(platform.dom.allText(buttons[0]).find("Poings durcis"), std::string::npos);
  EXPECT_EQ(ui()->focus().items.size(), 3u);

  platform.dom.click(buttons[0]);
  platform.dom.click(buttons[0]);  // a double tap picks once
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_TRUE(hidden("levelup-screen"));
  EXPECT_EQ(upgrades().stackCount("damage"), 1);
  EXPECT_DOUBLE_EQ(player().stats.damage, 1.2);

  platform.dom.click(buttons[1]);  // a second click on the old offer
  EXPECT_EQ(upgrades().stackCount("fireRate"), 0);
  EXPECT_EQ(state(), GameState::Running);

  // the next offer's cards answer; the old offer's stay dead
  xp().gainXP(9);
  ASSERT_EQ(state(), GameState::LevelUp);
  const auto second = currentRun().levelUp.cards();
  probe::pickUpgrade(*game, currentRun().levelUp.number() - 1, second[1]);
  EXPECT_EQ(state(), GameState::LevelUp);
  probe::pickUpgrade(*game, currentRun().levelUp.number(), second[1]);
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_EQ(upgrades().stackCount(second[1].id), 1);
}

TEST_F(LevelUpHandOver, OutsideRunningTheLevelIsGainedWithoutCards) {
  int draws = 0;
  core::setRunRandom([&] {
    ++draws;
    return 0.5;
  });
  togglePause();
  xp().gainXP(5);
  EXPECT_EQ(xp().level, 2);
  EXPECT_EQ(state(), GameState::Paused);
  EXPECT_TRUE(currentRun().levelUp.cards().empty());
  EXPECT_EQ(draws, 0);
  togglePause();

  completeFloor();
  xp().gainXP(9);
  EXPECT_EQ(xp().level, 3);
  EXPECT_EQ(state(), GameState::FloorClear);
  EXPECT_TRUE(cards().empty());
}

TEST_F(LevelUpHandOver, ALevelFromTheScavengeRouteIsOfferedAtTheNextRunningFrame) {
  core::setRunRandom([] { return 0.0; });
  completeFloor();
  platform.timers.advance(2600);
  const auto routes = platform.dom.querySelectorAll(platform.dom.getElementById("power-cards"), ".risk-scavenge");
  ASSERT_EQ(routes.size(), 1u);
  platform.dom.click(routes[0]);  // 24 XP during the floor clear: level 2, no card yet
  ASSERT_EQ(run().floor, 2);
  EXPECT_EQ(xp().level, 2);
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_TRUE(hidden("levelup-screen"));

  // the next running frame opens the offer the floor clear could not show
  platform.timers.runFrame(16);
  ASSERT_EQ(state(), GameState::LevelUp);
  EXPECT_FALSE(hidden("levelup-screen"));
  ASSERT_EQ(cards().size(), 3u);
  platform.dom.click(cards()[0]);
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_EQ(upgrades().taken.size(), 1u);
  // one card per level held: the next frames run on
  for (int i = 0; i < 5; ++i) platform.timers.runFrame(16);
  EXPECT_NE(state(), GameState::LevelUp);

  // two levels reached while paused give two offers, one after the other
  togglePause();
  xp().gainXP(xp().requiredXP());
  xp().gainXP(xp().requiredXP());
  togglePause();
  for (int offer = 0; offer < 2; ++offer) {
    platform.timers.runFrame(16);
    ASSERT_EQ(state(), GameState::LevelUp) << offer;
    platform.dom.click(cards()[0]);
  }
  EXPECT_EQ(state(), GameState::Running);
  // a level held at the run's end is not carried into the next run
  completeFloor();
  xp().gainXP(xp().requiredXP());
  game->startRun("bare", "p", "bulletTime");
  platform.timers.runFrame(16);
  EXPECT_EQ(state(), GameState::Running);
}

// The offer is open only in "levelup": the run's end closes it, and the menu after it drops
// the run that a late tap would reach.
TEST_F(LevelUpHandOver, APickArrivingAfterTheRunEndedDoesNothing) {
  xp().gainXP(5);
  ASSERT_EQ(state(), GameState::LevelUp);
  const auto card = currentRun().levelUp.cards()[0];
  const auto buttons = cards();
  ASSERT_FALSE(buttons.empty());
  probe::enterGameOver(*game, frame::RunEnd::Abandon);
  EXPECT_FALSE(currentRun().levelUp.isOpen());
  probe::pickUpgrade(*game, currentRun().levelUp.number(), card);
  platform.dom.click(buttons[0]);
  EXPECT_EQ(state(), GameState::GameOver);
  EXPECT_EQ(upgrades().stackCount(card.id), 0);

  probe::showMenu(*game);
  platform.dom.click(buttons[0]);
  EXPECT_EQ(state(), GameState::Menu);
  EXPECT_FALSE(probe::hasRun(*game));
}

TEST_F(LevelUpHandOver, ADeathInTheSameUpdateHidesTheOfferAndALaterPickIsIgnored) {
  // The end of the run comes with the records; here a listener stands in for it.
  core::events.on<core::ev::PlayerDied>(
      [this](const core::ev::PlayerDied&) { probe::setState(*game, GameState::GameOver); });
  // A crystal at the player's feet fills the gauge in this frame's experience step; the player
  // dies later in the same update.
  floor().crystals().emplace_back(player().x, player().y, 5, 0);
  probe::traceStep(*game) = [this](std::string_view step) {
    if (step == "objective" && state() == GameState::LevelUp) player().health.takeDamage(1000);
  };
  platform.timers.runFrame(16);
  probe::traceStep(*game) = nullptr;
  EXPECT_EQ(xp().level, 2);
  EXPECT_EQ(state(), GameState::GameOver);
  EXPECT_TRUE(hidden("levelup-screen"));
  EXPECT_FALSE(currentRun().levelUp.isOpen());

  const auto buttons = cards();
  ASSERT_FALSE(buttons.empty());
  platform.dom.click(buttons[0]);
  EXPECT_EQ(state(), GameState::GameOver);
  EXPECT_TRUE(upgrades().taken.empty());
}

TEST_F(LevelUpHandOver, APickRefreshesTheBuildListWithUpgradesThenRelics) {
  run().relics.push_back(progression::displayRelic(progression::RELICS[0]));
  core::setRunRandom([] { return 0.0; });
  xp().gainXP(5);
  probe::pickUpgrade(*game, currentRun().levelUp.number(), currentRun().levelUp.cards()[0]);
  const auto rows = probe::progressionBuffs(*game);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, "damage");
  EXPECT_TRUE(rows[0].isNew);
  EXPECT_FALSE(rows[1].id);
  EXPECT_EQ(rows[1].icon, "⬡");
  EXPECT_EQ(rows[1].name, "Plaques du Colosse");
  EXPECT_TRUE(rows[1].maxed);
}

TEST_F(LevelUpHandOver, AfterABossFloorTheRelicOfferFeaturesItsBossAndOnePickIsTaken) {
  climb();
  climb();
  ASSERT_EQ(run().floor, 3);
  ASSERT_TRUE(floor().plan().bossFloor);
  floor().state().defeatedBossType = core::BossType::Hive;
  int draws = 0;
  core::setRunRandom([&] {
    ++draws;
    return 0.1;
  });
  completeFloor();
  platform.timers.advance(2600);
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(state(), GameState::FloorClear);
  EXPECT_FALSE(hidden("power-select-screen"));
  const auto buttons = relicCards();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_NE(platform.dom.allText(buttons[0]).find("Cœur incandescent"), std::string::npos);

  platform.dom.click(buttons[1]);  // the plating
  EXPECT_EQ(run().floor, 4);
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_TRUE(hidden("power-select-screen"));
  ASSERT_EQ(run().relics.size(), 1u);
  EXPECT_EQ(run().relics[0].id, "colossus-plating");
  EXPECT_EQ(player().health.maxHp, 115);
  EXPECT_NEAR(player().stats.armor, 0.1, 1e-12);

  platform.dom.click(buttons[0]);  // a second pick
  EXPECT_FALSE(run().relicEmberCore);
  EXPECT_EQ(run().relics.size(), 1u);
  EXPECT_EQ(run().floor, 4);
}

TEST_F(LevelUpHandOver, TheKillListenerRunsTheEmberCoreAndASynergyBurstsAtThePlayer) {
  enemies::EnemyOptions o;
  o.hp = 10;
  auto a = std::make_shared<enemies::Enemy>(o);
  o.x = 100;
  auto b = std::make_shared<enemies::Enemy>(o);
  floor().enemies() = {a, b};
  int waves = 0;
  core::events.on<core::ev::RelicEmberBurst>([&](const core::ev::RelicEmberBurst&) { ++waves; });
  int draws = 0;
  core::setRunRandom([&] {
    ++draws;
    return 0.5;
  });
  a->takeDamage(100);  // no relic: no draw for it, no wave
  const int perKill = draws;
  EXPECT_EQ(waves, 0);
  run().relicEmberCore = true;
  core::setRunRandom([&] {
    ++draws;
    return 0.1;
  });
  auto c = std::make_shared<enemies::Enemy>(o);
  draws = 0;
  floor().enemies().push_back(c);
  const std::size_t particles = probe::effects(*game)->particles.size();
  c->takeDamage(100);  // its wave takes b, whose wave finds no one left
  EXPECT_EQ(waves, 2);
  EXPECT_EQ(draws, 2 * (perKill + 1));  // one more draw per kill: the relic's chance
  EXPECT_TRUE(b->dead);
  EXPECT_EQ(run().kills, 3);
  EXPECT_GE(probe::effects(*game)->particles.size(), particles + 28);

  const std::size_t before = probe::effects(*game)->particles.size();
  core::events.emit(core::ev::SynergyUnlocked{"tech3", "⚡", "", "Synergie Tech", "d", "l"});
  EXPECT_EQ(probe::effects(*game)->particles.size(), before + 18);
}

TEST_F(LevelUpHandOver, TheRelicOfferOpensTheDossierOfTheBossBeatenOnTheFloor) {
  // Ids the journal gained while the offer opened.
  auto opened = [this](std::optional<core::BossType> bossType) {
    floor().state().defeatedBossType = bossType;
    const auto before = records::ArchiveJournal(platform.storage).unlocked();
    probe::offerRelicChoice(*game);
    std::vector<std::string> added;
    for (const auto& id : records::ArchiveJournal(platform.storage).unlocked())
      if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    return added;
  };
  const struct {
    std::optional<core::BossType> bossType;
    std::vector<std::string> added;
  } cases[] = {
      {std::nullopt, {}},
      {core::BossType::Colossus, {"boss-colossus"}},
      {core::BossType::Eye, {"boss-eye"}},
      {core::BossType::Hive, {"boss-hive"}},
      {core::BossType::Mitosis, {"boss-mitosis"}},
      {core::BossType::Prism, {"boss-prism"}},
      {core::BossType::Citadel, {"boss-citadel"}},
      {core::BossType::Anchor, {"boss-anchor"}},
      {core::BossType::Anchor, {}},  // already open: nothing new
  };
  for (const auto& c : cases)
    EXPECT_EQ(opened(c.bossType), c.added) << testing_support::bossTypeText(c.bossType, "none");
  // None of them opened a sector or a contract entry.
  for (const auto& id : records::ArchiveJournal(platform.storage).unlocked())
    EXPECT_TRUE(id.starts_with("boss-") || id == "sector-recovery-basement") << id;
}

TEST_F(LevelUpHandOver, ABossFloorClearedThroughItsPauseUnlocksTheDossierWithTheOffer) {
  climb();
  climb();
  floor().state().defeatedBossType = core::BossType::Prism;
  completeFloor();
  auto journal = records::ArchiveJournal(platform.storage).unlocked();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "boss-prism"), 0);  // not before the offer
  platform.timers.advance(2600);
  ASSERT_FALSE(hidden("power-select-screen"));
  journal = records::ArchiveJournal(platform.storage).unlocked();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "boss-prism"), 1);
}

}  // namespace
