// What a run hears on the bus, on a run and its floor built on the fakes: each event's effect
// on the run, its floor and the game around it (a fake RunHooks), the kill's order with the
// floor's demolisher blast inside it, and the reactions' end with their run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "frame/Floor.hpp"
#include "frame/Run.hpp"
#include "unit/frame/RunFloorFixture.hpp"

namespace {

namespace ev = core::ev;
using frame::RunEnd;

// Starts every test with a run on floor 2 and clears away the draw source a test may have set. The
// run's effects land in three places the tests read: its record, its floor's lists and the calls
// the fake hooks kept.
class RunReactionsTest : public runfloor::RunFloorFixture {
 protected:
  // The floor is built on the run, so the run has to exist first. Floor 2 is not a boss floor,
  // those being every third, and the huge hit points keep a stray blow from ending the run in the
  // middle of a test.
  RunReactionsTest() : run(makeRun()), floor(makeFloor(*run, 2)) {
    run->player->health.maxHp = run->player->health.hp = 1e9;
  }
  // The draw source is global, so one fixed by a test would otherwise carry over into the next
  // test. This body runs before the floor and the run are destroyed.
  ~RunReactionsTest() override { core::setRunRandom(); }
  // Bursts are told apart by their exact colour string alone, so two reactions sharing a colour
  // would be counted together.
  long particlesOf(const std::string& colour) const {
    long n = 0;
    for (const auto& p : run->effects->particles) n += p.color == colour;
    return n;
  }
  // The enemy joins the floor's list, which is where blasts and burns look for their targets. The
  // returned pointer shares ownership, so a test can still read a dead enemy whatever the floor
  // does with it.
  std::shared_ptr<enemies::Enemy> enemyAt(double x, double y, double hp = 20,
                                          enemies::EnemyKind kind = enemies::EnemyKind::Chaser) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.hp = hp;
    o.kind = kind;
    auto e = std::make_shared<enemies::Enemy>(o);
    floor->addEnemy(e);
    return e;
  }

  // The run is declared before the floor: it is built first and destroyed last, so the floor never
  // outlives the run it refers to.
  std::unique_ptr<frame::Run> run;
  std::unique_ptr<frame::Floor> floor;
};

