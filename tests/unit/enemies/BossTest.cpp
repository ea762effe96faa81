// The boss framework and the Colossus: rotation, hit points, entrance, enrage, the pattern's
// timeline and volleys, a boss killed before its step, and the drawing's main marks.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "enemies/bosses/AnchorBoss.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "enemies/bosses/SummonerBoss.hpp"
#include "platform/GlowSprites.hpp"
#include "unit/enemies/BossTestSupport.hpp"

namespace {

using enemies::Boss;
using enemies::BossBehavior;
using enemies::BossOptions;
using testing_support::ONE_BEAT;
using testing_support::STEP;

class BossTest : public testing_support::BossFight {
 protected:
  std::shared_ptr<Boss> colossus(double x = 0, double y = 0) {
    BossOptions o;
    o.x = x;
    o.y = y;
    return add(enemies::makeBoss(3, o, beat));
  }
};

TEST_F(BossTest, RotationByFloorGivesTheSevenTypesInOrderThenTheColossusAgain) {
  using T = core::BossType;
  const T expected[25] = {T::Colossus, T::Colossus, T::Colossus, T::Colossus, T::Colossus, T::Eye,     T::Eye,
                          T::Eye,      T::Hive,     T::Hive,     T::Hive,     T::Mitosis,  T::Mitosis, T::Mitosis,
                          T::Prism,    T::Prism,    T::Prism,    T::Citadel,  T::Citadel,  T::Citadel, T::Anchor,
                          T::Anchor,   T::Anchor,   T::Colossus, T::Colossus};
  for (int floor = 0; floor <= 24; ++floor) {
    auto boss = enemies::makeBoss(floor, {}, beat);
    EXPECT_EQ(boss->bossType, expected[floor]) << "floor " << floor;
    EXPECT_TRUE(boss->isBoss);
  }
  // The variant table builds each class under its own type, in rotation order.
  ASSERT_EQ(enemies::BOSS_VARIANTS.size(), core::BOSS_TYPES.size());
  for (std::size_t i = 0; i < enemies::BOSS_VARIANTS.size(); ++i) {
    EXPECT_EQ(enemies::BOSS_VARIANTS[i].bossType, core::BOSS_TYPES[i]);
    EXPECT_EQ(enemies::BOSS_VARIANTS[i].make({}, beat)->bossType, core::BOSS_TYPES[i]);
  }
  EXPECT_NE(dynamic_cast<enemies::SplitterBoss*>(enemies::makeBoss(33, {}, beat).get()), nullptr);
}

TEST_F(BossTest, HitPointsFollowLevelFloorAndEachTypesFactorRoundedTwice) {
  EXPECT_EQ(enemies::makeBoss(3, {}, beat)->maxHp, 4360);
  struct Case {
    int floor;
    double hp;  // level 8, the floor's factor 1 + 0.14 x (floor - 1)
  };
  const Case cases[] = {{3, 7014}, {6, 6987}, {9, 13361}, {12, 13919}, {15, 14599}, {18, 19448}, {21, 20408}};
  for (const auto& c : cases) {
    BossOptions o;
    o.level = 8;
    o.hpMult = 1 + 0.14 * (c.floor - 1);
    auto boss = enemies::makeBoss(c.floor, o, beat);
    EXPECT_EQ(boss->maxHp, c.hp) << boss->bossType;
    EXPECT_EQ(boss->hp, c.hp) << boss->bossType;
  }
}

TEST_F(BossTest, ColossusStartsWithItsTableValues) {
  auto b = colossus(10, 20);
  EXPECT_EQ(b->name, "LE COLOSSE");
  EXPECT_EQ(b->color, "#ff2244");
  EXPECT_EQ(b->radius, 40);
  EXPECT_EQ(b->speed, 85);
  EXPECT_EQ(b->contactDamage, 40);
  EXPECT_EQ(b->xpValue, 0);
  EXPECT_EQ(b->sides, 6);
  EXPECT_EQ(b->behavior, BossBehavior::Chase);
  EXPECT_EQ(enemies::behaviorId(b->behavior), "chase");
  EXPECT_EQ(b->behaviorTimer, 3);
  EXPECT_EQ(b->chargeSpeed, 470);
  EXPECT_EQ(b->level, 1);
  EXPECT_FALSE(b->acceptsRelaySupport);
  EXPECT_EQ(b->totalHp(), b->hp);
  EXPECT_FALSE(b->fullyDead());
  EXPECT_EQ(draws, 5);  // the enemy's five, none of its own
}

TEST_F(BossTest, EntranceKeepsTheBossInertThenItEnragesAtOnce) {
  auto b = colossus();
  b->takeDamage(b->maxHp * 0.6);  // hit below half during the entrance
  EXPECT_FALSE(b->dead);
  frame(0.675);
  EXPECT_EQ(b->x, 0);
  EXPECT_EQ(b->behaviorTimer, 3);
  EXPECT_FALSE(b->enraged);
  frame(0.675);  // the entrance's last step
  EXPECT_EQ(b->entranceTimer, 0);
  EXPECT_EQ(b->x, 0);
  EXPECT_TRUE(enrages.empty());
  frame(STEP);
  EXPECT_TRUE(b->enraged);
  ASSERT_EQ(enrages.size(), 1u);
  EXPECT_EQ(enrages[0].color, "#ff5f2e");
  EXPECT_GT(b->x, 0);
}

TEST_F(BossTest, EnragesOnceAtExactlyHalf) {
  auto b = colossus();
  skipEntrance(*b);
  b->hp = b->maxHp / 2 + 1;
  frame();
  EXPECT_FALSE(b->enraged);
  b->hp = b->maxHp / 2;
  frame();
  EXPECT_TRUE(b->enraged);
  EXPECT_DOUBLE_EQ(b->speed, 85 * 1.35);
  EXPECT_EQ(b->sides, 10);
  EXPECT_EQ(b->pace, 0.65);
  EXPECT_EQ(b->chargeSpeed, 560);
  b->hp = 10;
  frame();
  frame();
  EXPECT_EQ(enrages.size(), 1u);
  EXPECT_DOUBLE_EQ(b->speed, 85 * 1.35);
}

TEST_F(BossTest, ColossusTimelineAlternatesChargesAndVolleysOnTheBeat) {
  auto b = colossus();
  skipEntrance(*b);
  EXPECT_NEAR(until([&] { return b->behavior != BossBehavior::Chase; }), 3, STEP);
  EXPECT_EQ(b->behavior, BossBehavior::Telegraph);
  EXPECT_EQ(b->cycle, 1);
  EXPECT_EQ(b->chargeDir, (core::Vec2{1, 0}));
  // the player moves away: the charge keeps the direction locked now
  player.px = 0;
  player.py = 600;
  EXPECT_NEAR(until([&] { return b->behavior != BossBehavior::Telegraph; }), 2 * ONE_BEAT, STEP);
  EXPECT_EQ(b->behavior, BossBehavior::Charge);
  const double startX = b->x, startY = b->y;
  const int drawsBefore = draws;
  EXPECT_NEAR(until([&] { return b->behavior != BossBehavior::Charge; }), 0.7, STEP);
  EXPECT_NEAR(b->x - startX, 470 * 0.7, 470 * STEP);
  EXPECT_EQ(b->y, startY);

  // the impact fan: 8 shots 0.18 rad apart centred on the charge, and one boss:impact
  ASSERT_EQ(shots.size(), 8u);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const auto& s = *shots[i];
    EXPECT_NEAR(std::atan2(s.dirY, s.dirX), (i - 3.5) * 0.18, 1e-12);
    EXPECT_EQ(s.speed, 235);
    EXPECT_EQ(s.damage, 8);
    EXPECT_EQ(s.lifetime, 1.05);
    EXPECT_EQ(s.color, "#ff9f5a");
    EXPECT_EQ(s.radius, 5);
    EXPECT_EQ(s.x, b->x);
  }
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_EQ(impacts[0].color, "#ff9f5a");
  EXPECT_EQ(draws, drawsBefore + 1);  // the chase's pause
  EXPECT_EQ(b->behaviorTimer, 2.8 + 0.5);

