// The game object's side of the arsenal: equipping a class, the two super powers, the tank's
// charge sweep, the bastion zones and the mine blasts' shake.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "player/Powers.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/WeaponLookup.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"

namespace {

using frame::GameManager;

// Runs a whole game object on the fake platform and reaches into it through probe functions. The
// platform is declared before the game, so it is destroyed after it and outlives everything the
// game was built on.
class ArsenalGameTest : public ::testing::Test {
 protected:
  ArsenalGameTest() {
    // The page has to be loaded first, because the game is built on an element looked up in it.
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    game = std::make_unique<GameManager>(platform.bundle, platform.dom.getElementById("game"));
  }
  // Begins a run and leaves an empty floor, so a test sees only the enemies it places itself. The
  // lists are cleared after startRun, which would otherwise be free to fill them again.
  void start(const std::string& cls, const std::string& power = "bulletTime") {
    game->startRun(cls, "test", power);
    // half a beat in: every beat multiplier is 1
    platform.clock.nowMs = 60000.0 / 128 * 10.5;
    probe::floor(*game).enemies().clear();
    probe::arenaObjects(*game).clear();
  }
  // Puts the enemy straight into the floor's list. With 1000 hit points it survives every blow
  // dealt here, so damage can be read as the difference from 1000.
  std::shared_ptr<enemies::Enemy> enemyAt(double x, double y, bool elite = false) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.hp = 1000;
    o.isElite = elite;
    auto e = std::make_shared<enemies::Enemy>(o);
    probe::floor(*game).enemies().push_back(e);
    return e;
  }
  // One powers step with the requests given.
  void powers(double dt, bool a = false, bool e = false) {
    // Both requests are written on every call, so a press lasts for one step and a call without
    // flags is a step with no key pressed.
    probe::input(*game)->powerARequested = a;
    probe::input(*game)->powerERequested = e;
    probe::updateSuperPowers(*game, dt);
  }
  // where the music's rate ramp is heading
  double musicRate() const { return probe::music(*game)->rateTarget; }

  fakes::FakePlatform platform;
  std::unique_ptr<GameManager> game;
};

TEST_F(ArsenalGameTest, EachClassStartsWithItsOwnWeaponAndUnknownIdsFallBack) {
  struct Case {
    const char* cls;
    const char* power;
    bool (*weapon)(const weapons::WeaponList&);
    const char* expectedPower;
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
  // The last row uses unknown ids for both class and power, and each falls back by itself: to the
  // fists and to bulletTime.
  const Case cases[] = {
      {"bare", "shockwave",
       [](const weapons::WeaponList& l) {
         auto* m = testing_support::findWeapon<weapons::MeleeWeapon>(l);
         return m && m->variant == weapons::MeleeVariantId::Fists;
       },
       "shockwave"},
      {"blade", "magnet",
       [](const weapons::WeaponList& l) {
         auto* m = testing_support::findWeapon<weapons::MeleeWeapon>(l);
         return m && m->variant == weapons::MeleeVariantId::Blade;
       },
       "magnet"},
      {"gunner", "allyElite",
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::Pistol>(l) != nullptr; },
       "allyElite"},
      {"engineer", "bulletTime",
       [](const weapons::WeaponList& l) { return testing_support::findWeapon<weapons::TeslaWeapon>(l) != nullptr; },
       "bulletTime"},
      {"tank", "bulletTime",
       [](const weapons::WeaponList& l) {
         return testing_support::findWeapon<weapons::ShieldWeapon>(l) &&
                !testing_support::findWeapon<weapons::MeleeWeapon>(l);
       },
       "bulletTime"},
      {"wizard", "teleport",
       [](const weapons::WeaponList& l) {
         auto* m = testing_support::findWeapon<weapons::MeleeWeapon>(l);
         return m && m->variant == weapons::MeleeVariantId::Fists;
       },
       "bulletTime"},
  };
  // One game object starts all the runs in turn, so a weapon count of 1 also shows that the
  // previous class's weapon is gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    start(c.cls, c.power);
    EXPECT_EQ(probe::weapons(*game).size(), 1u);
    EXPECT_TRUE(c.weapon(probe::weapons(*game)));
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(probe::currentRun(*game).power, nullptr);
    EXPECT_EQ(std::string(probe::currentRun(*game).power->id), c.expectedPower);
    ASSERT_NE(probe::currentRun(*game).pickups, nullptr);
  }
}