TEST_F(RunReactionsTest, EachEventOfTheRunHasItsEffect) {
  struct Row {
    const char* event;
    std::function<void()> emit;
    std::function<void()> check;
  };
  auto died = [](bool elite, bool boss) {
    ev::EnemyDied e;
    e.isElite = elite;
    e.isBoss = boss;
    core::events.emit(e);
  };
  // The checks on ends and shakes compare whole lists, so a surplus call fails a row just as a
  // missing one does.
  const Row rows[] = {
      {"player:levelup", [] { core::events.emit(ev::PlayerLevelUp{2}); }, [this] { EXPECT_EQ(hooks.levelUps, 1); }},
      {"player:died", [] { core::events.emit<ev::PlayerDied>(); },
       [this] { EXPECT_EQ(hooks.ends, std::vector<RunEnd>{RunEnd::Death}); }},
      {"run:abandon", [] { core::events.emit<ev::RunAbandon>(); },
       [this] { EXPECT_EQ(hooks.ends, std::vector<RunEnd>{RunEnd::Abandon}); }},
      {"xp:gained",
       [] {
         core::events.emit(ev::XpGained{3, 3, 12, false});
       },
       [this] {
         ASSERT_EQ(hooks.gauges.size(), 1u);
         EXPECT_EQ(hooks.gauges[0].current, 3);
         EXPECT_EQ(hooks.gauges[0].required, 12);
         // The level is compared with the run's own experience, while 3 and 12 are the numbers the
         // event carried.
         EXPECT_EQ(hooks.gauges[0].level, run->xp->level);
       }},
      {"enemy:died", [died] { died(false, false); },
       [this] {
         EXPECT_EQ(run->record.kills, 1);
         EXPECT_EQ(run->record.eliteKills, 0);
         EXPECT_EQ(hooks.contractShown, 1);
         // An ordinary kill counts and charges but must not shake the view; the elite and boss
         // rows below expect exactly one shake each.
         EXPECT_TRUE(hooks.shakes.empty());
         EXPECT_EQ(run->record.powerAKills, 1);
       }},
      {"enemy:died (elite)", [died] { died(true, false); },
       [this] {
         EXPECT_EQ(run->record.eliteKills, 1);
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.14});
       }},
      {"enemy:died (boss)", [died] { died(false, true); },
       [this] {
         EXPECT_EQ(run->record.bossKills, 1);
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.55});
       }},
      {"player:damaged",
       [] {
         core::events.emit(ev::PlayerDamaged{50, 100});
       },
       [this] {
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.45});
         // Each row starts with this count at 4, so a zero here shows that the hit reset it.
         EXPECT_EQ(run->record.powerEHitless, 0);
       }},
      {"elite:spawned", [] { core::events.emit<ev::EliteSpawned>(); },
       [this] {
         ASSERT_EQ(hooks.toasts.size(), 1u);
         EXPECT_NE(hooks.toasts[0].text.find("Élite en approche"), std::string::npos);
         EXPECT_EQ(hooks.toasts[0].iconId, "alert.elite");
         EXPECT_EQ(hooks.toasts[0].durationMs, 2200);
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.3});
       }},
      {"horde:spawned", [] { core::events.emit<ev::HordeSpawned>(); },
       [this] {
         ASSERT_EQ(hooks.toasts.size(), 1u);
         EXPECT_EQ(hooks.toasts[0].iconId, "alert.horde");
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.25});
       }},
      {"boss:enraged", [] { core::events.emit(ev::BossEnraged{}); },
       [this] {
         ASSERT_EQ(hooks.toasts.size(), 1u);
         EXPECT_EQ(hooks.toasts[0].iconId, "alert.bossEnraged");
         EXPECT_EQ(hooks.toasts[0].durationMs, 2600);
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.5});
       }},
      {"synergy:unlocked",
       [] {
         ev::SynergyUnlocked e;
         e.synergyName = "Réseau";
         e.label = "TECH";
         core::events.emit(e);
       },
       [this] {
         ASSERT_EQ(hooks.toasts.size(), 1u);
         EXPECT_NE(hooks.toasts[0].text.find("SYNERGIE TECH"), std::string::npos) << hooks.toasts[0].text;
         EXPECT_EQ(hooks.toasts[0].iconId, "alert.synergy");  // none of its own
         EXPECT_EQ(hooks.toasts[0].durationMs, 2600);
         ASSERT_EQ(hooks.synergies.size(), 1u);
         EXPECT_EQ(hooks.synergies[0].synergyName, "Réseau");
         EXPECT_EQ(particlesOf("#7ee0ff"), 18);
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.16});
       }},
      {"bomber:exploded", [] { core::events.emit(ev::BomberExploded{}); },
       [this] { EXPECT_EQ(hooks.shakes, std::vector<double>{0.2}); }},
      {"mine:exploded", [] { core::events.emit(ev::MineExploded{}); },
       [this] { EXPECT_EQ(hooks.shakes, std::vector<double>{0.25}); }},
      {"boss:impact",
       [] {
         core::events.emit(ev::BossImpact{5, 5, std::nullopt});
       },
       [this] {
         EXPECT_EQ(particlesOf("#ff9f5a"), 16);
         EXPECT_EQ(hooks.shakes, std::vector<double>{0.22});
       }},
      {"boss:spawned",
       [] {
         core::events.emit(ev::BossSpawned{core::BossType::Eye, 0, 0, "", std::nullopt});
       },
       [this] { EXPECT_EQ(hooks.bossTracks, std::vector<std::optional<core::BossType>>{core::BossType::Eye}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // a new run and floor for each row, on the same hooks, wiped
    floor.reset();
    // The new run is built before the assignment destroys the old one. From then on only the new
    // run listens, otherwise one event would be counted twice. The floor went first because it was
    // built on the old run.
    run = makeRun();
    floor = makeFloor(*run, 2);
    run->player->health.maxHp = run->player->health.hp = 1e9;
    run->record.powerEHitless = 4;
    // Wiped after the build and just before the event, so that whatever the hooks hold at the
    // check came from this row.
    hooks.clear();
    row.emit();
    row.check();
  }
}

// Two conditions guard the zone, the player's passive and the game being in play. Each is tried as
// the missing one before both hold.
TEST_F(RunReactionsTest, TheBulwarkLaysAZoneOnlyInPlayAndWithTheMobileBastion) {
  core::events.emit(ev::ShieldBulwark{10, 20, 3});
  EXPECT_TRUE(floor->bastionZones().empty());  // not the tank's passive
  run->player->mobileBastionEnabled = true;
  hooks.inPlay = false;
  core::events.emit(ev::ShieldBulwark{10, 20, 3});
  EXPECT_TRUE(floor->bastionZones().empty());
  hooks.inPlay = true;
  core::events.emit(ev::ShieldBulwark{10, 20, 30});
  ASSERT_EQ(floor->bastionZones().size(), 1u);
  EXPECT_EQ(floor->bastionZones()[0].x, 10);
  EXPECT_EQ(floor->bastionZones()[0].y, 20);
  // The event asks for 30, but the zone's timer may not exceed the cap whatever is asked.
  EXPECT_LE(floor->bastionZones()[0].timer, player::BastionZone::MAX_TIME);
  EXPECT_EQ(particlesOf("#9defff"), 16);
  // Three events have been sent by now, yet there is one burst and one shake: a refused bulwark
  // leaves no trace.
  EXPECT_EQ(hooks.shakes, std::vector<double>{0.16});
  // the oldest zone gives way past the cap
  for (int i = 0; i < player::BastionZone::MAX_ZONES; ++i) core::events.emit(ev::ShieldBulwark{100.0 + i, 0, 3});
  EXPECT_EQ(floor->bastionZones().size(), static_cast<std::size_t>(player::BastionZone::MAX_ZONES));
  // The zone at x 10 plus a full cap of new ones is one too many. The first is dropped and the
  // list keeps its order of arrival, so the zone at x 100 now leads.
  EXPECT_EQ(floor->bastionZones()[0].x, 100);
}

TEST_F(RunReactionsTest, AdrenalineFillsWithKillsUpToTheFloorsNeedAndNotWhileItBurns) {
  // On floor 2 the need is 20 + 5 x 2 = 30, so the 35 kills below overshoot it by five: the charge
  // stops at 30 while the kill count goes on to 35.
  const int needed = floor->state().powerAKillsNeeded;
  for (int i = 0; i < needed + 5; ++i) core::events.emit(ev::EnemyDied{});
  EXPECT_EQ(run->record.powerAKills, needed);
  EXPECT_EQ(run->record.kills, needed + 5);
  run->record.powerAKills = 0;
  // With the power active a kill adds no charge, so the count stays at the zero set just above.
  run->player->starActive = true;
  core::events.emit(ev::EnemyDied{});
  EXPECT_EQ(run->record.powerAKills, 0);
}

TEST_F(RunReactionsTest, TheEmberCoreBurnsFromTheKillOverTheFloorsEnemies) {
  std::vector<ev::RelicEmberBurst> waves;
  core::events.on<ev::RelicEmberBurst>([&](const ev::RelicEmberBurst& e) { waves.push_back(e); });
  auto near = enemyAt(30, 0, 1);
  // A draw of 0 passes the chance roll every time, which leaves the relic flag as the one thing
  // that differs between the two kills.
  core::setRunRandom([] { return 0.0; });  // under the relic's chance
  core::events.emit(ev::EnemyDied{});
  EXPECT_TRUE(waves.empty());  // not without the relic
  run->record.relicEmberCore = true;
  core::events.emit(ev::EnemyDied{});
  EXPECT_TRUE(near->dead);  // its death is a kill of its own, and burns in turn
  EXPECT_EQ(waves.size(), 2u);
  // One kill without the relic, one with it, and the near enemy burnt by the second. Only the last
  // two send a wave, and the chain stops there because no enemy is left to burn.
  EXPECT_EQ(run->record.kills, 3);
}

// The demolisher's death notice sets off the floor's blast, which kills the victim and sends a
// second notice before the first has reached the other listeners. The order of the crystals makes
// this nesting visible.
TEST_F(RunReactionsTest, ADemolishersBlastRunsInsideItsKillBeforeTheRunsSystemsHearIt) {
  run->player->x = 2000;  // out of reach
  auto victim = enemyAt(40, 0, 1);
  // Different experience values tell the two crystals apart: 2 is the victim's, 7 the
  // demolisher's.
  victim->xpValue = 2;
  auto demolisher = enemyAt(0, 0, 1, enemies::EnemyKind::Demolisher);
  demolisher->xpValue = 7;
  std::vector<ev::DemolisherExploded> blasts;
  core::events.on<ev::DemolisherExploded>([&](const ev::DemolisherExploded& e) { blasts.push_back(e); });
  demolisher->takeDamage(5);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0].radius, demolisher->demolisher.radius);
  EXPECT_TRUE(victim->dead);
  EXPECT_EQ(run->record.kills, 2);
  // This shake goes straight to the floor's camera, so it is read there and not from the hooks.
  EXPECT_DOUBLE_EQ(camera.trauma, enemies::DEMOLISHER_SHAKE);  // the floor's view
  // the victim's crystal lies first: the experience heard the demolisher after its blast
  ASSERT_EQ(floor->crystals().size(), 2u);
  EXPECT_EQ(floor->crystals()[0].value, 2);
  EXPECT_EQ(floor->crystals()[1].value, 7);

  // the next floor's blast reaches that floor's enemies only
  floor.reset();
  floor = makeFloor(*run, 3);
  hooks.currentFloor = floor.get();
  auto next = enemyAt(40, 0, 1);
  enemyAt(0, 0, 1, enemies::EnemyKind::Demolisher)->takeDamage(5);
  EXPECT_TRUE(next->dead);
  // One more blast for one more demolisher; a reaction left over from the destroyed floor would
  // have raised the count further.
  EXPECT_EQ(blasts.size(), 2u);
}

TEST_F(RunReactionsTest, TheReactionsEndWithTheirRun) {
  // The floor goes before the run it was built on.
  floor.reset();
  run.reset();
  core::events.emit<ev::PlayerDied>();
  core::events.emit(ev::PlayerDamaged{1, 2});
  core::events.emit(ev::BossSpawned{});
  // With a live run these three events would leave an end, a shake and a boss track, so empty
  // lists show that its listeners left the bus with it.
  EXPECT_TRUE(hooks.ends.empty());
  EXPECT_TRUE(hooks.shakes.empty());
  EXPECT_TRUE(hooks.bossTracks.empty());
}

}  // namespace
