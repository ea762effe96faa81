/*
 * Follows medkits from drop to pickup or expiry, with a real player and event bus over a fake
 * platform. Deaths are emitted on the shared bus, Pickups adds to the list the fixture owns, and
 * its update heals the player or removes what has run out. The run's random source is replaced by
 * a fixed roll that counts its draws, so a test settles both the outcome and how many numbers it
 * used.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "arena/ArenaObject.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "input/Input.hpp"
#include "player/Pickups.hpp"
#include "player/PlayerController.hpp"
#include "support/FakePlatform.hpp"

namespace {

class PickupsTest : public ::testing::Test {
 protected:
  PickupsTest() {
    // Done in the body because medkits is declared after pickups; by now every member is
    // constructed.
    pickups.setFloorMedkits(&medkits);
    core::setRunRandom([this] {
      ++draws;
      return roll;
    });
    core::events.on<core::ev::PlayerHealed>([this](const core::ev::PlayerHealed& e) {
      ++healed;
      lastHp = e.hp;
    });
  }
  std::shared_ptr<enemies::Enemy> enemyAt(double x, double y, bool elite = false) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.isElite = elite;
    auto e = std::make_shared<enemies::Enemy>(o);
    draws = 0;  // the enemy's own draws are not the medkits'
    return e;
  }
  void die(const std::shared_ptr<enemies::Enemy>& e) { core::events.emit(e->deathNotice()); }

  fakes::FakePlatform platform;
  input::Input input{platform::current(), 0};
  player::PlayerController player{input};
  player::Pickups pickups{player};
  // The floor's medkits, handed to the system under test.
  player::MedkitList medkits;
  double roll = 0.5;
  int draws = 0;
  int healed = 0;
  double lastHp = 0;
};

TEST_F(PickupsTest, DropsAndTheirRunRandomDraws) {
  struct Case {
    const char* what;
    bool elite, boss;
    double roll;
    bool drops;
    int draws;
  };
  // The elite's 0.99 would fail the chance, so its drop shows that no chance is rolled. 0.029
  // drops and 0.03 does not: the edge itself is a miss.
  const Case cases[] = {
      {"an elite always drops, drawing only its wobble", true, false, 0.99, true, 1},
      {"a common enemy on the 3 % roll: the chance, then the wobble", false, false, 0.029, true, 2},
      {"a common enemy above it: the chance alone", false, false, 0.03, false, 1},
      {"a boss rolls like any enemy", false, true, 0.5, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    medkits.clear();
    auto e = enemyAt(40, 50, c.elite);
    e->isBoss = c.boss;
    roll = c.roll;
    die(e);
    EXPECT_EQ(draws, c.draws);
    ASSERT_EQ(medkits.size(), c.drops ? 1u : 0u);
    if (c.drops) {
      EXPECT_EQ(medkits[0].x, 40);
      EXPECT_EQ(medkits[0].healAmount, 20);
      EXPECT_EQ(medkits[0].radius, 9);
      // One fixed roll serves every draw, so the wobble follows from it: 0.029 gives about 0.18
      // rad.
      EXPECT_DOUBLE_EQ(medkits[0].wobble, c.roll * 2 * M_PI);
    }
  }
}

TEST_F(PickupsTest, ABrokenCacheLeavesAnEnhancedMedkitWhateverTheHealth) {
  arena::ArenaObjectOptions o;
  o.x = 70;
  o.y = -20;
  o.radius = 30;
  o.destructible = true;
  o.hp = 5;
  auto cache = std::make_shared<arena::ArenaObject>(o);
  // Only draws made by the break itself should count, so those from building the cache are
  // dropped.
  draws = 0;
  // 10 damage against 5 hp breaks it at once. The player is at full health, which does not stop
  // the drop.
  EXPECT_TRUE(cache->takeDamage(10));
  ASSERT_EQ(medkits.size(), 1u);
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(medkits[0].enhanced);
  EXPECT_EQ(medkits[0].healAmount, 55);
  EXPECT_EQ(medkits[0].radius, 12);
  EXPECT_EQ(medkits[0].y, -20);
}

TEST_F(PickupsTest, PickupNeedsAHurtPlayerStrictlyWithinTheTwoRadii) {
  pickups.spawn(23, 0);  // exactly 14 + 9 away
  pickups.update(0.01);
  EXPECT_EQ(medkits.size(), 1u);  // at full health, even closer, it stays
  player.health.hp = 90;
  pickups.update(0.01);
  EXPECT_EQ(medkits.size(), 1u);  // on the edge: not taken
  // The distance shrinks to 22.99, just under the 23 of both radii.
  player.x = 0.01;
  pickups.update(0.01);
  EXPECT_TRUE(medkits.empty());
  EXPECT_EQ(player.health.hp, 100);  // 90 + 20, capped
  EXPECT_EQ(healed, 1);
  EXPECT_EQ(lastHp, 100);

  player.health.hp = 90;
  // From x = 0.01 the gap is 25.89: inside 26 but beyond the 23 of a common medkit, so the pickup
  // proves the larger radius is used.
  pickups.spawn(25.9, 0.0, true);  // 14 + 12 = 26
  pickups.update(0.01);
  EXPECT_TRUE(medkits.empty());
  EXPECT_EQ(player.health.hp, 100);
}

TEST_F(PickupsTest, BlinksFromSevenSecondsAndExpiresAtTen) {
  pickups.spawn(300, 0);
  // the alpha in force when the medkit is first filled (one already in force is not set again)
  auto alphaNow = [&] {
    platform::Canvas2D& ctx = platform.canvas.mainCanvas();
    double alpha = ctx.globalAlpha();
    pickups.draw(ctx);
    for (const auto& c : platform.canvas.pending()) {
      if (c.name == "globalAlpha") alpha = c.numbers[0];
      if (c.name == "fill" || c.name == "fillRect" || c.name == "drawImage") return alpha;
    }
    // No expected alpha is -1, so a medkit that is not drawn at all fails the check.
    return -1.0;
  };
  for (int i = 0; i < 69; ++i) pickups.update(0.1);
  // Flushing empties the pending commands, so alphaNow reads only those of its own draw.
  platform.canvas.mainCanvas().flush();
  EXPECT_EQ(alphaNow(), 1);  // 3.1 s left
  pickups.update(0.2);       // 2.9 s left: floor(2.9 x 7) = 20, even
  platform.canvas.mainCanvas().flush();
  EXPECT_NEAR(alphaNow(), 0.45, 1e-12);
  pickups.update(0.1);  // 2.8 s left: floor(19.6) = 19, odd
  platform.canvas.mainCanvas().flush();
  EXPECT_NEAR(alphaNow(), 1, 1e-12);
  // 7.2 s have passed; 27 more steps make 9.9 s, just short of expiry.
  for (int i = 0; i < 27; ++i) pickups.update(0.1);
  EXPECT_EQ(medkits.size(), 1u);
  // 0.11 rather than 0.1 carries the age clearly past ten seconds, whatever rounding the many
  // small steps have gathered.
  pickups.update(0.11);
  EXPECT_TRUE(medkits.empty());
}

TEST_F(PickupsTest, DisposeReleasesBothListeners) {
  pickups.dispose();
  // An elite drops on any roll, so an empty list can only mean that the death was not heard.
  auto e = enemyAt(0, 0, true);
  die(e);
  EXPECT_TRUE(medkits.empty());
}

}  // namespace