  shots.clear();
  nextDraw = 0.25;
  EXPECT_NEAR(until([&] { return b->behavior != BossBehavior::Chase; }), 3.3, STEP);
  EXPECT_EQ(b->behavior, BossBehavior::Spit);
  EXPECT_EQ(b->cycle, 2);
  ASSERT_EQ(shots.size(), 10u);  // fired at once, at an offset of r x 2 pi
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const auto& s = *shots[i];
    const double a = 0.25 * core::TAU + i / 10.0 * core::TAU;
    EXPECT_NEAR(s.dirX, std::cos(a), 1e-12);
    EXPECT_NEAR(s.dirY, std::sin(a), 1e-12);
    EXPECT_EQ(s.speed, 170);
    EXPECT_EQ(s.damage, 10);
    EXPECT_EQ(s.lifetime, 3);
    EXPECT_EQ(s.color, "#ff6a4c");
    EXPECT_EQ(s.radius, 6);
  }
  EXPECT_NEAR(until([&] { return b->behavior != BossBehavior::Spit; }), ONE_BEAT, STEP);
  EXPECT_EQ(b->behavior, BossBehavior::Chase);
  until([&] { return b->behavior != BossBehavior::Chase; });
  EXPECT_EQ(b->behavior, BossBehavior::Telegraph);  // odd cycles charge, even ones spit
  EXPECT_EQ(b->cycle, 3);
}