// Builds its own platform instead of using the fixture, whose game is already constructed before a
// test body could set the query string.
TEST(ArsenalDailyRun, TakesTheAxeAndBulletTime) {
  fakes::FakePlatform platform;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  platform.window.search = "?daily=1";
  GameManager game(platform.bundle, platform.dom.getElementById("game"));
  // The class and power asked for both differ from what the daily run gives, so the checks below
  // cannot pass by coincidence.
  game.startRun("gunner", "test", "magnet");
  auto* axe = testing_support::findWeapon<weapons::MeleeWeapon>(probe::weapons(game));
  ASSERT_NE(axe, nullptr);
  EXPECT_EQ(axe->variant, weapons::MeleeVariantId::Blade);
  EXPECT_EQ(probe::weapons(game).size(), 1u);
  EXPECT_EQ(std::string(probe::currentRun(game).power->id), "bulletTime");
}

TEST_F(ArsenalGameTest, AdrenalineNeedsGrowWithUsesAndReturnToBaseOnTheNextFloor) {
  start("gunner");
  EXPECT_EQ(probe::floor(*game).state().powerAKillsNeeded, 25);
  // The kills are only announced: the enemies stay alive in the floor's list, and the count goes
  // up by the event alone.
  for (int i = 0; i < 24; ++i) core::events.emit(core::ev::EnemyDied{enemyAt(500, 0)});
  powers(0.01, true);
  EXPECT_FALSE(probe::player(*game).starActive);  // 24 of 25: the press is dropped
  core::events.emit(core::ev::EnemyDied{enemyAt(500, 0)});
  core::events.emit(core::ev::EnemyDied{enemyAt(500, 0)});
  EXPECT_EQ(probe::run(*game).powerAKills, 25);  // held at the need
  powers(0.01);
  EXPECT_FALSE(probe::player(*game).starActive);  // the earlier press was not remembered
  powers(0.01, true);
  EXPECT_TRUE(probe::player(*game).starActive);
  EXPECT_EQ(probe::run(*game).powerAKills, 0);
  // 25 x 1.5 = 37.5, rounded to 38. The next need, 56, is 25 x 2.25 = 56.25 rounded; growing from
  // the rounded 38 would give 57.
  EXPECT_EQ(probe::floor(*game).state().powerAKillsNeeded, 38);
  EXPECT_EQ(probe::player(*game).health.invincibleTimer, 10);
  EXPECT_EQ(musicRate(), 1.25);
  // kills during Adrenaline leave the bar at 0
  core::events.emit(core::ev::EnemyDied{enemyAt(500, 0)});
  EXPECT_EQ(probe::run(*game).powerAKills, 0);
  // One step as long as the whole effect: it uses up the 10 s and ends Adrenaline in the same
  // call.
  powers(10);
  EXPECT_FALSE(probe::player(*game).starActive);
  EXPECT_EQ(musicRate(), 1);
  probe::run(*game).powerAKills = 38;
  powers(0.01, true);
  EXPECT_EQ(probe::floor(*game).state().powerAKillsNeeded, 56);
  probe::nextFloor(*game);
  EXPECT_EQ(probe::floor(*game).state().powerAKillsNeeded, 30);
  // floor 16: the base is capped at 100 and the first use raises it above the cap
  probe::player(*game).starActive = false;
  // The floor change adds one, so 15 leads to floor 16.
  probe::run(*game).floor = 15;
  probe::nextFloor(*game);
  EXPECT_EQ(probe::floor(*game).state().powerAKillsNeeded, 100);
  probe::run(*game).powerAKills = 100;
  powers(0.01, true);
  EXPECT_EQ(probe::floor(*game).state().powerAKillsNeeded, 150);
}

