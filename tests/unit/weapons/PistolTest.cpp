#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "platform/GlowSprites.hpp"
#include "player/PlayerController.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "weapons/Pistol.hpp"

namespace {

using weapons::Pistol;
using weapons::Projectile;

struct Dummy : core::CombatTarget {
  Dummy(double px, double py, double r = 10) {
    x = px;
    y = py;
    radius = r;
  }
  bool takeDamage(double amount, const core::DamageMeta* meta) override {
    hits.push_back({amount, meta ? meta->source : core::DamageSource::Generic});
    return false;
  }
  struct Hit {
    double amount;
    core::DamageSource source;
  };
  std::vector<Hit> hits;
};

std::shared_ptr<Dummy> at(double x, double y) { return std::make_shared<Dummy>(x, y); }

class PistolTest : public ::testing::Test {
 protected:
  PistolTest() {
    core::events.on("weapon:fired", [this] { ++fired; });
  }
  // Half a beat in: off the beat, so the beat multiplier is 1.
  void offBeat() { platform.clock.nowMs = 60000.0 / 128 / 2; }

  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
  input::Input input{platform::current(), 0};
  player::PlayerController player{input};
  Pistol pistol{player};
  weapons::TargetList targets;
  weapons::Deployed deployed;
  weapons::ProjectileList& shots = deployed.shots;
  int fired = 0;
};

TEST_F(PistolTest, ChoosesThreatsThenEnemiesThenCachesNearestFirst) {
  struct Case {
    const char* what;
    bool threatsFirst;
    std::vector<std::shared_ptr<Dummy>> list;
    int expected;  // index into list, -1 for none
  };
  auto cache = [](double x, double y) {
    auto d = at(x, y);
    d->isArenaObject = true;
    return d;
  };
  auto elite = [](double x, double y, bool ally = false) {
    auto d = at(x, y);
    d->isElite = true;
    d->isAlly = ally;
    return d;
  };
  auto dead = [](double x, double y) {
    auto d = at(x, y);
    d->dead = true;
    return d;
  };
  const Case cases[] = {
      {"an enemy at the edge of range beats a cache beside the player", false, {cache(10, 0), at(450, 0)}, 1},
      {"only caches: the nearest", false, {cache(100, 0), cache(0, 50)}, 1},
      {"out of range and dead targets are skipped", false, {at(450.001, 0), dead(5, 0)}, -1},
      {"an exact tie keeps the earlier", false, {at(0, 30), at(30, 0)}, 0},
      {"without the upgrade the nearest enemy", false, {elite(440, 0), at(50, 0)}, 1},
      {"with it the elite anywhere in range", true, {elite(440, 0), at(50, 0)}, 0},
      {"an allied elite counts as a threat", true, {at(50, 0), elite(300, 0, true)}, 1},
      {"caches stay last even with the upgrade", true, {cache(5, 0), at(400, 0)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pistol.prioritizeThreats = c.threatsFirst;
    weapons::TargetList list(c.list.begin(), c.list.end());
    const auto chosen = pistol.findNearestEnemy(list);
    if (c.expected < 0) EXPECT_EQ(chosen, nullptr);
    else EXPECT_EQ(chosen, list[c.expected]);
  }
}

TEST_F(PistolTest, CountdownWaitsBelowZeroThenResetsToTheFullInterval) {
  for (int i = 0; i < 3; ++i) pistol.update(0.125, targets, deployed, beat);
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(probe::cooldownLeft(pistol), -0.375);

  targets.push_back(at(100, 0));
  pistol.update(0.125, targets, deployed, beat);  // fires in the first frame that has a target
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(probe::cooldownLeft(pistol), 0.5);  // 1 / (2 x 1), not added to the overdraft

  for (int i = 0; i < 3; ++i) pistol.update(0.125, targets, deployed, beat);
  EXPECT_EQ(fired, 1);
  pistol.update(0.125, targets, deployed, beat);  // exactly zero is due
  EXPECT_EQ(fired, 2);

  // A long frame gives one volley, no catch-up; the player's fire rate shortens the period.
  player.stats.fireRate = 2;
  player.starActive = true;
  pistol.update(5, targets, deployed, beat);
  EXPECT_EQ(fired, 3);
  EXPECT_DOUBLE_EQ(probe::cooldownLeft(pistol), 1 / (2 * 3.0));
  pistol.update(0.01, targets, deployed, beat);
  EXPECT_EQ(fired, 3);
}

TEST_F(PistolTest, VolleySpreadsAroundTheAimWithTheValuesOfTheMomentOfFiring) {
  player.x = 10;
  player.y = 20;
  player.relicCritChance = 0.25;
  player.stats.damage = 1.5;
  const auto target = at(10, 220);  // straight down
  const double aim = std::atan2(200, 0);
  const std::vector<std::vector<double>> offsets = {{0}, {-0.06, 0.06}, {-0.12, 0, 0.12}, {-0.18, -0.06, 0.06, 0.18}};
  for (std::size_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    shots.clear();
    pistol.projectileCount = static_cast<int>(n);
    pistol.fireAt(*target, shots, beat);
    ASSERT_EQ(shots.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const Projectile& b = *shots[i];
      EXPECT_NEAR(std::atan2(b.dirY, b.dirX), aim + offsets[n - 1][i], 1e-12);
      EXPECT_EQ(b.x, 10);
      EXPECT_EQ(b.y, 20);
      EXPECT_EQ(b.speed, 520);
      EXPECT_EQ(b.damage, 15);
      EXPECT_EQ(b.critChance, 0.25);
      EXPECT_NEAR(b.lifetime * b.speed, 450, 1e-9);
    }
  }
  EXPECT_EQ(fired, 4);  // once per volley

  // A pistol built after the prism lens starts faster.
  player.relicProjectileSpeedMult = 1.5;
  EXPECT_EQ(Pistol(player).projectileSpeed, 780);
}

TEST_F(PistolTest, BulletStrikesTheFirstOverlappingTargetOnceWithTheBeatOfImpact) {
  offBeat();
  const auto far = std::make_shared<Dummy>(30, 0, 10);
  const auto near = std::make_shared<Dummy>(21, 0, 10);
  targets = {far, near};
  Projectile b({0, 0, 1, 0, 100, 12, 1, 0}, beat);
  b.update(0.2);  // at x = 20: the far one is 10 away (< 14), listed first
  EXPECT_EQ(b.checkHit(targets), far);
  ASSERT_EQ(far->hits.size(), 1u);
  EXPECT_EQ(far->hits[0].amount, 12);
  EXPECT_EQ(far->hits[0].source, core::DamageSource::Pistol);
  EXPECT_TRUE(near->hits.empty());
  EXPECT_TRUE(b.dead);
  EXPECT_EQ(b.checkHit(targets), nullptr);  // never twice

  // Exactly at radius + 4 is a miss; dead targets are passed over.
  Projectile edge({16, 0, 1, 0, 0, 5, 1, 0}, beat);
  near->dead = true;
  EXPECT_EQ(edge.checkHit(targets), nullptr);

  // On the beat the damage takes the multiplier of the moment, one combo step per impact.
  platform.clock.nowMs = 0;
  near->dead = false;
  Projectile onBeat({21, 0, 1, 0, 0, 10, 1, 0}, beat);
  onBeat.checkHit(targets);
  EXPECT_EQ(beat.combo, 1);
  EXPECT_NEAR(far->hits.back().amount, 10 * beat.comboMultiplier(), 1e-12);
}

TEST_F(PistolTest, CriticalRollsOnlyWithAChanceAndOncePerImpact) {
  offBeat();
  std::vector<double> rolls = {0.1, 0.9};
  int draws = 0;
  core::setRunRandom([&] { return rolls[draws++ % rolls.size()]; });
  const auto foe = at(0, 0);
  targets = {foe};

  Projectile plain({0, 0, 1, 0, 0, 10, 1, 0}, beat);
  plain.checkHit(targets);
  EXPECT_EQ(draws, 0);

  Projectile crit({0, 0, 1, 0, 0, 10, 1, 0.2}, beat);
  crit.checkHit(targets);
  Projectile normal({0, 0, 1, 0, 0, 10, 1, 0.2}, beat);
  normal.checkHit(targets);
  EXPECT_EQ(draws, 2);
  ASSERT_EQ(foe->hits.size(), 3u);
  EXPECT_EQ(foe->hits[1].amount, 20);
  EXPECT_EQ(foe->hits[2].amount, 10);
}

TEST_F(PistolTest, BulletThatRunsOutMakesNoHitTest) {
  pistol.range = 100;
  targets = {at(200, 0)};
  pistol.update(0, targets, deployed, beat);  // nothing in range
  EXPECT_TRUE(shots.empty());
  pistol.range = 450;
  pistol.update(0, targets, deployed, beat);
  ASSERT_EQ(shots.size(), 1u);
  Projectile& b = *shots[0];
  const double life = b.lifetime;
  b.update(life * 0.5);
  EXPECT_FALSE(b.dead);
  b.update(life * 0.5 + 1e-9);
  EXPECT_TRUE(b.dead);
  EXPECT_NEAR(b.x, 450, 1e-3);
  targets = {at(b.x, b.y)};
  EXPECT_EQ(b.checkHit(targets), nullptr);
}

TEST_F(PistolTest, BulletDrawsAGlowingSlugAndATrail) {
  Projectile b({50, 60, 0, 1, 0, 0, 1, 0}, beat);
  auto& ctx = platform.canvas.mainCanvas();
  platform.canvas.buffer().clear();
  b.draw(ctx);
  const auto calls = platform.canvas.pending();
  std::vector<std::string> expected = {"save",      "translate", "rotate",     "shadowColor", "shadowBlur",
                                       "fillStyle", "fillRect",  "shadowBlur", "restore",     "strokeStyle",
                                       "lineWidth", "beginPath", "moveTo",     "lineTo",      "stroke"};
  EXPECT_EQ(fakes::names(calls), expected);
  EXPECT_EQ(calls[4].numbers, (std::vector<double>{18}));
  EXPECT_EQ(calls[6].numbers, (std::vector<double>{-4, -2.8, 9.6, 5.6}));
  EXPECT_EQ(calls[13].numbers, (std::vector<double>{50, 46}));
}

// With sprites the slug and its trail are one copy turned along the flight; on a frame with a
// glow layer the slug's glow alone goes there, from a sprite without the trail.
TEST_F(PistolTest, WithSpritesABulletAndItsTrailAreOneCopy) {
  Projectile b({50, 60, 0, 1, 0, 0, 1, 0}, beat);
  auto& ctx = platform.canvas.mainCanvas();
  auto layer = platform.canvas.createOffscreen(200, 150);
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  platform.canvas.flush();
  b.draw(ctx);
  const auto painted = platform.canvas.pending();
  platform.canvas.flush();
  b.draw(ctx);
  const auto calls = platform.canvas.pending();
  // turned for the copy and put back
  EXPECT_EQ(fakes::names(calls), (std::vector<std::string>{"transform", "drawImage", "setTransform"}));
  const int figure = static_cast<int>(calls[1].numbers[0]);
  auto on = [&](int canvas, const char* name) {
    return std::count_if(painted.begin(), painted.end(),
                         [&](const fakes::CanvasCall& c) { return c.canvas == canvas && c.name == name; });
  };
  EXPECT_EQ(on(figure, "fillRect"), 1);
  EXPECT_EQ(on(figure, "stroke"), 1);  // the trail, back along the flight
  for (const auto& c : painted)
    if (c.canvas == figure && c.name == "lineTo") EXPECT_EQ(c.numbers, (std::vector<double>{-14, 0}));
  platform.canvas.flush();
  ASSERT_TRUE(sprites.paintGlowLayer());
  const auto laid = platform.canvas.pending();
  std::vector<int> glows;
  for (const auto& c : laid)
    if (c.canvas == layer->id() && c.name == "drawImage") glows.push_back(static_cast<int>(c.numbers[0]));
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_EQ(on(glows[0], "fillRect"), 1);
  EXPECT_EQ(on(glows[0], "stroke"), 0);
  sprites.setGlowLayer(nullptr, nullptr, 1);
  ctx.setGlowSprites(nullptr);
}

}  // namespace