TEST_F(BossTest, EnragedColossusTelegraphsToTheNextBeatAndFiresBiggerVolleys) {
  auto b = colossus();
  skipEntrance(*b);
  b->enrage();
  enrages.clear();
  until([&] { return b->behavior == BossBehavior::Telegraph; });
  EXPECT_NEAR(until([&] { return b->behavior != BossBehavior::Telegraph; }), ONE_BEAT, STEP);
  const double startX = b->x;
  until([&] { return b->behavior != BossBehavior::Charge; });
  EXPECT_NEAR(b->x - startX, 560 * 0.7, 560 * STEP);
  ASSERT_EQ(shots.size(), 12u);
  EXPECT_EQ(shots[0]->speed, 280);
  EXPECT_EQ(shots[0]->damage, 11);
  EXPECT_NEAR(std::atan2(shots[0]->dirY, shots[0]->dirX), -5.5 * 0.18, 1e-12);
  EXPECT_DOUBLE_EQ(b->behaviorTimer, (2.8 + 0.5) * 0.65);
  shots.clear();
  until([&] { return b->behavior == BossBehavior::Spit; });
  ASSERT_EQ(shots.size(), 14u);
  EXPECT_EQ(shots[0]->speed, 190);
  EXPECT_EQ(shots[0]->damage, 13);
}

TEST_F(BossTest, WalkingFollowsTheSpeedFactorsButTheChargeIgnoresThem) {
  auto b = colossus();
  skipEntrance(*b);
  b->relayBuffed = true;
  b->relaySpeedMult = 1.18;
  frame(0.1, 2);
  EXPECT_NEAR(b->x, 85 * 2 * 1.18 * 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(b->movementSpeed(2), 2 * 1.18);
  b->behavior = BossBehavior::Charge;
  b->behaviorTimer = 0.7;
  const double before = b->x;
  frame(0.1, 2);
  EXPECT_NEAR(b->x - before, 470 * 0.1, 1e-9);
}

TEST_F(BossTest, PlayerOnTopOfTheBossGivesNoInvalidDirection) {
  auto b = colossus(500, 0);
  skipEntrance(*b);
  frame(0.1);
  EXPECT_EQ(b->x, 500);
  EXPECT_EQ(b->y, 0);
  b->behaviorTimer = 0;
  frame(STEP);
  EXPECT_FALSE(std::isnan(b->chargeDir.x));
}

TEST_F(BossTest, NoShotListMeansNoVolleyAndNoImpact) {
  auto b = colossus();
  b->spitBurst(nullptr);
  b->impactBurst(nullptr);
  EXPECT_TRUE(impacts.empty());
  EXPECT_EQ(draws, 5);
}

// Killed earlier in the frame (a weapon's strike, an ally): the boss's own step is skipped,
// so nothing happens after its death.
TEST_F(BossTest, ABossKilledBeforeItsStepNeitherEnragesNorSplitsNorFires) {
  BossOptions o;
  for (int floor : {3, 12, 21}) {
    auto b = enemies::makeBoss(floor, o, beat);
    b->entranceTimer = 0;
    b->behaviorTimer = 0;  // a volley or a step change falls due now
    b->takeDamage(b->hp + 1);
    ASSERT_TRUE(b->dead);
    events.clear();
    const double x = b->x;
    b->update(STEP, player, &shots, 1, &list);
    EXPECT_FALSE(b->enraged) << b->bossType;
    EXPECT_EQ(b->pendingClone, nullptr) << b->bossType;
    EXPECT_TRUE(b->pendingAdds.empty()) << b->bossType;
    EXPECT_TRUE(events.empty()) << b->bossType;
    EXPECT_TRUE(shots.empty()) << b->bossType;
    EXPECT_EQ(b->x, x) << b->bossType;
    EXPECT_TRUE(b->fullyDead()) << b->bossType;
  }
}

TEST_F(BossTest, KilledFromAboveHalfInOneHitLeavesWithoutEnraging) {
  auto b = colossus();
  skipEntrance(*b);
  EXPECT_TRUE(b->takeDamage(b->maxHp));
  frame();
  EXPECT_TRUE(enrages.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"enemy:died"}));
}

