#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "enemies/EnemyRules.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakePlatform.hpp"

namespace {

using enemies::EnemyKind;
using fakes::CanvasCall;

class EnemyRenderTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();

  EnemyRenderTest() {
    core::setRunRandom([] { return 0.25; });
  }

  std::shared_ptr<enemies::Enemy> make(EnemyKind kind, double radius, double x = 100, double y = 50) {
    enemies::EnemyOptions o;
    o.kind = kind;
    o.radius = radius;
    o.x = x;
    o.y = y;
    return std::make_shared<enemies::Enemy>(o);
  }

  std::vector<CanvasCall> drawn(enemies::Enemy& e, enemies::DrawAudio audio = {}) {
    platform.canvas.flush();
    e.draw(ctx, audio);
    return platform.canvas.pending();
  }

  // The body's path: the calls after its glow (blur 13, 22 or 26) up to its fill.
  static std::vector<CanvasCall> body(const std::vector<CanvasCall>& calls) {
    auto it = std::find_if(calls.begin(), calls.end(), [](const CanvasCall& c) {
      return c.name == "shadowBlur" && (c.numbers[0] == 13 || c.numbers[0] == 22 || c.numbers[0] == 26);
    });
    std::vector<CanvasCall> out;
    for (; it != calls.end() && it->name != "fill"; ++it)
      if (it->name == "moveTo" || it->name == "lineTo" || it->name == "rect") out.push_back(*it);
    return out;
  }
};

TEST_F(EnemyRenderTest, ShapeFollowsKindAndTableRadius) {
  struct Case {
    EnemyKind kind;
    double radius;
    std::size_t vertices;  // 0: an axis-parallel square
  };
  const Case cases[] = {{EnemyKind::Chaser, 13, 0},  {EnemyKind::Chaser, 10, 3},   {EnemyKind::Chaser, 20, 0},
                        {EnemyKind::Spitter, 12, 5}, {EnemyKind::Bomber, 11, 4},   {EnemyKind::Demolisher, 22, 8},
                        {EnemyKind::Relay, 15, 6},   {EnemyKind::Guardian, 23, 6}, {EnemyKind::Summoner, 21, 5},
                        {EnemyKind::Seeder, 13, 4},  {EnemyKind::Sniper, 14, 3}};
  for (const auto& c : cases) {
    auto e = make(c.kind, c.radius);
    auto path = body(drawn(*e, {0, 1}));  // a strong attack changes the size, never the shape
    if (c.vertices == 0) {
      ASSERT_EQ(path.size(), 1u) << c.kind << c.radius;
      EXPECT_EQ(path[0].name, "rect");
    } else {
      EXPECT_EQ(path.size(), c.vertices) << c.kind;
    }
  }
}

// A polygon body is a path of its own, closed, its first vertex where the kind faces.
TEST_F(EnemyRenderTest, PolygonBodyStartsWhereItsKindFaces) {
  struct Case {
    EnemyKind kind;
    double scale;
    double angle;  // with spin 0.4 and heading 1
  };
  const Case cases[] = {{EnemyKind::Bomber, 1.15, core::PI / 4},
                        {EnemyKind::Sniper, 1.18, 1},
                        {EnemyKind::Spitter, 1.12, 0.4 * 0.5},
                        {EnemyKind::Relay, 1.12, 0.4 * 0.35},
                        {EnemyKind::Chaser, 1.25, 1}};
  for (const auto& c : cases) {
    auto e = make(c.kind, 10);
    e->spin = 0.4;
    e->moveAngle = 1;
    auto calls = drawn(*e);
    auto glow = std::find_if(calls.begin(), calls.end(),
                             [](const CanvasCall& k) { return k.name == "shadowBlur" && k.numbers[0] == 13; });
    ASSERT_NE(glow, calls.end()) << c.kind;
    auto open = std::find_if(glow, calls.end(), [](const CanvasCall& k) { return k.name == "beginPath"; });
    ASSERT_LT(open + 2, calls.end()) << c.kind;
    EXPECT_EQ((open + 1)->name, "moveTo") << c.kind;
    EXPECT_NEAR((open + 1)->numbers[0], 100 + std::cos(c.angle) * 10 * c.scale, 1e-9) << c.kind;
    EXPECT_NEAR((open + 1)->numbers[1], 50 + std::sin(c.angle) * 10 * c.scale, 1e-9) << c.kind;
    auto fill = std::find_if(open, calls.end(), [](const CanvasCall& k) { return k.name == "fill"; });
    EXPECT_EQ((fill - 1)->name, "closePath") << c.kind;
  }
}

