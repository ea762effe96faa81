// Every stamped figure, drawn on a canvas with a sprite cache, on the layered frame and on a
// canvas without sprites, paints the same figure: the same colours filled and stroked, the same
// glow colours. The figures drawn take every sprite family; distinct keys never share a sprite.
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

#include "arena/Arena.hpp"
#include "arena/Camera.hpp"
#include "arena/FloorTheme.hpp"
#include "arena/Ground.hpp"
#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "effects/Effects.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyKinds.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "input/Input.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Pickups.hpp"
#include "player/PlayerController.hpp"
#include "progression/XPSystem.hpp"
#include "support/FakePlatform.hpp"
#include "support/GlowSpritesProbe.hpp"
#include "support/GroundProbe.hpp"
#include "weapons/Projectile.hpp"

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

  // The families of the sprites made by the drawings so far.
  std::set<platform::SpriteFamily> families;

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
    for (platform::SpriteFamily f : platform::GlowSpritesProbe::families(sprites)) families.insert(f);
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
  {
    auto fx = std::make_shared<effects::Effects>(platform.random, beat);
    fx->spawnDamageText(200, 100, 12, core::DamageSource::Generic, false, false);
    cases.push_back({"damage number", [fx](platform::Canvas2D& c) { fx->draw(c); }});
    auto shot = std::make_shared<weapons::Projectile>(
        weapons::ProjectileOptions{.x = 200, .y = 100, .speed = 300, .lifetime = 1}, beat);
    cases.push_back({"player shot", [shot](platform::Canvas2D& c) { shot->draw(c); }});
  }
  // The pickups: crystals small and big, and a medkit.
  auto crystals = std::make_shared<progression::CrystalList>(
      progression::CrystalList{progression::XPCrystal(200, 100, 1, 0), progression::XPCrystal(260, 100, 10, 0)});
  auto xp = std::make_shared<progression::XPSystem>(platform.random, nullptr);
  xp->setFloorCrystals(crystals.get());
  cases.push_back({"crystals", [xp](platform::Canvas2D& c) { xp->draw(c); }});
  input::Input input{platform::current(), 0};
  player::PlayerController hero{input};
  auto medkits = std::make_shared<player::MedkitList>(player::MedkitList{player::Medkit{.x = 200, .y = 100}});
  auto pickups = std::make_shared<player::Pickups>(hero);
  pickups->setFloorMedkits(medkits.get());
  cases.push_back({"medkit", [pickups](platform::Canvas2D& c) { pickups->draw(c); }});
  // The player: a class with a rig, one with a shield, each with a trail behind it.
  for (const char* cls : {"gunner", "tank"}) {
    auto p = std::make_shared<player::PlayerController>(input);
    p->setClass(cls);
    p->x = 300;
    p->y = 200;
    p->facing = {0.6, 0.8};
    p->trail = {
        {240, 200, false, false, 0.2, 1.1}, {250, 201, false, false, 0.1, 1.1}, {270, 204, false, false, 0, 1.6}};
    cases.push_back({std::string("player ") + cls, [p](platform::Canvas2D& c) { p->draw(c, 0.3, 0.4); }});
  }
  // The ground of each sector's structure, and an objective's arrow at the screen's edge.
  auto camera = std::make_shared<arena::Camera>(platform.random);
  camera->resize(800, 600);
  auto ground = std::make_shared<arena::Ground>();
  for (int floor : {1, 6, 11, 16}) {
    auto theme = std::make_shared<arena::FloorTheme>(arena::themeForFloor(floor));
    const core::Vec2 corner = arena::arenaPoints(floor)[0];  // the view on a corner: its beacon and two walls
    cases.push_back(
        {"ground of floor " + std::to_string(floor), [camera, ground, theme, floor, corner](platform::Canvas2D& c) {
           camera->x = corner.x;
           camera->y = corner.y;
           const arena::GroundInput in{*camera, *theme, floor, camera->x, camera->y, 0.5};
           c.save();
           camera->applyTransform(c);
           arena::groundprobe::drawGround(*ground, c, in);
           c.restore();
         }});
  }
  auto view = std::make_shared<arena::Camera>(platform.random);
  view->resize(800, 600);
  cases.push_back({"objective arrow", [view](platform::Canvas2D& c) {
                     objectives::drawOffscreenIndicator(c, {1200, 300}, *view, 0, "#7ee0ff", "?");
                   }});

  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Painted bare = drawnAs(Way::Bare, k.draw);
    EXPECT_FALSE(bare.paints.empty());
    EXPECT_EQ(drawnAs(Way::Cached, k.draw), bare);
    EXPECT_EQ(drawnAs(Way::Layered, k.draw), bare);
  }
  // Every family, the first after None to the last of the enum.
  for (auto f = static_cast<int>(platform::SpriteFamily::EnemyBody);
       f <= static_cast<int>(platform::SpriteFamily::ObjectiveArrowLabel); ++f)
    EXPECT_TRUE(families.contains(static_cast<platform::SpriteFamily>(f))) << "family " << f;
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
