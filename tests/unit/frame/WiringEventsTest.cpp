// What the game object does when the run's events are heard and its picks are made: kills,
// the bosses' arrival, bar and end, the super powers, the bulwark, the passage and card picks,
// the relics' own language, the pause and its music.
#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/I18n.hpp"
#include "progression/Relics.hpp"
#include "records/Leaderboard.hpp"
#include "unit/frame/WiringFixture.hpp"

namespace {

using wiring::GameTest;
// Checks how the running game answers events and picks, through what can be seen from outside:
// page text, hidden screens, shake, particles, music and state. Most tests start a run, prepare
// the player by probe, then emit an event, press a key or click a card, and read the result. Where
// an effect is read directly after an emit, with no frame between, the test relies on the handlers
// running inside the emit. Tests that expect a rise in shake or particles first take a starting
// value, because the run itself can add to both.
class WiringEventsTest : public GameTest {
 public:
  // Adds a motionless enemy to the arena. The elite flag is given in the options and set again on
  // the enemy, so the event handlers see it on the object itself.
  std::shared_ptr<enemies::Enemy> foe(double x, bool elite = false,
                                      enemies::EnemyKind kind = enemies::EnemyKind::Chaser) {
    enemies::EnemyOptions o;
    o.x = x;
    o.speed = 0;
    o.isElite = elite;
    o.kind = kind;
    auto e = probe::addEnemy(g(), o);
    e->isElite = elite;
    return e;
  }
  // Unlocks the music as a first click does.
  void gesture() { platform.window.fire(platform::DomEvent{.type = "pointerdown"}); }
  void escape() { platform.window.key("keydown", "Escape", "Escape"); }
  bool musicPlaying() { return probe::musicPlaying(g()); }
};

TEST_F(WiringEventsTest, AnEliteKillShakesTheView) {
  start();
  probe::toughen(g());
  // Two seconds of frames let any shake from the start die down. The check for zero then ties the
  // later shake to the kill.
  frames(120);
  ASSERT_EQ(probe::shake(g()), 0);
  core::events.emit(core::ev::EnemyDied{foe(900, true)});
  EXPECT_GT(probe::shake(g()), 0);
}

TEST_F(WiringEventsTest, ADemolishersDeathBlastsWhatStandsNearIt) {
  start();
  probe::disarm(g());
  // Stands 30 units from the player, who is left without toughen here so that the blast shows as
  // health below 100.
  auto demolisher = foe(probe::player(g()).x + 30, false, enemies::EnemyKind::Demolisher);
  demolisher->dead = true;
  core::events.emit(core::ev::EnemyDied{demolisher});
  EXPECT_LT(hp(), 100);
}

TEST_F(WiringEventsTest, ABossArrivesWithItsBannerToastBarAndShake) {
  start();
  probe::toughen(g());
  frames(120);
  auto boss = probe::bringBoss(g(), {500, 0});
  EXPECT_TRUE(contains("toast", boss->name)) << text("toast");
  EXPECT_GT(probe::shake(g()), 0);
  EXPECT_FALSE(hidden("boss-bar-wrap"));
  // The banner is searched for in the text of the whole page, so this holds wherever the banner is
  // placed.
  const std::string page = platform.dom.allText(platform.dom.body());
  EXPECT_NE(page.find(i18n::t("ui.bossArrival")), std::string::npos);
}

TEST_F(WiringEventsTest, TheBossBarFollowsTheBossAndGoesWithIt) {
  start();
  probe::toughen(g());
  probe::disarm(g());
  auto boss = probe::bringBoss(g(), {900, 0});
  frames(1);
  EXPECT_EQ(style("boss-bar", "width"), "100%");
  boss->hp = boss->maxHp / 2;
  frames(1);
  EXPECT_NE(style("boss-bar", "width"), "100%");
  EXPECT_FALSE(hidden("boss-bar-wrap"));
  // Health and the dead flag are both set by hand, since no hit is dealt here. The bar is read
  // after two frames.
  boss->hp = 0;
  boss->dead = true;
  frames(2);
  EXPECT_TRUE(hidden("boss-bar-wrap"));
}

TEST_F(WiringEventsTest, ABossHeardWithoutItsBodyStillStartsTheBossMusic) {
  start();
  core::events.emit(core::ev::BossSpawned{});
  // rfind from position 0 is a test for the beginning: the music state must start with "boss:",
  // whatever follows.
  EXPECT_EQ(probe::musicState(g()).rfind("boss:", 0), 0u) << probe::musicState(g());
}

TEST_F(WiringEventsTest, AdrenalineIsToastedShakenAndHeard) {
  start();
  probe::toughen(g());
  frames(120);
  // A reference to a live counter, so it must be taken before the key press and shows the new
  // total without being asked again.
  int& heard = count<core::ev::PowerAdrenaline>();
  probe::chargePowers(g());
  platform.window.key("keydown", "KeyA", "a");
  frames(1);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(contains("toast", wiring::words(i18n::t("toast.adrenaline")))) << text("toast");
  EXPECT_GT(probe::shake(g()), 0);
}

TEST_F(WiringEventsTest, TheMagnetPullsTheCrystalsIn) {
  start("gunner", "magnet");
  probe::toughen(g());
  probe::disarm(g());
  probe::floor(g()).crystals().emplace_back(500, 0, 1, 0);
  probe::chargePowers(g());
  platform.window.key("keydown", "KeyE", "e");
  frames(1);
  // The crystal must still be there after one frame, pulled but not yet collected. Calling front()
  // on an empty list would be undefined.
  ASSERT_FALSE(probe::floor(g()).crystals().empty());
  EXPECT_TRUE(probe::floor(g()).crystals().front().magnetized);
}

TEST_F(WiringEventsTest, ABulwarkThrowsSparks) {
  start("tank");
  probe::toughen(g());
  probe::player(g()).mobileBastionEnabled = true;
  const std::size_t before = probe::particles(g());
  core::events.emit(core::ev::ShieldBulwark{0, 0, 1});
  EXPECT_GT(probe::particles(g()), before);
}

TEST_F(WiringEventsTest, ScavengingGivesExperience) {
  start();
  probe::toughen(g());
  // Level and experience are kept together because a level gained can leave a smaller remainder:
  // going from 8 points to 2 points one level higher is still a gain.
  const int level = probe::xp(g()).level;
  const double xp = probe::xp(g()).currentXP();
  clearFloorAndTake("scavenge");
  EXPECT_TRUE(probe::xp(g()).level > level || probe::xp(g()).currentXP() > xp);
}

TEST_F(WiringEventsTest, TheHpLineIsCurrentAfterACardPick) {
  start();
  probe::toughen(g());
  probe::player(g()).health.maxHp = 100;
  probe::player(g()).health.hp = 100;
  levelUp();
  ASSERT_EQ(probe::state(g()), frame::GameState::LevelUp);
  // hurt while the offer was open
  probe::player(g()).health.hp = 37;
  clickFirst("upgrade-cards", ".upgrade-card");
  const auto& h = probe::player(g()).health;
  // The expected text is built from the health after the pick, as a card may change it. Health is
  // rounded up, so 36.2 reads as 37. If the pick changes nothing, the label is "37 / 100".
  EXPECT_EQ(text("hp-label"),
            std::to_string(static_cast<int>(std::ceil(h.hp))) + " / " + std::to_string(static_cast<int>(h.maxHp)));
}

TEST_F(WiringEventsTest, ADeathWithTheCardOfferOpenClosesIt) {
  start();
  levelUp();
  ASSERT_EQ(probe::state(g()), frame::GameState::LevelUp);
  ASSERT_FALSE(hidden("levelup-screen"));
  // The damage ends the run within the call: state and screen are read without running a frame.
  probe::player(g()).health.takeDamage(1e9);
  EXPECT_EQ(probe::state(g()), frame::GameState::GameOver);
  EXPECT_TRUE(hidden("levelup-screen"));
}

TEST_F(WiringEventsTest, TheRelicsSpeakThePlayersLanguage) {
  // Called for its effect alone: the game has to exist before the language button is clicked, and
  // the language is set before the run starts.
  g();
  click("lang-en-btn");
  ASSERT_EQ(i18n::currentLanguage(), i18n::Language::En);
  start();
  probe::toughen(g());
  climbToBossFloor();
  probe::completeFloor(g());
  platform.timers.advance(2600);
  const auto offered = cards("power-cards", ".relic-card");
  ASSERT_FALSE(offered.empty());
  for (const auto& card : offered) {
    // The attribute is dereferenced without a check, so every relic card must carry an aria-label.
    const std::string name = *platform.dom.getAttribute(card, "aria-label");
    // the English name of one of the relics, not its French one
    const bool english = std::any_of(progression::RELICS.begin(), progression::RELICS.end(), [&](const auto& r) {
      // r.name is both the fallback and the French name. Requiring a different text rules out a
      // missing translation, but also means each relic offered must have an English name unlike
      // its French one.
      return name == i18n::t(r.nameKey, {}, r.name) && name != r.name;
    });
    EXPECT_TRUE(english) << name;
  }
}

TEST_F(WiringEventsTest, TheBossFloorsClearGivesWayToTheRelics) {
  start();
  probe::toughen(g());
  climbToBossFloor();
  probe::completeFloor(g());
  ASSERT_FALSE(hidden("floorclear-screen"));
  // The clear screen is up directly after completion. These 2600 ms of timers take it away and
  // bring the relics.
  platform.timers.advance(2600);
  EXPECT_TRUE(hidden("floorclear-screen"));
  EXPECT_FALSE(cards("power-cards", ".relic-card").empty());
}

TEST_F(WiringEventsTest, TheMusicStopsForThePauseAndGoesOnAfter) {
  g();
  // The gesture comes before the run, since the music stays locked until a first press.
  gesture();
  start();
  probe::toughen(g());
  frames(2);
  ASSERT_TRUE(musicPlaying());
  escape();
  ASSERT_EQ(probe::state(g()), frame::GameState::Paused);
  EXPECT_FALSE(musicPlaying());
  escape();
  ASSERT_EQ(probe::state(g()), frame::GameState::Running);
  EXPECT_TRUE(musicPlaying());
  // given up from the pause: the end of the run has its music
  escape();
  // Sent while the game is still paused and the music silent, so the music heard next was started
  // by the end of the run.
  core::events.emit(core::ev::RunAbandon{});
  EXPECT_TRUE(musicPlaying());
}

TEST_F(WiringEventsTest, TheLiveRankShowsTheRunsPlace) {
  // two stored runs that went further
  for (int i = 0; i < 2; ++i) {
    records::RunEntry better;
    better.name = "b";
    better.floor = 10;
    // A temporary leaderboard writes through the platform's storage, where the entries outlive it.
    // They are stored before the run starts.
    records::Leaderboard(platform.storage, platform.clock).add(better);
  }
  start();
  probe::toughen(g());
  frames(90);
  // Two stored runs at floor 10 stand ahead of this one, which makes it third of three.
  EXPECT_EQ(text("lr-rank"), "#3/3");
  EXPECT_TRUE(contains("lr-best", "10")) << text("lr-best");
}

TEST_F(WiringEventsTest, AKillAndABrokenCacheBurstWhereTheyWere) {
  start();
  probe::toughen(g());
  std::size_t before = probe::particles(g());
  core::events.emit(core::ev::EnemyDied{foe(300)});
  EXPECT_GT(probe::particles(g()), before);
  // Read again because the kill's particles are still counted. With the old value the cache could
  // pass without throwing any.
  before = probe::particles(g());
  arena::ArenaObjectOptions o;
  o.x = 200;
  o.radius = 20;
  o.destructible = true;
  // The object goes only into the event and is never placed in the arena: the burst needs no more
  // than what the event carries.
  core::events.emit(core::ev::ArenaObjectDestroyed{std::make_shared<arena::ArenaObject>(o)});
  EXPECT_GT(probe::particles(g()), before);
}

TEST_F(WiringEventsTest, TheFloorsToastTellsItsObjective) {
  start();
  const std::string intro = probe::floor(g()).objective()->intro;
  ASSERT_FALSE(intro.empty());
  // Only the first twelve characters are compared, so a toast that shortens or wraps the rest
  // still matches. A shorter intro is compared whole.
  EXPECT_TRUE(contains("toast", wiring::words(intro).substr(0, 12))) << text("toast") << " / " << intro;
}

TEST_F(WiringEventsTest, TheEmberCoreSetsKillsAblaze) {
  start();
  probe::toughen(g());
  probe::run(g()).relicEmberCore = true;
  int& blazes = count<core::ev::RelicEmberBurst>();
  // the sparks a kill throws, without and with the blaze
  std::size_t plain = 0, ablaze = 0;
  // Not every kill has to blaze, so kills go on until one of each sort has thrown sparks, at most
  // 80 times.
  for (int i = 0; i < 80 && (plain == 0 || ablaze == 0); ++i) {
    auto e = foe(300 + i);
    e->dead = true;
    // A copy, unlike blazes itself, which is a reference and moves during the emit. The comparison
    // below depends on that.
    const int before = blazes;
    const std::size_t sparks = probe::particles(g());
    core::events.emit(core::ev::EnemyDied{e});
    // No frame runs between the two counts, so no spark can expire and the unsigned difference is
    // what this kill threw.
    const std::size_t thrown = probe::particles(g()) - sparks;
    if (blazes > before) ablaze = std::max(ablaze, thrown);
    else plain = std::max(plain, thrown);
    frames(90);  // the sparks die down before the next kill
  }
  ASSERT_GT(blazes, 0);
  EXPECT_GT(ablaze, plain);
}

}  // namespace