TEST_F(EnemyRenderTest, MusicAndHitsScaleTheDrawingButNeverMoveTheEnemy) {
  auto walker = make(EnemyKind::Chaser, 13);
  auto silent = body(drawn(*walker));
  const double h = 13 * 0.92;
  EXPECT_EQ(silent[0].numbers, (std::vector<double>{100 - h, 50 - h, 2 * h, 2 * h}));

  walker->hitFlash = 0.05;
  auto calls = drawn(*walker, {0, 1});
  const double hh = 13 * 1.4 * 1.12 * 0.92;
  EXPECT_NEAR(body(calls)[0].numbers[2], 2 * hh, 1e-9);
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const CanvasCall& c) { return c.name == "fillStyle" && c.text == "#ffffff"; }));

  auto shaken = body(drawn(*walker, {1, 0, 0.777}));
  EXPECT_NE(shaken[0].numbers[0], 100 - 13 * 1.12 * 0.92);
  EXPECT_EQ(walker->x, 100);
  EXPECT_EQ(walker->y, 50);
}

TEST_F(EnemyRenderTest, HealthBarOnlyWhenHurtAndArmingBlastKeepsItsTrueRadius) {
  auto e = make(EnemyKind::Chaser, 13);
  auto isBar = [](const CanvasCall& c) { return c.name == "fillStyle" && c.text == "#ff6b52"; };
  auto full = drawn(*e);
  EXPECT_FALSE(std::any_of(full.begin(), full.end(), isBar));
  e->hp = 0;
  auto empty = drawn(*e);
  auto bar = std::find_if(empty.begin(), empty.end(), isBar);
  ASSERT_NE(bar, empty.end());
  EXPECT_EQ((bar + 1)->name, "fillRect");
  EXPECT_EQ((bar + 1)->numbers[2], 0);

  auto bomber = make(EnemyKind::Bomber, 11);
  bomber->bomber.arming = true;
  auto calls = drawn(*bomber, {0, 1});
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const CanvasCall& c) { return c.name == "arc" && c.numbers[2] == 95; }));
  const auto saves = std::count_if(calls.begin(), calls.end(), [](const CanvasCall& c) { return c.name == "save"; });
  const auto restores =
      std::count_if(calls.begin(), calls.end(), [](const CanvasCall& c) { return c.name == "restore"; });
  EXPECT_EQ(saves, restores);
}

TEST_F(EnemyRenderTest, PoolsFadeWithTheirTimer) {
  enemies::HazardList pools{{0, 0}};
  pools[0].timer = 2.75;
  platform.canvas.flush();
  enemies::drawEnemyHazards(ctx, pools, 0);
  auto calls = platform.canvas.pending();
  std::vector<double> alphas;
  for (const auto& c : calls)
    if (c.name == "globalAlpha") alphas.push_back(c.numbers[0]);
  ASSERT_EQ(alphas.size(), 2u);
  EXPECT_DOUBLE_EQ(alphas[0], 0.22 + 0.5 * 0.22);
  EXPECT_DOUBLE_EQ(alphas[1], 0.65 * 0.5);
  EXPECT_EQ(fakes::names(calls).back(), "restore");
}

