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
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;
using State = frame::State;

class LevelUpHandOver : public ::testing::Test {
 protected:
  LevelUpHandOver() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    game = std::make_unique<GameManager>(platform.dom.getElementById("game"));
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
    game->completeFloor();
    platform.timers.advance(2600);
    game->pickRisk("climb");
  }

  fakes::FakePlatform platform;
  std::unique_ptr<GameManager> game;
};

TEST_F(LevelUpHandOver, ALevelGainedWhileRunningShowsThreeCardsAndTheClickedOneIsApplied) {
  core::setRunRandom([] { return 0.0; });
  game->xpSystem->gainXP(5);
  EXPECT_EQ(game->state, State::LEVELUP);
  EXPECT_FALSE(hidden("levelup-screen"));
  ASSERT_EQ(game->levelUpChoices.size(), 3u);
  EXPECT_EQ(game->levelUpChoices[0].id, "damage");  // draws of 0 take the pool's first rows
  const auto buttons = cards();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_NE(platform.dom.allText(buttons[0]).find("Poings durcis"), std::string::npos);
  EXPECT_EQ(game->ui->focus().items.size(), 3u);

  platform.dom.click(buttons[0]);
  EXPECT_EQ(game->state, State::RUNNING);
  EXPECT_TRUE(hidden("levelup-screen"));
  EXPECT_EQ(game->upgradeSystem->stackCount("damage"), 1);
  EXPECT_DOUBLE_EQ(game->player->stats.damage, 1.2);

  platform.dom.click(buttons[1]);  // a second click on the old offer
  EXPECT_EQ(game->upgradeSystem->stackCount("fireRate"), 0);
  EXPECT_EQ(game->state, State::RUNNING);

  // the next offer's cards answer; the old offer's stay dead
  game->xpSystem->gainXP(9);
  ASSERT_EQ(game->state, State::LEVELUP);
  const auto second = game->levelUpChoices;
  game->pickUpgrade(game->levelUpOffer - 1, second[1]);
  EXPECT_EQ(game->state, State::LEVELUP);
  game->pickUpgrade(game->levelUpOffer, second[1]);
  EXPECT_EQ(game->state, State::RUNNING);
  EXPECT_EQ(game->upgradeSystem->stackCount(second[1].id), 1);
}

TEST_F(LevelUpHandOver, OutsideRunningTheLevelIsGainedWithoutCards) {
  int draws = 0;
  core::setRunRandom([&] {
    ++draws;
    return 0.5;
  });
  game->togglePause();
  game->xpSystem->gainXP(5);
  EXPECT_EQ(game->xpSystem->level, 2);
  EXPECT_EQ(game->state, State::PAUSED);
  EXPECT_TRUE(game->levelUpChoices.empty());
  EXPECT_EQ(draws, 0);
  game->togglePause();

  game->completeFloor();
  game->xpSystem->gainXP(9);
  EXPECT_EQ(game->xpSystem->level, 3);
  EXPECT_EQ(game->state, State::FLOORCLEAR);
  EXPECT_TRUE(cards().empty());
}