TEST_F(ArsenalGameTest, TheChosenPowerChargesUnhurtAndGrowsDearerWithUses) {
  start("gunner", "magnet");
  // Just short of the 12 s needed, so the hit that follows has almost a full bar to take away.
  powers(11.9);
  core::events.emit(core::ev::PlayerDamaged{90, 100});
  EXPECT_EQ(probe::run(*game).powerEHitless, 0);  // a hit puts the bar back to 0
  powers(5, false, true);
  EXPECT_EQ(probe::floor(*game).state().powerEUsesThisFloor, 0);  // not full: nothing, and not remembered
  // The 5 s of the step with the refused press still counted, so 5 + 7 reaches 12.
  powers(7);
  EXPECT_EQ(probe::run(*game).powerEHitless, 12);  // held at the need
  // Each use adds 6 s to the base of 12, up to 36; the fifth entry repeats 36 to show that the
  // growth stops there.
  const double needs[] = {18, 24, 30, 36, 36};
  for (double need : needs) {
    // The bar is filled to the current need by hand, since that need rises after each use and a
    // fixed 12 would only be enough once.
    probe::run(*game).powerEHitless = probe::floor(*game).state().powerEHitlessNeeded;
    powers(0.01, false, true);
    EXPECT_EQ(probe::run(*game).powerEHitless, 0);
    EXPECT_EQ(probe::floor(*game).state().powerEHitlessNeeded, need);
  }
  probe::nextFloor(*game);
  EXPECT_EQ(probe::floor(*game).state().powerEHitlessNeeded, 12);
}

TEST_F(ArsenalGameTest, AllyEliteConvertsTheFirstThreeElitesOrIsCancelled) {
  start("gunner", "allyElite");
  // An ordinary enemy does not qualify, so the power finds no one to convert.
  enemyAt(100, 0);
  probe::run(*game).powerEHitless = 12;
  powers(0.01, false, true);
  EXPECT_EQ(probe::run(*game).powerEHitless, 12);  // cancelled: the bar stays full
  EXPECT_EQ(probe::floor(*game).state().powerEHitlessNeeded, 12);
  EXPECT_EQ(probe::floor(*game).state().powerEUsesThisFloor, 0);

  // The boss is elite as well and stands first among the elites, so it would take one of the three
  // places if bosses were not passed over.
  auto boss = enemyAt(0, 0, true);
  boss->isBoss = true;
  std::vector<std::shared_ptr<enemies::Enemy>> elites;
  elites.reserve(4);
  // At 9000 px they are far from the player, which shows that the choice follows list order and
  // not distance.
  for (int i = 0; i < 4; ++i) elites.push_back(enemyAt(9000, i * 50, true));
  powers(0.01, false, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(elites[i]->isAlly) << i;
    EXPECT_EQ(elites[i]->allyTimer, 20);
    EXPECT_EQ(elites[i]->color, "#4fffb8");
  }
  EXPECT_FALSE(elites[3]->isAlly);
  EXPECT_FALSE(boss->isAlly);
  // Three conversions count as one use: 12 + 6 = 18.
  EXPECT_EQ(probe::floor(*game).state().powerEHitlessNeeded, 18);
}

TEST_F(ArsenalGameTest, ShockwaveHitsEnemiesOnScreenWithoutTheBeatAndIsSpentEvenOnNone) {
  start("gunner", "shockwave");
  platform.clock.nowMs = 60000.0 / 128 * 16;  // on the beat: a call would raise the combo
  // Sets the combo to zero, so the last check shows whether the shockwave touched the rhythm.
  probe::rhythm(*game).resetRun();
  probe::run(*game).powerEHitless = 12;
  powers(0.01, false, true);
  EXPECT_EQ(probe::floor(*game).state().powerEUsesThisFloor, 1);  // spent on nothing
  // The two enemies stand 1 px either side of this reach. The outer one goes unhurt, so the
  // distance is measured to the enemy's centre and its radius adds nothing.
  const double reach = probe::camera(*game).offscreenRadius(40);
  auto inside = enemyAt(reach - 1, 0);
  auto ally = enemyAt(0, 10);
  ally->isAlly = true;
  auto outside = enemyAt(reach + 1, 0);
  // The first use raised the need from 12 to 18, so it is read back instead of being written as a
  // number.
  probe::run(*game).powerEHitless = probe::floor(*game).state().powerEHitlessNeeded;
  powers(0.01, false, true);
  EXPECT_EQ(inside->hp, 1000 - 140);
  // Unlike the shield charge, the shockwave does not spare allies.
  EXPECT_EQ(ally->hp, 1000 - 140);
  EXPECT_EQ(outside->hp, 1000);
  EXPECT_EQ(probe::rhythm(*game).combo, 0);
}