// ---- drawing ----

class BossDrawTest : public BossTest {
 protected:
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();

  std::vector<fakes::CanvasCall> drawn(Boss& b, enemies::DrawAudio audio = {}) {
    platform.canvas.flush();
    b.draw(ctx, audio);
    return platform.canvas.pending();
  }
  // Corners of the body: the path after the body's glow (blur 34 or 46) up to its fill.
  static int bodyCorners(const std::vector<fakes::CanvasCall>& calls) {
    auto it = std::find_if(calls.begin(), calls.end(), [](const fakes::CanvasCall& c) {
      return c.name == "shadowBlur" && (c.numbers[0] == 34 || c.numbers[0] == 46);
    });
    int n = 0;
    for (; it != calls.end() && it->name != "fill"; ++it)
      if (it->name == "moveTo" || it->name == "lineTo") ++n;
    return n;
  }
  static bool has(const std::vector<fakes::CanvasCall>& calls, const std::string& name, const std::string& text) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const fakes::CanvasCall& c) { return c.name == name && c.text == text; });
  }
};

TEST_F(BossDrawTest, BodyCornersFollowTheStep) {
  auto b = colossus();
  b->entranceTimer = 0;
  struct Case {
    BossBehavior behavior;
    int corners;
  };
  for (const Case& c : {Case{BossBehavior::Chase, 6}, Case{BossBehavior::Telegraph, 6}, Case{BossBehavior::Charge, 4},
                        Case{BossBehavior::Spit, 8}}) {
    b->behavior = c.behavior;
    EXPECT_EQ(bodyCorners(drawn(*b)), c.corners) << enemies::behaviorId(c.behavior);
  }
  b->enrage();
  b->behavior = BossBehavior::Chase;
  auto calls = drawn(*b);
  EXPECT_EQ(bodyCorners(calls), 10);
  EXPECT_TRUE(has(calls, "strokeStyle", "rgba(255, 60, 40, 0.35)"));  // the enrage ring
}

TEST_F(BossDrawTest, EntranceRingsAndTelegraphBandShowOnlyInTheirSteps) {
  auto b = colossus();
  auto entering = drawn(*b);
  EXPECT_EQ(std::count_if(entering.begin(), entering.end(), [](const auto& c) { return c.name == "arc"; }), 3);
  EXPECT_FALSE(has(entering, "shadowColor", "#ff5a4c"));
  b->entranceTimer = 0;
  b->behavior = BossBehavior::Telegraph;
  auto band = drawn(*b);
  EXPECT_TRUE(has(band, "shadowColor", "#ff5a4c"));
  EXPECT_TRUE(has(band, "fillStyle", "rgba(255, 72, 62, 0.16)"));  // clock at 0: the even blink
  b->behavior = BossBehavior::Chase;
  EXPECT_FALSE(has(drawn(*b), "shadowColor", "#ff5a4c"));
}

