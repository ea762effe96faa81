// The game object's calls into its systems, held through what the player sees: a real game on
// the fakes, driven by frames, keys, clicks and bus events, read back from the page, the
// canvas, the music and the run's state.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "player/Powers.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/Icons.hpp"

namespace {

using frame::GameManager;

class WiringTest : public gametest::GameTest {
 public:
  // Made at once: these tests reach the game before their first frame.
  WiringTest() { g(); }
  std::string html(const std::string& name) { return platform.dom.el(id(name)).html; }
  // Whether the last drawn frame holds a call naming that colour.
  bool drewColour(const std::string& colour) { return drew(colour) > 0; }
};

// ---- the frame update ----

TEST_F(WiringTest, TheTanksChargeHitsAndThrowsBackTheEnemyOnItsPathAndSparesAnAlly) {
  start("tank");
  toughen();
  // without the shield's own blows, what the enemy takes is the charge's
  disarm();
  int impacts = 0;
  core::events.on<core::ev::ShieldImpact>([&impacts](const core::ev::ShieldImpact&) { ++impacts; });
  enemies::EnemyOptions o;
  o.hp = 5000;
  o.speed = 0;
  o.x = 70;
  auto foe = addEnemy(o);
  o.y = 14;
  auto ally = addEnemy(o, true);
  platform.window.key("keydown", "KeyD");
  frames(2);
  platform.window.key("keydown", "Space");
  frames(12);
  EXPECT_LT(foe->hp, 5000);
  EXPECT_GT(foe->x, 110);  // thrown back along the charge
  EXPECT_EQ(impacts, 1);
  EXPECT_EQ(ally->hp, 5000);
}

TEST_F(WiringTest, ABastionZoneShieldsThePlayerInsideIsDrawnAndRunsOut) {
  start("tank");
  player().mobileBastionEnabled = true;
  core::events.emit(core::ev::ShieldBulwark{0, 0, 1});
  ASSERT_EQ(floor().bastionZones().size(), 1u);
  player().health.invincibleTimer = 0;
  frames(1);
  EXPECT_GT(player().health.invincibleTimer, 0);
  EXPECT_TRUE(drewColour("#75d9ff"));
  // the ring's glow is blurred in the glow layer, at its quarter scale, not on the frame
  EXPECT_EQ(drewCall("shadowBlur", {14}), 0);
  EXPECT_GT(drewCall("shadowBlur", {14 * 0.25}), 0);
  frames(70);
  EXPECT_TRUE(floor().bastionZones().empty());
  EXPECT_FALSE(drewColour("#75d9ff"));
}

TEST_F(WiringTest, AMedkitUnderTheHurtPlayerHealsHimAndGoes) {
  start();
  auto& health = player().health;
  health.hp = 50;
  player::Medkit kit;
  kit.x = player().x;
  kit.y = player().y;
  floor().medkits().push_back(kit);
  frames(1);
  EXPECT_EQ(hp(), 70);
  EXPECT_TRUE(floor().medkits().empty());
}

TEST_F(WiringTest, AMedkitIsDrawnWhereItLies) {
  start();
  player::Medkit kit;
  kit.x = 80;
  floor().medkits().push_back(kit);
  frames(1);
  EXPECT_TRUE(drewColour("#d9453a"));
}

TEST_F(WiringTest, TheHudShowsTheEquippedPowersIconAndFillsBothPowerBars) {
  start("gunner", "magnet");
  const player::PowerDef* magnet = player::findPower("magnet");
  ASSERT_NE(magnet, nullptr);
  EXPECT_EQ(platform.dom.el(platform.dom.querySelectorAll(id("power-e-btn"), ".power-icon").front()).html,
            ui::iconHtml(magnet->iconId, magnet->icon, "game-picto--power").str());
  enemies::EnemyOptions o;
  o.x = 900;
  for (int i = 0; i < 5; ++i) core::events.emit(addEnemy(o)->deathNotice());
  probe::clearArena(*game);
  frames(60);
  EXPECT_EQ(style("power-a-bar", "width"), "20%");  // 5 of 25 kills
  EXPECT_NE(style("power-e-bar", "width"), "");
  EXPECT_NE(style("power-e-bar", "width"), "0%");  // a second without a hit
}

TEST_F(WiringTest, TheComboLineShowsTheOnBeatCombo) {
  start();
  frames(1);
  EXPECT_TRUE(hasClass("combo-label", "hidden"));
  rhythm().combo = 4;
  frames(1);
  EXPECT_FALSE(hasClass("combo-label", "hidden"));
  EXPECT_NE(text("combo-label").find('4'), std::string::npos) << text("combo-label");
}

TEST_F(WiringTest, TheGunnersClassPassiveJoinsTheBuffList) {
  start("gunner");
  frames(15);
  EXPECT_NE(text("buffs").find(i18n::t("passive.focus")), std::string::npos) << text("buffs");
}

TEST_F(WiringTest, TheBuffListIsRewrittenFiveTimesASecond) {
  start();
  frames(1);
  auto& passives = player().passives;
  const std::string line = i18n::t("passive.lumberjack");
  const auto shown = [&] { return text("buffs").find(line) != std::string::npos; };
  // frames until the list next shows what the player has: the list's own rhythm
  const auto framesUntil = [&](bool wanted) {
    int n = 0;
    while (shown() != wanted && n < 120) {
      frames(1);
      ++n;
    }
    return n;
  };
  passives.lumberjackTimer = 60;
  framesUntil(true);  // a rewrite
  passives.lumberjackTimer = 0;
  EXPECT_EQ(framesUntil(false), 12);  // 0.2 s at 60 frames a second
  passives.lumberjackTimer = 60;
  EXPECT_EQ(framesUntil(true), 12);
}

TEST_F(WiringTest, ActiveSynergiesRingThePlayerOnTheCanvas) {
  start();
  frames(1);
  EXPECT_FALSE(drewColour("#8e7dff"));
  upgrades().activeSynergies.push_back("tech3");
  frames(1);
  EXPECT_TRUE(drewColour("#8e7dff"));
}

TEST_F(WiringTest, TheHudClockCountsTheRunsTime) {
  start();
  frames(95);
  EXPECT_EQ(text("timer"), "0:01");
}

TEST_F(WiringTest, TheViewFollowsTheWalkingPlayer) {
  start();
  toughen();
  platform.window.key("keydown", "KeyD");
  frames(60);
  EXPECT_GT(player().x, 100);
  EXPECT_GT(camera().x, 50);
}

// ---- the run start ----

TEST_F(WiringTest, TheTankWearsTheChargeButtonAndTheOthersTheDash) {
  struct Case {
    const char* cls;
    bool charge;
  };
  for (const Case c : {Case{"tank", true}, Case{"gunner", false}, Case{"tank", true}, Case{"blade", false}}) {
    SCOPED_TRACE(c.cls);
    start(c.cls);
    EXPECT_EQ(hasClass("dash-btn", "charge"), c.charge);
    EXPECT_EQ(text("dash-btn").find("-2 XP") != std::string::npos, !c.charge) << text("dash-btn");
  }
}

// ---- the level-up pick ----

TEST_F(WiringTest, ATakenCardJoinsTheBuffListAtOnceAndStaysThere) {
  start();
  toughen();
  levelUp();
  ASSERT_EQ(state(), frame::GameState::LevelUp);
  const auto offered = cards("upgrade-cards", ".upgrade-card");
  ASSERT_FALSE(offered.empty());
  const std::string name = currentRun().levelUp.cards().front().name;
  platform.dom.click(offered.front());
  ASSERT_EQ(state(), frame::GameState::Running);
  EXPECT_NE(text("buffs").find(name), std::string::npos) << text("buffs");
  frames(30);
  EXPECT_NE(text("buffs").find(name), std::string::npos) << text("buffs");
}

TEST_F(WiringTest, TheXpBarStartsTheNewLevelAfterThePick) {
  start();
  toughen();
  levelUp();
  ASSERT_EQ(state(), frame::GameState::LevelUp);
  EXPECT_EQ(style("xp-bar", "width"), "100%");
  clickFirst("upgrade-cards", ".upgrade-card");
  EXPECT_NE(style("xp-bar", "width"), "100%");
  EXPECT_NE(text("level-label").find('2'), std::string::npos) << text("level-label");
}

// ---- the floor's end, the passage and the relic picks ----

TEST_F(WiringTest, RestingHealsTwentyFivePointsMoreThanClimbing) {
  auto after = [this](const std::string& route, double before) {
    start();
    player().health.hp = before;
    clearFloorAndTake(route);
    EXPECT_EQ(text("hp-label"), std::to_string(static_cast<int>(hp())) + " / 100");
    return hp();
  };
  // the next floor's own mend comes on top of the rest
  EXPECT_EQ(after("rest", 40), after("climb", 65));
}

TEST_F(WiringTest, TheFloorClearScreenMarksABossFloorOnly) {
  start();
  completeFloor();
  EXPECT_FALSE(hasClass("floorclear-screen", "hidden"));
  EXPECT_FALSE(hasClass("floorclear-screen", "boss-clear"));
  platform.timers.advance(2600);
  clickFirst("power-cards", ".risk-climb");
  climbToBossFloor();
  completeFloor();
  EXPECT_TRUE(hasClass("floorclear-screen", "boss-clear"));
}

TEST_F(WiringTest, TheMusicSlowsDownAtTheFloorClear) {
  start();
  frames(5);
  ASSERT_EQ(probe::musicRateTarget(*game), 1);
  completeFloor();
  EXPECT_EQ(probe::musicRateTarget(*game), 0.6);
}

TEST_F(WiringTest, ATakenRelicJoinsTheBuffListAtOnceAndStaysThere) {
  start();
  toughen();
  climbToBossFloor();
  completeFloor();
  platform.timers.advance(2600);
  const auto offered = cards("power-cards", ".relic-card");
  ASSERT_FALSE(offered.empty());
  const std::string name = *platform.dom.getAttribute(offered.front(), "aria-label");
  platform.dom.click(offered.front());
  ASSERT_EQ(run().relics.size(), 1u);
  EXPECT_NE(text("buffs").find(name), std::string::npos) << text("buffs");
  frames(30);
  EXPECT_NE(text("buffs").find(name), std::string::npos) << text("buffs");
}

// ---- the boss bar ----

TEST_F(WiringTest, TheBossBarGoesAtTheNextFloorAndAtTheEndOfTheRun) {
  struct Case {
    const char* name;
    std::function<void(WiringTest&)> leave;
  };
  const Case cases[] = {
      {"next floor", [](WiringTest& t) { t.clearFloorAndTake("climb"); }},
      {"death", [](WiringTest&) { core::events.emit(core::ev::PlayerDied{}); }},
      {"given up", [](WiringTest&) { core::events.emit(core::ev::RunAbandon{}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    toughen();
    probe::bringBoss(*game, {400, 0});
    frames(1);
    ASSERT_FALSE(hasClass("boss-bar-wrap", "hidden"));
    c.leave(*this);
    EXPECT_TRUE(hasClass("boss-bar-wrap", "hidden"));
  }
}

// ---- camping pressure ----

TEST_F(WiringTest, ACampingTierReachedAgainThrowsAHordeWithinSixTenthsOfASecond) {
  start();
  toughen();
  // Frames until the tier is (or is not) `tier`, at most ten seconds of them.
  auto until = [this](bool reached, int tier) {
    for (int i = 0; i < 600 && (floor().state().camping.tier == tier) != reached; ++i) frames(1);
    return (floor().state().camping.tier == tier) == reached;
  };
  // standing still into the first tier, whose horde comes at once and sets the next one far off
  ASSERT_TRUE(until(false, 0));
  frames(2);
  // a few steps drop the tier; standing still again raises it
  platform.window.key("keydown", "KeyD");
  ASSERT_TRUE(until(true, 0));
  platform.window.key("keyup", "KeyD");
  ASSERT_TRUE(until(false, 0));
  const std::size_t before = floor().enemies().size();
  frames(42);  // 0.7 s
  EXPECT_GE(floor().enemies().size(), before + 5);
}

// ---- the escort ----

TEST_F(WiringTest, TheEscortIsHurtByEnemiesButNotByAllies) {
  for (const bool ally : {true, false}) {
    SCOPED_TRACE(ally ? "ally" : "enemy");
    start();
    toughen();
    auto* escort = dynamic_cast<objectives::EscortObjective*>(floor().objective());
    ASSERT_NE(escort, nullptr);
    enemies::EnemyOptions o;
    o.speed = 0;
    o.hp = 5000;
    o.x = escort->escort.x;
    o.y = escort->escort.y;
    addEnemy(o, ally);
    frames(3);
    if (ally) EXPECT_EQ(escort->escort.hp, 100);
    else EXPECT_LT(escort->escort.hp, 100);
  }
}

}  // namespace