TEST_F(ArsenalGameTest, MusicRampsFollowWhicheverOfTwoOverlappingPowersEndsFirst) {
  start("gunner", "bulletTime");
  // bullet time, then Adrenaline: 1.25; bullet time ends first: it stays
  probe::run(*game).powerEHitless = 12;
  powers(0.01, false, true);
  EXPECT_EQ(probe::timeScale(*game), 0.4);
  EXPECT_EQ(musicRate(), 0.4);
  probe::run(*game).powerAKills = probe::floor(*game).state().powerAKillsNeeded;
  powers(0.01, true);
  EXPECT_EQ(musicRate(), 1.25);
  // Long enough to end bullet time but not the 10 s of Adrenaline, which therefore keeps its own
  // music rate while the time scale returns to 1.
  powers(4.5);
  EXPECT_EQ(probe::timeScale(*game), 1);
  EXPECT_EQ(musicRate(), 1.25);
  powers(10);
  EXPECT_EQ(musicRate(), 1);
  // Adrenaline, then bullet time; Adrenaline ends first: back to 0.4
  probe::run(*game).powerAKills = probe::floor(*game).state().powerAKillsNeeded;
  powers(0.01, true);
  probe::run(*game).powerEHitless = probe::floor(*game).state().powerEHitlessNeeded;
  // The step runs 6 s of Adrenaline and starts bullet time as well. The new power is not charged
  // for the step it starts in, or it would already be over.
  powers(6, false, true);
  EXPECT_TRUE(probe::run(*game).powerEActive);
  // This completes Adrenaline's 10 s, while bullet time, begun one step ago, has used only 4 s and
  // takes the music back.
  powers(4);
  EXPECT_FALSE(probe::player(*game).starActive);
  EXPECT_TRUE(probe::run(*game).powerEActive);
  EXPECT_EQ(musicRate(), 0.4);
}

TEST_F(ArsenalGameTest, ChargeSweepStrikesEachEnemyOnceAndThreeEarnOneBulwark) {
  start("tank");
  int bulwarks = 0, impacts = 0;
  core::events.on<core::ev::ShieldBulwark>([&](const core::ev::ShieldBulwark&) { ++bulwarks; });
  core::events.on<core::ev::ShieldImpact>([&](const core::ev::ShieldImpact&) { ++impacts; });
  // These four lie within 30 px of the line from 0 to 140 that the player travels; the ally is on
  // it too, and the far enemy is 80 px off.
  auto a = enemyAt(30, 20), b = enemyAt(60, -20), c = enemyAt(90, 0), d = enemyAt(120, 30);
  auto ally = enemyAt(50, 0);
  ally->isAlly = true;
  auto far = enemyAt(60, 80);
  auto& p = probe::player(*game);
  // Both are needed for a charge in progress: the flag says what sort of dash it is, and the time
  // left above zero says that it is still going on.
  p.dashIsShieldCharge = true;
  p.dashTimer = 0.1;
  p.x = 140;
  // The second argument is where the player stood before the step. The whole stretch from there to
  // the current position is swept, so enemies passed in between are struck too.
  probe::handleShieldChargeHits(*game, {0, 0});
  EXPECT_EQ(impacts, 4);
  // The third counted hit earns it.
  EXPECT_EQ(bulwarks, 1);  // the fourth adds no second one
  EXPECT_EQ(a->hp, 1000 - 14);
  EXPECT_EQ(ally->hp, 1000);
  EXPECT_EQ(far->hp, 1000);
  EXPECT_EQ(p.passives.shieldBulwarkTimer, 2);
  // pushed 48 px away from the player's centre
  EXPECT_NEAR(std::hypot(b->x - 60, b->y + 20), 48, 1e-9);
  // the same enemies met again in this charge count once
  probe::handleShieldChargeHits(*game, {0, 0});
  EXPECT_EQ(impacts, 4);
  // no movement strikes nothing
  p.shieldChargeHits.clear();
  // The record of struck enemies was emptied just before, so only the zero-length path can explain
  // why the count stays at 4.
  probe::handleShieldChargeHits(*game, {p.x, p.y});
  EXPECT_EQ(impacts, 4);
}