// On the frame's world canvas with its glow layer, the body, the relay's buff ring and the
// charge's band draw sharp there and put their shadow blurs into the glow layer; with glows off
// they keep their blur on the canvas.
TEST_F(BossDrawTest, OnTheLayeredFrameTheGlowsGoToTheGlowLayer) {
  auto b = colossus();
  b->entranceTimer = 0;
  b->behavior = BossBehavior::Telegraph;
  b->relayBuffed = true;
  auto layer = platform.canvas.createOffscreen(200, 150);
  platform::GlowSprites sprites(platform.canvas);
  for (bool layered : {true, false}) {
    SCOPED_TRACE(layered);
    ctx.setGlowSprites(layered ? &sprites : nullptr);
    sprites.setGlowLayer(layered ? layer.get() : nullptr, &ctx, 0.25);
    std::vector<double> onFrame, inLayer;
    for (const auto& c : drawn(*b)) {
      if (c.name != "shadowBlur" || c.numbers[0] <= 0) continue;
      (c.canvas == 0 ? onFrame : inLayer).push_back(c.numbers[0]);
    }
    // the body's 34, the buff ring's 18 and the band's 12, at the layer's scale there
    const std::vector<double> blurs =
        layered ? std::vector<double>{34 * 0.25, 18 * 0.25, 12 * 0.25} : std::vector<double>{34, 18, 12};
    for (double blur : blurs)
      EXPECT_NE(std::find(layered ? inLayer.begin() : onFrame.begin(), layered ? inLayer.end() : onFrame.end(), blur),
                layered ? inLayer.end() : onFrame.end())
          << blur;
    EXPECT_EQ(onFrame.empty(), layered);
    sprites.paintGlowLayer();
  }
  ctx.setGlowSprites(nullptr);
  sprites.setGlowLayer(nullptr, nullptr, 1);
}

// The Prism's shards, body and beams, the Citadel's plates and its opening ring, the Anchor's
// tethers and its beacon, and the Splitter: on the layered frame every glow goes to the glow layer
// and the frame's canvas takes no blur; with glows off they blur there.
TEST_F(BossDrawTest, OnTheLayeredFrameNoBossBlursTheFrame) {
  struct Case {
    int floor;
    BossBehavior behavior;
  } cases[] = {{14, BossBehavior::PrismTelegraph},
               {17, BossBehavior::OpenTelegraph},
               {20, BossBehavior::Chase},
               {33, BossBehavior::Chase}};
  auto layer = platform.canvas.createOffscreen(200, 150);
  platform::GlowSprites sprites(platform.canvas);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    auto b = add(enemies::makeBoss(c.floor, {}, beat));
    b->entranceTimer = 0;
    b->behavior = c.behavior;
    std::shared_ptr<enemies::AnchorNode> beacon;
    if (auto anchor = std::dynamic_pointer_cast<enemies::AnchorBoss>(b))
      beacon = std::make_shared<enemies::AnchorNode>(anchor, beat, 120, 0, 0);
    for (bool layered : {true, false}) {
      SCOPED_TRACE(layered);
      ctx.setGlowSprites(layered ? &sprites : nullptr);
      sprites.setGlowLayer(layered ? layer.get() : nullptr, &ctx, 0.25);
      auto calls = drawn(*b);
      if (beacon) {
        beacon->draw(ctx);
        calls = platform.canvas.pending();
      }
      bool onFrame = false, inLayer = false;
      for (const auto& k : calls) {
        if (k.name != "shadowBlur" || k.numbers[0] <= 0) continue;
        (k.canvas == 0 ? onFrame : inLayer) = true;
      }
      EXPECT_EQ(onFrame, !layered);
      EXPECT_EQ(inLayer, layered);
      sprites.paintGlowLayer();
    }
  }
  ctx.setGlowSprites(nullptr);
  sprites.setGlowLayer(nullptr, nullptr, 1);
}

TEST_F(BossDrawTest, TheBodyFlashesWhiteWhenHit) {
  auto b = colossus();
  b->entranceTimer = 0;
  EXPECT_FALSE(has(drawn(*b), "fillStyle", "#ffffff"));
  b->takeDamage(1);
  EXPECT_TRUE(has(drawn(*b), "fillStyle", "#ffffff"));
}

}  // namespace

namespace {

// The vortex mark on a boss fades on world time as on any enemy, though it never slows one.
TEST_F(BossTest, AVortexMarkOnEveryBossFadesWithWorldTime) {
  for (int floor : {3, 6, 9, 12, 15, 18, 21}) {
    list.clear();
    auto boss = add(enemies::makeBoss(floor, {}, beat));
    boss->vortexSlowTimer = 0.5;
    boss->vortexSlowFactor = 0.6;
    for (int i = 0; i < 20; ++i) frame(STEP, 0.4);  // about 0.33 s
    EXPECT_GT(boss->vortexSlowTimer, 0) << boss->bossType;
    EXPECT_LT(boss->vortexSlowTimer, 0.5) << boss->bossType;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_LE(boss->vortexSlowTimer, 0) << boss->bossType;
  }
}

}  // namespace