TEST_F(LevelUpHandOver, ALevelFromTheScavengeRouteIsOfferedAtTheNextRunningFrame) {
  core::setRunRandom([] { return 0.0; });
  game->completeFloor();
  platform.timers.advance(2600);
  const auto routes = platform.dom.querySelectorAll(platform.dom.getElementById("power-cards"), ".risk-scavenge");
  ASSERT_EQ(routes.size(), 1u);
  platform.dom.click(routes[0]);  // 24 XP during the floor clear: level 2, no card yet
  ASSERT_EQ(game->run.floor, 2);
  EXPECT_EQ(game->xpSystem->level, 2);
  EXPECT_EQ(game->state, State::RUNNING);
  EXPECT_TRUE(hidden("levelup-screen"));

  // the next running frame opens the offer the floor clear could not show
  platform.timers.runFrame(16);
  ASSERT_EQ(game->state, State::LEVELUP);
  EXPECT_FALSE(hidden("levelup-screen"));
  ASSERT_EQ(cards().size(), 3u);
  platform.dom.click(cards()[0]);
  EXPECT_EQ(game->state, State::RUNNING);
  EXPECT_EQ(game->upgradeSystem->taken.size(), 1u);
  // one card per level held: the next frames run on
  for (int i = 0; i < 5; ++i) platform.timers.runFrame(16);
  EXPECT_NE(game->state, State::LEVELUP);

  // two levels reached while paused give two offers, one after the other
  game->togglePause();
  game->xpSystem->gainXP(game->xpSystem->requiredXP());
  game->xpSystem->gainXP(game->xpSystem->requiredXP());
  game->togglePause();
  for (int offer = 0; offer < 2; ++offer) {
    platform.timers.runFrame(16);
    ASSERT_EQ(game->state, State::LEVELUP) << offer;
    platform.dom.click(cards()[0]);
  }
  EXPECT_EQ(game->state, State::RUNNING);
  // a level held at the run's end is not carried into the next run
  game->completeFloor();
  game->xpSystem->gainXP(game->xpSystem->requiredXP());
  game->startRun("bare", "p", "bulletTime");
  platform.timers.runFrame(16);
  EXPECT_EQ(game->state, State::RUNNING);
}

TEST_F(LevelUpHandOver, APickArrivingInAnotherStateDoesNothing) {
  game->xpSystem->gainXP(5);
  ASSERT_EQ(game->state, State::LEVELUP);
  const auto card = game->levelUpChoices[0];
  for (std::string_view other : {State::PAUSED, State::GAMEOVER, State::MENU}) {
    game->state = std::string(other);
    game->pickUpgrade(game->levelUpOffer, card);
    EXPECT_EQ(game->state, other);
    EXPECT_EQ(game->upgradeSystem->stackCount(card.id), 0);
  }
}

TEST_F(LevelUpHandOver, ADeathInTheSameUpdateHidesTheOfferAndALaterPickIsIgnored) {
  // The end of the run comes with the records; here a listener stands in for it.
  core::events.on<core::ev::PlayerDied>([this](const core::ev::PlayerDied&) { game->state = State::GAMEOVER; });
  // A crystal at the player's feet fills the gauge in this frame's experience step; the player
  // dies later in the same update.
  game->xpSystem->crystals.emplace_back(game->player->x, game->player->y, 5);
  game->traceStep = [this](std::string_view step) {
    if (step == "objective" && game->state == State::LEVELUP) game->player->health.takeDamage(1000);
  };
  platform.timers.runFrame(16);
  game->traceStep = nullptr;
  EXPECT_EQ(game->xpSystem->level, 2);
  EXPECT_EQ(game->state, State::GAMEOVER);
  EXPECT_TRUE(hidden("levelup-screen"));
  EXPECT_FALSE(game->levelUpOpen);

  const auto buttons = cards();
  ASSERT_FALSE(buttons.empty());
  platform.dom.click(buttons[0]);
  EXPECT_EQ(game->state, State::GAMEOVER);
  EXPECT_TRUE(game->upgradeSystem->taken.empty());
}

TEST_F(LevelUpHandOver, APickRefreshesTheBuildListWithUpgradesThenRelics) {
  game->run.relics.push_back(progression::displayRelic(progression::RELICS[0]));
  core::setRunRandom([] { return 0.0; });
  game->xpSystem->gainXP(5);
  game->pickUpgrade(game->levelUpOffer, game->levelUpChoices[0]);
  const auto rows = game->progressionBuffs();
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
  ASSERT_EQ(game->run.floor, 3);
  ASSERT_TRUE(probe::plan(*game).bossFloor);
  probe::floorState(*game).defeatedBossType = "SummonerBoss";
  int draws = 0;
  core::setRunRandom([&] {
    ++draws;
    return 0.1;
  });
  game->completeFloor();
  platform.timers.advance(2600);
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(game->state, State::FLOORCLEAR);
  EXPECT_FALSE(hidden("power-select-screen"));
  const auto buttons = relicCards();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_NE(platform.dom.allText(buttons[0]).find("Cœur incandescent"), std::string::npos);

  platform.dom.click(buttons[1]);  // the plating
  EXPECT_EQ(game->run.floor, 4);
  EXPECT_EQ(game->state, State::RUNNING);
  EXPECT_TRUE(hidden("power-select-screen"));
  ASSERT_EQ(game->run.relics.size(), 1u);
  EXPECT_EQ(game->run.relics[0].id, "colossus-plating");
  EXPECT_EQ(game->player->health.maxHp, 115);
  EXPECT_NEAR(game->player->stats.armor, 0.1, 1e-12);

  platform.dom.click(buttons[0]);  // a second pick
  EXPECT_FALSE(game->run.relicEmberCore);
  EXPECT_EQ(game->run.relics.size(), 1u);
  EXPECT_EQ(game->run.floor, 4);
}