TEST_F(ArsenalGameTest, HitsInTheFrameTheChargeEndsDamageButDoNotCount) {
  start("tank");
  int bulwarks = 0;
  core::events.on<core::ev::ShieldBulwark>([&](const core::ev::ShieldBulwark&) { ++bulwarks; });
  // Three enemies, enough to earn a bulwark if their hits were counted.
  auto a = enemyAt(30, 0), b = enemyAt(60, 0), c = enemyAt(90, 0);
  auto& p = probe::player(*game);
  p.dashIsShieldCharge = true;
  p.dashTimer = 0;  // the charge's time ran out in this step
  p.x = 100;
  // With no charge time left the blows still do their 14 damage, but nobody is entered in the
  // record, so the total for a bulwark never builds up.
  probe::handleShieldChargeHits(*game, {0, 0});
  EXPECT_EQ(a->hp, 1000 - 14);
  EXPECT_EQ(c->hp, 1000 - 14);
  EXPECT_EQ(bulwarks, 0);
  EXPECT_TRUE(p.shieldChargeHits.empty());
}

TEST_F(ArsenalGameTest, BastionZonesNeedTheSynergyKeepTwoAndProtectToTheirEdge) {
  start("tank");
  probe::state(*game) = frame::GameState::Running;
  // Without the synergy a bulwark leaves no zone behind.
  core::events.emit(core::ev::ShieldBulwark{0, 0, 2});
  EXPECT_TRUE(probe::floor(*game).bastionZones().empty());
  probe::player(*game).mobileBastionEnabled = true;
  core::events.emit(core::ev::ShieldBulwark{0, 0, 2.5});
  core::events.emit(core::ev::ShieldBulwark{300, 0, 2});
  core::events.emit(core::ev::ShieldBulwark{600, 0, 2});
  // A fatal check, because the lines below index into the list.
  ASSERT_EQ(probe::floor(*game).bastionZones().size(), 2u);
  EXPECT_EQ(probe::floor(*game).bastionZones()[0].x, 300);  // the oldest went
  EXPECT_EQ(probe::floor(*game).bastionZones()[0].maxTimer, 2);
  probe::floor(*game).bastionZones()[0].maxTimer = probe::floor(*game).bastionZones()[0].timer = 2.1;
  auto& p = probe::player(*game);
  p.health.invincibleTimer = 0;
  // The zone reaches 104 px and the player's radius adds 14, so 418 is the last position that
  // counts; a strict comparison would fail here.
  p.x = 300 + 104 + 14;  // exactly on the edge
  probe::updateBastionZones(*game, 0.1);
  // The timer was zeroed above, so the 0.2 s can only come from the zone.
  EXPECT_EQ(p.health.invincibleTimer, 0.2);
  // Longer than any zone has left, so one step removes them all.
  probe::updateBastionZones(*game, 2.5);
  EXPECT_TRUE(probe::floor(*game).bastionZones().empty());
  core::events.emit(core::ev::ShieldBulwark{0, 0, 2.5});
  // A bulwark of 2.5 s leaves a zone of 2.1 s, while the earlier one of 2 s kept its 2: the length
  // is capped, not fixed. This zone also gives the floor change something to clear.
  EXPECT_EQ(probe::floor(*game).bastionZones()[0].maxTimer, 2.1);
  probe::nextFloor(*game);
  EXPECT_TRUE(probe::floor(*game).bastionZones().empty());
}

TEST_F(ArsenalGameTest, AMineBlastShakesTheCameraAndANewFloorClearsTheWeaponsObjects) {
  start("engineer");
  // Starting from zero makes the 0.25 the blast's own share.
  probe::camera(*game).trauma = 0;
  core::events.emit(core::ev::MineExploded{10, 10});
  EXPECT_DOUBLE_EQ(probe::camera(*game).trauma, 0.25);
  // An empty arc will do, since only the size of the list is checked after the floor change.
  probe::floor(*game).deployed().arcs.push_back({});
  probe::currentRun(*game).pickups->spawn(10, 10);
  probe::nextFloor(*game);
  EXPECT_TRUE(probe::floor(*game).deployed().arcs.empty());
  EXPECT_TRUE(probe::floor(*game).medkits().empty());
}

}  // namespace
