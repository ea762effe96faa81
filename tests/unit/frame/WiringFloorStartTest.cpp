// What a new floor and a new run start from: the arena emptied of the last floor, the view,
// the combo, the floor's colour, label and music, the contract line, the floor record, and a
// second run that carries nothing of the first.
#include <string>

#include "audio/RhythmClock.hpp"
#include "i18n/I18n.hpp"
#include "records/Leaderboard.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
// Carries a run over the passage from one floor to the next, or from one run to the next, and
// checks what is left behind and what begins afresh. The usual path is to start a run, leave
// something on the floor, take the climb and read the floor state or the page, often after one
// more frame so the page has caught up. Where something must be checked between the steps, the
// passage is played by hand: complete the floor, advance the timers by 2600, then click the card.
class WiringFloorStartTest : public GameTest {
 public:
  // Reads the root element's own inline style. A property that was not set comes back as an empty
  // string instead of failing, so a caller comparing two values must also rule out the empty one.
  std::string rootStyle(const std::string& property) {
    const auto& s = platform.dom.el(platform.dom.documentElement()).style;
    auto it = s.find(property);
    return it == s.end() ? "" : it->second;
  }
};

TEST_F(WiringFloorStartTest, TheNextFloorStartsOnAnArenaEmptiedOfTheLastOne) {
  start();
  toughen();
  enemies::EnemyOptions o;
  o.x = 900;
  o.speed = 0;
  auto foe = addEnemy(o);
  probe::enemyHazards(g()).push_back(enemies::EnemyHazard{300, 0});
  weapons::ProjectileOptions shot;
  shot.x = 200;
  floor().projectiles().push_back(std::make_shared<weapons::Projectile>(shot, rhythm()));
  enemies::EnemyProjectileOptions spit;
  spit.x = -200;
  floor().enemyProjectiles().push_back(std::make_shared<enemies::EnemyProjectile>(spit));
  floor().crystals().emplace_back(250, 250, 1, 0);
  player::Medkit kit;
  kit.x = 300;
  floor().medkits().push_back(kit);
  clearFloorAndTake("climb");
  // The new floor may already hold enemies of its own, so the test looks for the old foe by
  // pointer instead of expecting an empty list.
  const auto& now = floor().enemies();
  EXPECT_EQ(std::find(now.begin(), now.end(), foe), now.end());
  EXPECT_TRUE(probe::enemyHazards(g()).empty());
  EXPECT_TRUE(floor().projectiles().empty());
  EXPECT_TRUE(floor().enemyProjectiles().empty());
  EXPECT_TRUE(floor().crystals().empty());
  EXPECT_TRUE(floor().medkits().empty());
}

TEST_F(WiringFloorStartTest, TheViewIsOnThePlayerFromTheNewFloorsFirstFrame) {
  start();
  toughen();
  key("KeyD");
  frames(60);
  key("KeyD", "keyup");
  // The walk must first take the view well away from where it began, or the check after the climb
  // would prove little.
  ASSERT_GT(camera().x, 50);
  clearFloorAndTake("climb");
  frames(1);
  EXPECT_NEAR(camera().x, player().x, 5);
}

TEST_F(WiringFloorStartTest, TheComboStartsAgainOnEachFloor) {
  start();
  toughen();
  rhythm().combo = 5;
  frames(1);
  ASSERT_FALSE(hidden("combo-label"));
  clearFloorAndTake("climb");
  frames(1);
  EXPECT_TRUE(hidden("combo-label"));
}

TEST_F(WiringFloorStartTest, ThePageWearsTheFloorsColourAndLabel) {
  start();
  EXPECT_EQ(rootStyle("--accent"), floor().plan().theme.accent);
  EXPECT_NE(rootStyle("--accent"), "");
  clearFloorAndTake("climb");
  EXPECT_TRUE(contains("floor-label", i18n::t("ui.floorLabel", {{"floor", 2}}))) << text("floor-label");
}

TEST_F(WiringFloorStartTest, TheMusicComesBackToSpeedOnTheNextFloor) {
  start();
  completeFloor();
  ASSERT_EQ(probe::musicRateTarget(g()), 0.6);
  platform.timers.advance(2600);
  clickFirst("power-cards", ".risk-climb");
  EXPECT_EQ(probe::musicRateTarget(g()), 1);
}