// With glow sprites the body, its outline and (where no mark lies over it) its face are one copy
// of one sprite per kind and size, centred on the enemy; in the frame's world with a glow layer
// the glow goes there and the copy on the frame is the figure alone.
TEST_F(EnemyRenderTest, ABodyIsOneCopyOfItsSpriteWithOutlineAndFace) {
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  auto countOn = [](const std::vector<CanvasCall>& calls, int canvas, const std::string& name) {
    return std::count_if(calls.begin(), calls.end(),
                         [&](const CanvasCall& c) { return c.canvas == canvas && c.name == name; });
  };
  auto walker = make(EnemyKind::Chaser, 13);
  auto calls = drawn(*walker);
  ASSERT_EQ(countOn(calls, 0, "drawImage"), 1);
  EXPECT_EQ(countOn(calls, 0, "rect"), 0);
  EXPECT_EQ(countOn(calls, 0, "arc"), 0);
  const CanvasCall* copy = nullptr;
  for (const auto& c : calls)
    if (c.canvas == 0 && c.name == "drawImage") copy = &c;
  EXPECT_NEAR(copy->numbers[5] + copy->numbers[7] / 2, 100, 0.5);  // on whole pixels
  EXPECT_NEAR(copy->numbers[6] + copy->numbers[8] / 2, 50, 0.5);
  // the sprite holds the square, its outline and both eyes
  const int sprite = static_cast<int>(copy->numbers[0]);
  EXPECT_EQ(countOn(calls, sprite, "rect"), 1);
  EXPECT_EQ(countOn(calls, sprite, "stroke"), 1);
  EXPECT_EQ(countOn(calls, sprite, "arc"), 2);
  // drawn again, the sprite is only copied
  const int made = platform.canvas.offscreenCount;
  calls = drawn(*walker);
  EXPECT_EQ(platform.canvas.offscreenCount, made);
  EXPECT_EQ(countOn(calls, 0, "drawImage"), 1);
  EXPECT_EQ(calls.size(), 1u);

  // a relay's marks lie clear of its face: the face goes in the body's sprite
  auto relay = make(EnemyKind::Relay, 15);
  calls = drawn(*relay);
  EXPECT_EQ(countOn(calls, 0, "arc"), 1);  // its wide ring
  // a summoner so small that its dots could reach its eyes keeps its face apart
  auto tiny = make(EnemyKind::Summoner, 6);
  calls = drawn(*tiny);
  EXPECT_EQ(countOn(calls, 0, "arc"), 3 + 2);
  // an aiming sniper's line crosses its face: the face is drawn over it, the last fill, of two arcs
  auto sniper = make(EnemyKind::Sniper, 14);
  sniper->sniper.aimTimer = 0.5;
  calls = drawn(*sniper);
  EXPECT_EQ(countOn(calls, 0, "arc"), 2);
  std::size_t lastFill = 0, lastCopy = 0, lastArc = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].canvas != 0) continue;
    if (calls[i].name == "fill") lastFill = i;
    if (calls[i].name == "drawImage") lastCopy = i;
    if (calls[i].name == "arc") lastArc = i;
  }
  EXPECT_GT(lastFill, lastCopy);
  EXPECT_GT(lastFill, lastArc);
  EXPECT_EQ(calls[lastFill - 1].name, "arc");

  auto layer = platform.canvas.createOffscreen(200, 150);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  calls = drawn(*walker);
  EXPECT_EQ(countOn(calls, 0, "drawImage"), 1);
  EXPECT_EQ(countOn(calls, 0, "shadowBlur"), 0);
  platform.canvas.flush();
  EXPECT_TRUE(sprites.paintGlowLayer());
  EXPECT_EQ(countOn(platform.canvas.pending(), layer->id(), "drawImage"), 1);
  sprites.setGlowLayer(nullptr, nullptr, 1);
  ctx.setGlowSprites(nullptr);
}

TEST_F(EnemyRenderTest, APulsingGuardianRingKeepsToAFewSprites) {
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  auto guardian = make(EnemyKind::Guardian, 23);
  // ten minutes of frames: the ring's radius sweeps its whole pulse, by a little every frame
  for (int frame = 0; frame < 36000; frame += 10) {
    platform.canvas.flush();
    guardian->draw(ctx, {0, 0, frame / 60.0});
  }
  EXPECT_LT(sprites.size(), 40u);
  ctx.setGlowSprites(nullptr);
}