TEST_F(LevelUpHandOver, TheKillListenerRunsTheEmberCoreAndASynergyBurstsAtThePlayer) {
  enemies::EnemyOptions o;
  o.hp = 10;
  auto a = std::make_shared<enemies::Enemy>(o);
  o.x = 100;
  auto b = std::make_shared<enemies::Enemy>(o);
  probe::enemies(*game) = {a, b};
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
  game->run.relicEmberCore = true;
  core::setRunRandom([&] {
    ++draws;
    return 0.1;
  });
  auto c = std::make_shared<enemies::Enemy>(o);
  draws = 0;
  probe::enemies(*game).push_back(c);
  const std::size_t particles = game->effects->particles.size();
  c->takeDamage(100);  // its wave takes b, whose wave finds no one left
  EXPECT_EQ(waves, 2);
  EXPECT_EQ(draws, 2 * (perKill + 1));  // one more draw per kill: the relic's chance
  EXPECT_TRUE(b->dead);
  EXPECT_EQ(game->run.kills, 3);
  EXPECT_GE(game->effects->particles.size(), particles + 28);

  const std::size_t before = game->effects->particles.size();
  core::events.emit(core::ev::SynergyUnlocked{"tech3", "⚡", "", "Synergie Tech", "d", "l"});
  EXPECT_EQ(game->effects->particles.size(), before + 18);
}

TEST_F(LevelUpHandOver, TheRelicOfferOpensTheDossierOfTheBossBeatenOnTheFloor) {
  // Ids the journal gained while the offer opened.
  auto opened = [this](std::optional<std::string> bossType) {
    probe::floorState(*game).defeatedBossType = std::move(bossType);
    const auto before = records::ArchiveJournal::unlocked();
    game->offerRelicChoice();
    std::vector<std::string> added;
    for (const auto& id : records::ArchiveJournal::unlocked())
      if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    return added;
  };
  const struct {
    std::optional<std::string> bossType;
    std::vector<std::string> added;
  } cases[] = {
      {std::nullopt, {}},
      {"Boss", {"boss-colossus"}},
      {"SniperBoss", {"boss-eye"}},
      {"SummonerBoss", {"boss-hive"}},
      {"SplitterBoss", {"boss-mitosis"}},
      {"PrismBoss", {"boss-prism"}},
      {"CitadelBoss", {"boss-citadel"}},
      {"AnchorBoss", {"boss-anchor"}},
      {"AnchorBoss", {}},  // already open: nothing new
      {"NoSuchBoss", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(opened(c.bossType), c.added) << c.bossType.value_or("none");
  // None of them opened a sector or a contract entry.
  for (const auto& id : records::ArchiveJournal::unlocked())
    EXPECT_TRUE(id.starts_with("boss-") || id == "sector-recovery-basement") << id;
}

TEST_F(LevelUpHandOver, ABossFloorClearedThroughItsPauseUnlocksTheDossierWithTheOffer) {
  climb();
  climb();
  probe::floorState(*game).defeatedBossType = "PrismBoss";
  game->completeFloor();
  auto journal = records::ArchiveJournal::unlocked();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "boss-prism"), 0);  // not before the offer
  platform.timers.advance(2600);
  ASSERT_FALSE(hidden("power-select-screen"));
  journal = records::ArchiveJournal::unlocked();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "boss-prism"), 1);
}

}  // namespace