TEST_F(WiringFloorStartTest, TheContractLineCountsTheFloorsAndTheKills) {
  struct Case {
    std::size_t contract;
    const char* after;
    bool byFloor;
  };
  // the climber's floors, the hunter's kills
  for (const Case c : {Case{2, "2/6", true}, Case{0, "1/80", false}}) {
    SCOPED_TRACE(c.after);
    start();
    toughen();
    // Set after start(), since a run begins with a contract of its own. Reaching floor 2 reads as
    // 2/6 because the starting floor counts, while one death notice reads as 1/80.
    run().contract = records::displayContract(records::CONTRACTS[c.contract]);
    if (c.byFloor) {
      clearFloorAndTake("climb");
      EXPECT_TRUE(contains("contract-label", c.after)) << text("contract-label");
    } else {
      enemies::EnemyOptions o;
      o.x = 900;
      core::events.emit((addEnemy(o))->deathNotice());
      EXPECT_TRUE(contains("contract-label", c.after)) << text("contract-label");
    }
    EXPECT_FALSE(hidden("contract-label"));
  }
}

TEST_F(WiringFloorStartTest, TheRunsFirstLineShowsItsContract) {
  start();
  EXPECT_FALSE(hidden("contract-label"));
  EXPECT_TRUE(contains("contract-label", i18n::t("contract.label"))) << text("contract-label");
}

TEST_F(WiringFloorStartTest, AFloorPastTheBestStoredOneIsARecordToastedOnce) {
  records::RunEntry best;
  best.name = "p";
  best.floor = 1;
  records::Leaderboard(platform.storage, platform.clock).add(best);
  start();
  toughen();
  completeFloor();
  platform.timers.advance(2600);
  // Counted from here because completing a floor for the first time also raises RecordBeaten, for
  // its time; that one has already passed.
  int& records = count<core::ev::RecordBeaten>();
  clickFirst("power-cards", ".risk-climb");
  EXPECT_EQ(records, 1);
  platform.timers.advance(3100);
  EXPECT_TRUE(contains("toast", gametest::words(i18n::t("toast.floorRecord")))) << text("toast");
  // the next floor is past the old best too, but the record was told already
  completeFloor();
  platform.timers.advance(2600);
  // The counter is a live reference; zeroing it after the second floor is completed drops whatever
  // that raised and leaves only what the passage itself raises.
  records = 0;
  clickFirst("power-cards", ".risk-climb");
  EXPECT_EQ(records, 0);
}

TEST_F(WiringFloorStartTest, TheFirstClearOfAFloorIsATimeRecord) {
  start();
  int& records = count<core::ev::RecordBeaten>();
  completeFloor();
  EXPECT_EQ(records, 1);
  EXPECT_FALSE(hidden("floorclear-record"));
}

TEST_F(WiringFloorStartTest, ASecondRunCarriesNothingOfTheFirst) {
  start();
  toughen();
  levelUp();
  ASSERT_EQ(state(), frame::GameState::LevelUp);
  const std::string card = currentRun().levelUp.cards().front().name;
  clickFirst("upgrade-cards", ".upgrade-card");
  ASSERT_TRUE(contains("buffs", card)) << text("buffs");
  // Set by hand so that a leftover would show: the summary at the end would read 9 instead of 0.
  rhythm().bestCombo = 9;
  // a card offer left open when the run is given up
  levelUp();
  ASSERT_EQ(state(), frame::GameState::LevelUp);
  core::events.emit(core::ev::RunRestart{});
  start();
  EXPECT_FALSE(contains("buffs", card)) << text("buffs");
  EXPECT_TRUE(currentRun().levelUp.cards().empty());
  EXPECT_EQ(style("xp-bar", "width"), "0%");
  EXPECT_TRUE(contains("level-label", i18n::t("ui.level", {{"level", 1}}))) << text("level-label");
  // The best combo is read from the summary a death produces, so the second run has to end here.
  core::events.emit(core::ev::PlayerDied{});
  const auto& info = probe::gameOverInfo(g());
  ASSERT_TRUE(info && info->runSummary);
  EXPECT_EQ(info->runSummary->bestCombo, 0);
}

TEST_F(WiringFloorStartTest, ADashIsPaidInExperience) {
  start();
  toughen();
  xp().gainXP(3);
  const double before = xp().currentXP();
  // A dash costs 2, so that much must be in hand; 3 points would leave 1.
  ASSERT_GE(before, 2);
  key("KeyD");
  frames(2);
  key("Space");
  frames(2);
  EXPECT_NEAR(xp().currentXP(), before - 2, 1e-9);
}

}  // namespace