// With sprites and a glow layer an enemy of any kind is copies on the frame, with no blur there,
// but for its health bar (two rectangles), the wide rings of the relay, the demolisher and the
// guardian (a stroke each, cheaper than so large a copy), the marks that turn (the elite ring,
// the relay's squares, the seeder's and the summoner's dots: strokes and fills, cheaper than a
// turned copy) and a face not in the body's sprite (one fill of two arcs, cheaper than a scaled
// copy); its body and role shapes lay one glow in the glow layer, and the guardian's ring its
// own glow, drawn there as a stroke.
TEST_F(EnemyRenderTest, WithSpritesEveryKindIsCopiesAndOneGlow) {
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  auto layer = platform.canvas.createOffscreen(200, 150);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  struct Case {
    EnemyKind kind;
    double radius;
    bool elite;
    int arcs;   // wide rings and dots
    int fills;  // the dots or squares, in one fill
    bool face;  // drawn apart: the body turns, or marks lie over it
  };
  const Case cases[] = {{EnemyKind::Chaser, 13, false, 0, 0, false},    {EnemyKind::Chaser, 10, false, 0, 0, true},
                        {EnemyKind::Spitter, 12, false, 0, 0, true},    {EnemyKind::Spitter, 16, true, 0, 0, true},
                        {EnemyKind::Bomber, 11, false, 0, 0, false},    {EnemyKind::Relay, 15, false, 1, 1, true},
                        {EnemyKind::Seeder, 13, false, 4, 1, true},     {EnemyKind::Sniper, 14, false, 0, 0, true},
                        {EnemyKind::Demolisher, 22, false, 1, 0, true}, {EnemyKind::Summoner, 21, true, 3, 1, true},
                        {EnemyKind::Guardian, 23, true, 1, 0, true},    {EnemyKind::Chaser, 26, true, 0, 0, false}};
  const std::set<std::string> paths{"rect", "clip"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " radius " << c.radius);
    auto e = make(c.kind, c.radius);
    e->isElite = c.elite;
    e->spin = 0.7;
    e->moveAngle = 2.1;
    e->hp = e->maxHp * 0.5;
    const enemies::DrawAudio audio{0, 0.3, 1.5};
    drawn(*e, audio);  // the sprites are painted
    platform.canvas.flush();
    sprites.paintGlowLayer();
    const auto calls = drawn(*e, audio);
    int rects = 0, arcs = 0, fills = 0, layerStrokes = 0;
    for (const auto& k : calls) {
      if (k.canvas == layer->id() && k.name == "stroke") ++layerStrokes;
      if (k.canvas != 0) continue;
      EXPECT_FALSE(k.name == "shadowBlur" && k.numbers[0] > 0);
      EXPECT_EQ(paths.count(k.name), 0u) << k.name;
      if (k.name == "fillRect") ++rects;
      if (k.name == "arc") ++arcs;
      if (k.name == "fill") ++fills;
    }
    EXPECT_EQ(rects, 2);  // the health bar
    // a face drawn apart: its two eyes in one fill
    EXPECT_EQ(arcs, c.arcs + (c.face ? 2 : 0));
    EXPECT_EQ(fills, c.fills + (c.face ? 1 : 0));
    EXPECT_EQ(layerStrokes, c.kind == EnemyKind::Guardian ? 1 : 0);
    platform.canvas.flush();
    ASSERT_TRUE(sprites.paintGlowLayer());
    const auto laid = platform.canvas.pending();
    EXPECT_EQ(std::count_if(laid.begin(), laid.end(),
                            [&](const CanvasCall& k) { return k.canvas == layer->id() && k.name == "drawImage"; }),
              1);
  }
  sprites.setGlowLayer(nullptr, nullptr, 1);
  ctx.setGlowSprites(nullptr);
}

