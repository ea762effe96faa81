// Every stamped figure, drawn on a canvas with a sprite cache, on the layered frame and on a
// canvas without sprites, paints the same figure: the same colours filled and stroked, the same
// glow colours. Distinct keys never share a sprite.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "effects/Effects.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyKinds.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakePlatform.hpp"

namespace {

using fakes::CanvasCall;

// What a drawing painted, over every canvas it touched: each fill and stroke with its style,
// and each glow colour that a blur was painted with.
struct Painted {
  std::set<std::pair<std::string, std::string>> paints;
  std::set<std::string> glows;
  bool operator==(const Painted&) const = default;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Painted& p, std::ostream* os) {
  for (const auto& [op, style] : p.paints) *os << op << " " << style << "; ";
  *os << "glows:";
  for (const auto& g : p.glows) *os << " " << g;
}

// A colour without its alpha: a figure copied at an alpha paints its colours at full strength.
std::string opaque(const std::string& css) {
  std::string c;
  for (char ch : css)
    if (ch != ' ') c += ch;
  if (c.rfind("rgba(", 0) != 0) return c;
  const std::size_t last = c.rfind(',');
  return "rgb(" + c.substr(5, last - 5) + ")";
}

Painted paintedBy(const std::vector<CanvasCall>& calls) {
  struct State {
    std::string fill, stroke, shadow;
    double blur = 0;
  };
  std::map<int, std::vector<State>> stacks;
  Painted out;
  for (const CanvasCall& c : calls) {
    auto& stack = stacks[c.canvas];
    if (stack.empty()) stack.emplace_back();
    State& s = stack.back();
    const std::string& n = c.name;
    if (n == "save") stack.push_back(s);
    else if (n == "restore" && stack.size() > 1) stack.pop_back();
    else if (n == "fillStyle") s.fill = c.text;
    else if (n == "strokeStyle") s.stroke = c.text;
    else if (n == "shadowColor") s.shadow = c.text;
    else if (n == "shadowBlur") s.blur = c.numbers.empty() ? 0 : c.numbers[0];
    const bool fills = n == "fill" || n == "fillRect" || n == "fillText";
    const bool strokes = n == "stroke" || n == "strokeRect" || n == "strokeText";
    if (fills) out.paints.insert({"fill", opaque(s.fill)});
    if (strokes) out.paints.insert({"stroke", opaque(s.stroke)});
    if ((fills || strokes) && s.blur > 0) out.glows.insert(opaque(s.shadow));
  }
  return out;
}

enum class Way { Bare, Cached, Layered };

class GlowFigureTableTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};

  GlowFigureTableTest() {
    core::setRunRandom([] { return 0.25; });
  }

  // What `draw` paints on the main canvas, drawn the given way, the glow layer painted after.
  Painted drawnAs(Way way, const std::function<void(platform::Canvas2D&)>& draw) {
    fakes::FakeCanvasBackend backend;
    platform::Canvas2D& ctx = backend.mainCanvas();
    platform::GlowSprites sprites(backend);
    auto layer = backend.createOffscreen(200, 150);
    std::optional<platform::CanvasModes> culls, layerCulls, modes;
    if (way != Way::Bare) modes.emplace(ctx, platform::CanvasModeSet{.sprites = &sprites});
    if (way == Way::Layered) {
      sprites.setGlowLayer(layer.get(), &ctx, 0.25);
      culls.emplace(ctx, platform::CanvasModeSet{.culling = true});
      layerCulls.emplace(*layer, platform::CanvasModeSet{.culling = true});
    }
    draw(ctx);
    sprites.paintGlowLayer();
    return paintedBy(backend.pending());
  }

  std::shared_ptr<enemies::Enemy> enemy(enemies::EnemyKind kind) {
    enemies::EnemyOptions o;
    o.kind = kind;
    o.radius = 14;
    o.x = 300;
    o.y = 200;
    return std::make_shared<enemies::Enemy>(o);
  }
};