// The one glow of a body and its role shapes is laid turned with the shapes, its body painted
// in it at the body's own angle from them: the body's glow turns with the body.
TEST_F(EnemyRenderTest, TheJointGlowTurnsItsBodyWithTheBody) {
  struct Case {
    EnemyKind kind;
    double spin, heading;
    double shapesTurn, bodyTurn;
    int sides;
  };
  const Case cases[] = {{EnemyKind::Spitter, 0.7, 2.1, 2.1, 0.35, 5},
                        {EnemyKind::Spitter, -3.3, 0.2, 0.2, -1.65, 5},
                        {EnemyKind::Bomber, 1.9, 0, 1.9 * 0.25, core::PI / 4, 4},
                        {EnemyKind::Seeder, 2.5, 1, 0, 1.5, 4},
                        {EnemyKind::Sniper, 0.4, -2.6, -2.6, -2.6, 3}};
  auto angleOf = [](const std::vector<double>& m) { return std::atan2(m[1], m[0]); };
  // how far apart two angles are on a turn of the given period
  auto apart = [](double a, double b, double period) {
    const double d = std::fmod(a - b, period);
    return std::min(std::abs(d), period - std::abs(d));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " spin " << c.spin);
    platform::GlowSprites sprites(platform.canvas);
    ctx.setGlowSprites(&sprites);
    auto layer = platform.canvas.createOffscreen(200, 150);
    sprites.setGlowLayer(layer.get(), &ctx, 0.25);
    auto e = make(c.kind, 12);
    e->spin = c.spin;
    e->moveAngle = c.heading;
    const auto painted = drawn(*e);
    platform.canvas.flush();
    ASSERT_TRUE(sprites.paintGlowLayer());
    const auto laid = platform.canvas.pending();
    std::vector<double> turn;
    int sprite = -1;
    for (const auto& k : laid) {
      if (k.canvas != layer->id()) continue;
      if (k.name == "setTransform") turn = k.numbers;
      if (k.name == "drawImage") sprite = static_cast<int>(k.numbers[0]);
    }
    ASSERT_GE(sprite, 0);
    const double stamped = turn.empty() ? 0 : angleOf(turn);
    EXPECT_LT(apart(stamped, c.shapesTurn, core::TAU), 1e-9);
    // the body's path is the sprite's last; its first vertex gives its angle in the sprite
    std::size_t open = painted.size();
    for (std::size_t i = 0; i < painted.size(); ++i)
      if (painted[i].canvas == sprite && painted[i].name == "beginPath") open = i;
    ASSERT_LT(open + 1, painted.size());
    ASSERT_EQ(painted[open + 1].name, "moveTo");
    const double inSprite = std::atan2(painted[open + 1].numbers[1], painted[open + 1].numbers[0]);
    const double period = core::TAU / c.sides;
    EXPECT_LE(apart(stamped + inSprite, c.bodyTurn, period), period / 32 + 1e-9);
    sprites.setGlowLayer(nullptr, nullptr, 1);
    ctx.setGlowSprites(nullptr);
  }
}

// A turning body at its rest size is painted at its angle on a step of a 32nd of its turn of
// symmetry, face and all, and copied unturned, its glow too; swollen by the music it is copied
// turned, its face drawn apart. A whole turn makes no more than a sprite a step.
TEST_F(EnemyRenderTest, ATurningBodyAtRestIsOneUnturnedCopyWithItsFace) {
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  auto layer = platform.canvas.createOffscreen(200, 150);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  auto sprinter = make(EnemyKind::Chaser, 10);
  const double period = core::TAU / 3;
  for (double heading : {0.0, 0.3, 2.1, -1.7}) {
    SCOPED_TRACE(heading);
    sprinter->moveAngle = heading;
    const auto calls = drawn(*sprinter);
    std::vector<std::string> onFrame;
    for (const auto& k : calls)
      if (k.canvas == 0) onFrame.push_back(k.name);
    ASSERT_EQ(onFrame, std::vector<std::string>{"drawImage"});
    const int sprite = static_cast<int>(
        std::find_if(calls.begin(), calls.end(), [](const CanvasCall& k) { return k.canvas == 0; })->numbers[0]);
    // painted now or on an earlier heading of the same step: its first vertex gives its angle
    const auto first = std::find_if(calls.begin(), calls.end(),
                                    [&](const CanvasCall& k) { return k.canvas == sprite && k.name == "moveTo"; });
    if (first != calls.end()) {
      double d = std::fmod(std::atan2(first->numbers[1], first->numbers[0]) - heading, period);
      d = std::min(std::abs(d), period - std::abs(d));
      EXPECT_LE(d, period / 64 + 1e-9);
    }
    platform.canvas.flush();
    ASSERT_TRUE(sprites.paintGlowLayer());
    for (const auto& k : platform.canvas.pending())
      if (k.name == "setTransform") EXPECT_EQ(k.numbers[1], 0);  // none turned
  }
  // swollen by the music, and held so from the frame before: as at rest
  const auto held = drawn(*sprinter, {0, 0.5, 0, true});
  EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const CanvasCall& k) { return k.canvas == 0; }), 1);
  platform.canvas.flush();
  sprites.paintGlowLayer();
  // the music's swell as it changes: turned, the face apart
  const auto swollen = drawn(*sprinter, {0, 0.5});
  EXPECT_EQ(std::count_if(swollen.begin(), swollen.end(),
                          [](const CanvasCall& k) { return k.canvas == 0 && k.name == "transform"; }),
            1);
  EXPECT_EQ(std::count_if(swollen.begin(), swollen.end(),
                          [](const CanvasCall& k) { return k.canvas == 0 && k.name == "arc"; }),
            2);
  platform.canvas.flush();
  sprites.paintGlowLayer();
  sprites.clear();
  for (int i = 0; i < 400; ++i) {
    sprinter->moveAngle = i * 0.037;
    drawn(*sprinter);
    platform.canvas.flush();
    sprites.paintGlowLayer();
  }
  EXPECT_LE(sprites.size(), 2u * 32);  // the figure and its glow, a step each
  sprites.setGlowLayer(nullptr, nullptr, 1);
  ctx.setGlowSprites(nullptr);
}

// While the music's swell holds from the frame before, an unturned body is copied at its
// sprite's own size onto whole pixels, a quarter pixel at most from its drawn radius; a swell
// that changes scales the copy to the drawn radius.
TEST_F(EnemyRenderTest, ABodyWhoseSizeHoldsIsCopiedAtItsSpritesSizeOnWholePixels) {
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  struct Case {
    const char* what;
    EnemyKind kind;
    double radius, impact;
    bool steady, hit;
    double drawn;  // the drawn radius
  };
  const Case cases[] = {
      {"a walker on a held swell", EnemyKind::Chaser, 13, 0.5, true, false, 15.6},
      {"a walker just hit, in silence", EnemyKind::Chaser, 13, 0, false, true, 14.56},
      {"a summoner on a held swell", EnemyKind::Summoner, 12, 0.35, true, false, 13.68},
      {"a walker on a changing swell", EnemyKind::Chaser, 13, 0.5, false, false, 15.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = make(c.kind, c.radius, 100.3, 50.6);
    if (c.hit) e->hitFlash = 0.05;
    const auto calls = drawn(*e, {0, c.impact, 0, c.steady});
    std::vector<CanvasCall> copies;
    for (const auto& k : calls)
      if (k.canvas == 0 && k.name == "drawImage") copies.push_back(k);
    ASSERT_EQ(copies.size(), 1u);
    const auto& n = copies[0].numbers;  // canvas, source box, then where it lands
    const double rq = std::round(c.drawn * 2) / 2;
    if (c.steady || c.impact == 0) {
      EXPECT_DOUBLE_EQ(n[7], n[3]);
      EXPECT_DOUBLE_EQ(n[5], std::round(n[5]));
      EXPECT_DOUBLE_EQ(n[6], std::round(n[6]));
    } else {
      EXPECT_NEAR(n[7], n[3] * c.drawn / rq, 1e-9);
    }
  }
  ctx.setGlowSprites(nullptr);
}

// An enemy shot is one copy of a sprite that holds its glowing disc and its highlight.
TEST_F(EnemyRenderTest, AnEnemyShotIsOneCopyWithItsHighlight) {
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  enemies::EnemyProjectileOptions o;
  o.x = 40;
  o.y = 30;
  o.radius = 6;
  o.color = "#8aff2e";
  enemies::EnemyProjectile shot(o);
  platform.canvas.flush();
  shot.draw(ctx);
  const auto painted = platform.canvas.pending();
  platform.canvas.flush();
  shot.draw(ctx);
  const auto calls = platform.canvas.pending();
  ASSERT_EQ(fakes::names(calls), std::vector<std::string>{"drawImage"});
  const int sprite = static_cast<int>(calls[0].numbers[0]);
  std::vector<CanvasCall> arcs;
  std::string fill;
  for (const auto& k : painted) {
    if (k.canvas != sprite) continue;
    if (k.name == "fillStyle") fill = k.text;
    if (k.name == "arc") arcs.push_back(k);
  }
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(fill, "rgba(255,255,255,0.5)");  // the last fill: the highlight's
  EXPECT_EQ(arcs[1].numbers[0], -2);
  EXPECT_EQ(arcs[1].numbers[1], -2);
  EXPECT_NEAR(arcs[1].numbers[2], arcs[0].numbers[2] * 0.35, 1e-12);
  ctx.setGlowSprites(nullptr);
}

}  // namespace