TEST_F(GlowFigureTableTest, EachFigurePaintsTheSameOnEveryCanvas) {
  using enemies::EnemyKind;
  struct Case {
    std::string name;
    std::function<void(platform::Canvas2D&)> draw;
  };
  std::vector<Case> cases;
  for (EnemyKind kind :
       {EnemyKind::Chaser, EnemyKind::Spitter, EnemyKind::Bomber, EnemyKind::Relay, EnemyKind::Guardian,
        EnemyKind::Summoner, EnemyKind::Seeder, EnemyKind::Sniper, EnemyKind::Demolisher}) {
    auto e = enemy(kind);
    cases.push_back({"enemy " + std::to_string(static_cast<int>(kind)), [e](platform::Canvas2D& c) { e->draw(c); }});
  }
  {
    auto shielded = enemy(EnemyKind::Chaser);
    shielded->guardianShielded = true;
    shielded->hp = shielded->maxHp / 2;
    cases.push_back({"shielded, hurt", [shielded](platform::Canvas2D& c) { shielded->draw(c); }});
    auto flashed = enemy(EnemyKind::Spitter);
    flashed->hitFlash = 0.1;
    cases.push_back({"hit flash", [flashed](platform::Canvas2D& c) { flashed->draw(c, {.impact = 0.5}); }});
    auto aiming = enemy(EnemyKind::Sniper);
    aiming->sniper.aimTimer = 0.4;
    cases.push_back({"sniper aiming", [aiming](platform::Canvas2D& c) { aiming->draw(c); }});
  }
  {
    enemies::EnemyProjectileOptions o;
    o.x = 200;
    o.y = 100;
    auto shot = std::make_shared<enemies::EnemyProjectile>(o);
    cases.push_back({"enemy shot", [shot](platform::Canvas2D& c) { shot->draw(c); }});
  }
  {
    auto fx = std::make_shared<effects::Effects>(platform.random, beat);
    fx->spawnImpact(200, 100, core::DamageSource::Generic, false, false);
    fx->spawnImpact(260, 100, core::DamageSource::Generic, true, false);
    fx->spawnBurst(300, 120, 6, "#ff2e6e", 40);
    cases.push_back({"impacts and particles", [fx](platform::Canvas2D& c) { fx->draw(c); }});
    auto hurt = std::make_shared<effects::Effects>(platform.random, beat);
    hurt->damageVignette = 0.2;
    cases.push_back({"hurt frame", [hurt](platform::Canvas2D& c) { hurt->drawScreen(c, 800, 600); }});
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Painted bare = drawnAs(Way::Bare, k.draw);
    EXPECT_FALSE(bare.paints.empty());
    EXPECT_EQ(drawnAs(Way::Cached, k.draw), bare);
    EXPECT_EQ(drawnAs(Way::Layered, k.draw), bare);
  }
}

// Keys that differ in one field make sprites of their own: among them a body of scale 1.3 on
// two steps of its turn, and a figure against its glow.
TEST_F(GlowFigureTableTest, DistinctKeysGiveDistinctSprites) {
  const enemies::BodyShape wide{5, 1.3, enemies::Facing::Spin, 1};
  const enemies::BodyShape narrow{5, 1.0, enemies::Facing::Spin, 1};
  auto body = [](platform::SpriteKey k) {
    k.size = 10;
    k.blur = 13;
    k.colorA = "#ff2e6e";
    return k;
  };
  const std::vector<platform::SpriteKey> keys = {
      body(enemies::bodyOutlineKey(wide, false, 0, true)),
      body(enemies::bodyOutlineKey(wide, false, 1, true)),
      body(enemies::bodyOutlineKey(wide, false, 31, true)),
      body(enemies::bodyOutlineKey(narrow, false, 1, true)),
      body(enemies::bodyOutlineKey(wide, true, 0, false)),
      body(enemies::bodyOutlineKey(wide, false, 0, false)),
      {.family = platform::SpriteFamily::EnemyRing, .width = 2, .size = 10, .blur = 13, .colorA = "#ff2e6e"},
      {.family = platform::SpriteFamily::EnemyRing, .width = 3, .size = 10, .blur = 13, .colorA = "#ff2e6e"},
      {.family = platform::SpriteFamily::Impact, .kind = 1, .size = 10, .blur = 13, .colorA = "#ff2e6e"},
      {.family = platform::SpriteFamily::Impact, .step = 1, .size = 10, .blur = 13, .colorA = "#ff2e6e"},
      {.family = platform::SpriteFamily::Particle, .size = 10, .blur = 13, .colorA = "#ff2e6e"},
      {.family = platform::SpriteFamily::Particle, .size = 10, .blur = 13, .colorA = "#ff2e6e", .colorB = "#fff"},
  };
  fakes::FakeCanvasBackend backend;
  platform::Canvas2D& ctx = backend.mainCanvas();
  platform::GlowSprites sprites(backend);
  const platform::CanvasModes modes(ctx, {.sprites = &sprites});
  auto paint = [](platform::Canvas2D& c) { c.fillRect(-5, -5, 10, 10); };
  for (const platform::SpriteKey& key : keys) platform::glowFigure(ctx, {key, 10, 10, 100, 100}, paint, paint);
  EXPECT_EQ(sprites.size(), keys.size());
  // the same keys again find their sprites
  for (const platform::SpriteKey& key : keys) platform::glowFigure(ctx, {key, 10, 10, 100, 100}, paint, paint);
  EXPECT_EQ(sprites.size(), keys.size());
}

}  // namespace
