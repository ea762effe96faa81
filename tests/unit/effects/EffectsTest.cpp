#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "effects/Effects.hpp"
#include "effects/FeedbackProfile.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"

namespace {

using core::events;
using effects::DeathSubject;
using effects::Effects;

class EffectsTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
  bool onBeat = false;
  std::unique_ptr<Effects> fx;

  EffectsTest() {
    effects::EffectsHooks hooks;
    hooks.isOnBeat = [this] { return onBeat; };
    fx = std::make_unique<Effects>(platform.random, beat, hooks);
  }

  void fillParticles(std::size_t n) { fx->particles.assign(n, effects::Particle{0, 0, 0, 0, 10, 2, "#fff"}); }
  std::vector<fakes::CanvasCall> drawn() {
    platform.canvas.flush();
    fx->draw(platform.canvas.mainCanvas());
    return platform.canvas.pending();
  }
  static std::vector<std::string> texts(const std::vector<fakes::CanvasCall>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.name == "fillText") out.push_back(c.text);
    return out;
  }
};

TEST_F(EffectsTest, ABurstIsRefusedWholeAboveTheParticleCap) {
  fillParticles(241);
  fx->spawnBurst(0, 0, 20, "#f00", 100);
  fx->spawnDashFlash(0, 0, 1, 0);
  fx->spawnDeathBurst(DeathSubject{5, 5, 30, "#f00", false, true});
  EXPECT_EQ(fx->particles.size(), 241u);
  EXPECT_TRUE(fx->deathMarks.empty());  // a refused boss death also drops its mark

  fillParticles(240);
  fx->spawnDeathBurst(DeathSubject{5, 5, 30, "#f00", false, true});
  EXPECT_EQ(fx->particles.size(), 240u + 34u);  // added in full, past the cap
  ASSERT_EQ(fx->deathMarks.size(), 1u);
  EXPECT_EQ(fx->deathMarks[0].kind, effects::DeathMarkKind::Boss);
  EXPECT_EQ(fx->deathMarks[0].sides, 8);
  EXPECT_EQ(fx->deathMarks[0].radius, 70);
  EXPECT_EQ(fx->deathMarks[0].color, "#fff4a3");
  EXPECT_EQ(fx->particles.back().color, "#fff4a3");
}

TEST_F(EffectsTest, BurstsScatterFromThePlatformSourceOnly) {
  int runDraws = 0;
  core::setRunRandom([&] {
    ++runDraws;
    return 0.5;
  });
  platform.random.values = {0.0};
  fx->spawnBurst(10, 20, 4, "#abc", 100);
  EXPECT_EQ(runDraws, 0);
  EXPECT_EQ(platform.random.draws, 16u);  // four draws per particle
  ASSERT_EQ(fx->particles.size(), 4u);
  // With every draw 0: the ring's own angles, 40 % of the speed, the shortest life.
  EXPECT_NEAR(fx->particles[1].vx, 0, 1e-9);
  EXPECT_NEAR(fx->particles[1].vy, 40, 1e-9);
  EXPECT_EQ(fx->particles[1].life, 0.35);
  EXPECT_EQ(fx->particles[1].size, 2.5);

  fx->update(0.1);
  EXPECT_NEAR(fx->particles[1].y, 24, 1e-9);
  EXPECT_NEAR(fx->particles[1].vy, 40 * 0.6, 1e-9);
  fx->update(0.3);
  EXPECT_TRUE(fx->particles.empty());
  core::setRunRandom();
}

TEST_F(EffectsTest, DeathBurstsBySize) {
  fx->spawnDeathBurst(DeathSubject{0, 0, 13, "#ff2e6e", false, false});
  EXPECT_EQ(fx->particles.size(), 8u);
  EXPECT_EQ(fx->particles[0].color, "#ff2e6e");
  EXPECT_TRUE(fx->deathMarks.empty());
  fx->spawnDeathBurst(DeathSubject{0, 0, 20, "#ff2e6e", true, false});
  EXPECT_EQ(fx->particles.size(), 28u);
  ASSERT_EQ(fx->deathMarks.size(), 1u);
  EXPECT_EQ(fx->deathMarks[0].kind, effects::DeathMarkKind::Elite);
  EXPECT_EQ(fx->deathMarks[0].sides, 6);
  EXPECT_EQ(fx->deathMarks[0].radius, 38);
  EXPECT_EQ(fx->deathMarks[0].color, "#ffe56b");
}

TEST_F(EffectsTest, RapidHitsOfOneSourceMergeIntoOneNumber) {
  fx->spawnDamageText(100, 100, 12.4, core::DamageSource::Pistol);
  fx->update(0.1);
  fx->spawnDamageText(100, 100, 9.6, core::DamageSource::Pistol);
  ASSERT_EQ(fx->texts.size(), 1u);
  EXPECT_EQ(fx->texts[0].value, 22);
  EXPECT_EQ(fx->texts[0].hits, 2);
  fx->spawnDamageText(100, 100, 5, core::DamageSource::Tesla);  // another source never merges
  EXPECT_EQ(fx->texts.size(), 2u);
  fx->update(0.03);  // 0.13 s after the first: too old to merge
  fx->spawnDamageText(100, 100, 5, core::DamageSource::Pistol);
  EXPECT_EQ(fx->texts.size(), 3u);

  const auto labels = texts(drawn());
  EXPECT_EQ(labels, (std::vector<std::string>{"22", "\u00d72", "5", "5"}));

  // Too far away does not merge either.
  fx->texts.clear();
  fx->spawnDamageText(0, 0, 3, core::DamageSource::Melee);
  fx->spawnDamageText(40, 0, 3, core::DamageSource::Melee);
  EXPECT_EQ(fx->texts.size(), 2u);
  // Below half a point shows 0; a half rounds up.
  fx->spawnDamageText(900, 0, 0.4, core::DamageSource::Fire);
  fx->spawnDamageText(-900, 0, 2.5, core::DamageSource::Fire);
  EXPECT_EQ(fx->texts[2].value, 0);
  EXPECT_EQ(fx->texts[3].value, 3);
  EXPECT_EQ(fx->texts[3].color, "#ff8b38");
}

TEST_F(EffectsTest, AnOnBeatHitMergedInMarksTheNumberWithoutABurstOrLongerLife) {
  fx->spawnDamageText(0, 0, 10, core::DamageSource::Pistol);
  EXPECT_TRUE(fx->particles.empty());
  onBeat = true;
  fx->spawnDamageText(0, 0, 10, core::DamageSource::Pistol);
  ASSERT_EQ(fx->texts.size(), 1u);
  EXPECT_TRUE(fx->texts[0].onBeat);
  EXPECT_EQ(fx->texts[0].maxLife, 0.55);
  EXPECT_TRUE(fx->particles.empty());
  const auto labels = texts(drawn());
  EXPECT_EQ(labels, (std::vector<std::string>{"20", "SYNC"}));

  // A fresh on-beat number lives longer and bursts.
  fx->spawnDamageText(500, 0, 10, core::DamageSource::Pistol);
  EXPECT_EQ(fx->texts.back().maxLife, 0.7);
  EXPECT_EQ(fx->particles.size(), 7u);
  EXPECT_EQ(fx->particles[0].color, "#ffd866");
}

TEST_F(EffectsTest, WithoutABeatHookTheBeatClockJudgesTheHit) {
  Effects plain{platform.random, beat};
  platform.clock.nowMs = 0;  // no music: 128 beats per minute from the page's clock
  plain.spawnDamageText(0, 0, 5, core::DamageSource::Pistol);
  platform.clock.nowMs = 234;  // 0.234 s from the nearest beat
  plain.spawnDamageText(500, 0, 5, core::DamageSource::Pistol);
  ASSERT_EQ(plain.texts.size(), 2u);
  EXPECT_TRUE(plain.texts[0].onBeat);
  EXPECT_FALSE(plain.texts[1].onBeat);
}

TEST_F(EffectsTest, CapsDropTheOldest) {
  for (int i = 0; i < 7; ++i) fx->spawnRelicWave(i, 0, 100, "#fff");
  ASSERT_EQ(fx->relicWaves.size(), 6u);
  EXPECT_EQ(fx->relicWaves.front().x, 1);
  for (int i = 0; i < 49; ++i) fx->spawnImpact(i, 0, core::DamageSource::Pistol, false, false);
  ASSERT_EQ(fx->impacts.size(), 48u);
  EXPECT_EQ(fx->impacts.front().x, 1);
  for (int i = 0; i < 40; ++i) fx->spawnDamageText(i * 100, 0, 1, core::DamageSource::Pistol);
  EXPECT_EQ(fx->texts.size(), 37u);
  EXPECT_NEAR(fx->texts.front().x, 300, 7.001);  // the first three gave way
}

TEST_F(EffectsTest, TheBusDrivesTheEffectsUntilDisposed) {
  events.emit(core::ev::EnemyHit{10, 20, 7, core::DamageSource::Tesla, false, false});
  ASSERT_EQ(fx->texts.size(), 1u);
  ASSERT_EQ(fx->impacts.size(), 1u);
  EXPECT_EQ(fx->impacts[0].color, "#7ee0ff");

  events.emit(core::ev::BossSpawned{nullptr, 0, 0, "Colosse", std::nullopt});
  ASSERT_EQ(fx->particles.size(), 28u);
  EXPECT_EQ(fx->particles[0].color, "#ff5a4c");
  events.emit(core::ev::FloorCleared{3, 0, 0, std::string("hsl(1, 100%, 68%)"), false});
  EXPECT_EQ(fx->particles.back().color, "hsl(1, 100%, 68%)");

  events.emit(core::ev::DemolisherExploded{0, 0, 145});
  ASSERT_EQ(fx->relicWaves.size(), 1u);
  EXPECT_EQ(fx->relicWaves[0].radius, 145);
  EXPECT_EQ(fx->relicWaves[0].color, "#ffb02e");

  // The hurt frame is set, never added.
  events.emit(core::ev::PlayerDamaged{50, 100});
  fx->update(0.2);
  events.emit(core::ev::PlayerDamaged{40, 100});
  EXPECT_EQ(fx->damageVignette, 0.24);

  fx->dispose();
  const std::size_t particles = fx->particles.size();
  const std::size_t numbers = fx->texts.size();
  events.emit(core::ev::BossSplit{0, 0});
  events.emit(core::ev::EnemyHit{10, 20, 7, core::DamageSource::Tesla, false, false});
  EXPECT_EQ(fx->particles.size(), particles);
  EXPECT_EQ(fx->texts.size(), numbers);
  EXPECT_TRUE(fx->impacts.empty());
  EXPECT_EQ(probe::listenerCount("enemy:hit"), 0u);
}

TEST_F(EffectsTest, DeathsAndBrokenCachesAreReadThroughTheHooks) {
  // Entities are opaque here; the hooks say what they look like.
  int stub = 0;
  auto enemy = std::shared_ptr<enemies::Enemy>(std::shared_ptr<void>{}, reinterpret_cast<enemies::Enemy*>(&stub));
  auto cache =
      std::shared_ptr<arena::ArenaObject>(std::shared_ptr<void>{}, reinterpret_cast<arena::ArenaObject*>(&stub));
  effects::EffectsHooks hooks;
  hooks.describeEnemy = [&](const std::shared_ptr<enemies::Enemy>& e) -> std::optional<DeathSubject> {
    if (e != enemy) return std::nullopt;
    return DeathSubject{30, 40, 20, "#00ff00", true, false};
  };
  hooks.locateObject = [&](const std::shared_ptr<arena::ArenaObject>&) { return core::Vec2{-5, 6}; };
  fx = std::make_unique<Effects>(platform.random, beat, hooks);

  events.emit(core::ev::EnemyDied{enemy});
  ASSERT_EQ(fx->deathMarks.size(), 1u);
  EXPECT_EQ(fx->deathMarks[0].x, 30);
  events.emit(core::ev::EnemyDied{nullptr});
  EXPECT_EQ(fx->particles.size(), 20u);

  events.emit(core::ev::ArenaObjectDestroyed{cache});
  EXPECT_EQ(fx->particles.size(), 40u);
  EXPECT_EQ(fx->particles.back().x, -5);
  EXPECT_EQ(fx->particles.back().color, "#7ee0ff");
}

TEST_F(EffectsTest, HurtFrameFadesOverItsTime) {
  auto& ctx = platform.canvas.mainCanvas();
  fx->drawScreen(ctx, 800, 600);
  EXPECT_TRUE(platform.canvas.pending().empty());
  fx->damageVignette = 0.12;
  fx->drawScreen(ctx, 800, 600);
  const auto calls = platform.canvas.pending();
  std::string color;
  std::vector<double> rect;
  for (const auto& c : calls) {
    if (c.name == "strokeStyle") color = c.text;
    if (c.name == "strokeRect") rect = c.numbers;
  }
  EXPECT_EQ(color, "rgba(255, 65, 105, 0.1)");
  EXPECT_EQ(rect, (std::vector<double>{4, 4, 792, 592}));
  EXPECT_EQ(calls.front().name, "save");
  EXPECT_EQ(calls.back().name, "restore");
}

// With glow sprites the page's canvas takes no blur for the hurt frame: it copies one picture
// of the frame at full strength, on whole pixels where the frame lies, at the fading alpha.
TEST_F(EffectsTest, WithGlowSpritesTheHurtFrameIsCopiedFromOnePicture) {
  auto& ctx = platform.canvas.mainCanvas();
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  int source = -1;
  for (double left : {0.24, 0.12}) {
    SCOPED_TRACE(left);
    platform.canvas.flush();
    fx->damageVignette = left;
    fx->drawScreen(ctx, 800, 600);
    const auto calls = platform.canvas.pending();
    double alpha = 1, copiedAt = -1;
    std::vector<double> copy, painted;
    bool blurOnFrame = false, blurInPicture = false;
    std::string pictureStroke;
    for (const auto& c : calls) {
      if (c.canvas == ctx.id()) {
        if (c.name == "globalAlpha") alpha = c.numbers[0];
        if (c.name == "shadowBlur" && c.numbers[0] > 0) blurOnFrame = true;
        if (c.name == "strokeRect") painted = c.numbers;
        if (c.name == "drawImage") {
          copy = c.numbers;
          copiedAt = alpha;
        }
      } else {
        if (c.name == "shadowBlur" && c.numbers[0] == 28) blurInPicture = true;
        if (c.name == "strokeRect") painted = c.numbers;
        if (c.name == "strokeStyle") pictureStroke = c.text;
      }
    }
    EXPECT_FALSE(blurOnFrame);
    ASSERT_EQ(copy.size(), 9u);
    EXPECT_DOUBLE_EQ(copiedAt, left / 0.24);
    // the picture's frame lies 44 px in from its edge: copied at -44, it lands at (4, 4)
    EXPECT_EQ((std::vector<double>{copy[5], copy[6], copy[7], copy[8]}), (std::vector<double>{-44, -44, 888, 688}));
    if (source < 0) {
      EXPECT_TRUE(blurInPicture);
      EXPECT_EQ(painted, (std::vector<double>{4 - 400, 4 - 300, 792, 592}));
      // at full strength the frame's colour is at alpha 0.2, which the copy's alpha fades
      EXPECT_EQ(pictureStroke, "rgba(255, 65, 105, 0.2)");
      source = static_cast<int>(copy[0]);
    } else {
      EXPECT_TRUE(painted.empty());  // painted once
      EXPECT_EQ(copy[0], source);
    }
  }
  ctx.setGlowSprites(nullptr);
}

// The hurt frame's picture is as large as the view: resizing the window while hurt keeps one
// picture, of the view's size now, and lets the others go.
TEST_F(EffectsTest, HurtFramePicturesStayOneAcrossResizes) {
  auto& ctx = platform.canvas.mainCanvas();
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  auto live = [&] { return platform.canvas.offscreenCount - static_cast<int>(platform.canvas.released.size()); };
  const int before = live();
  fx->damageVignette = 0.24;
  struct Size {
    double w, h;
  };
  const Size sizes[] = {{1280, 720}, {1024, 768}, {800, 600}, {620, 900}, {390, 844}, {1920, 1080}, {1280, 720}};
  for (int round = 0; round < 3; ++round) {
    for (const Size& s : sizes) {
      SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
      fx->drawScreen(ctx, s.w, s.h);
      platform.canvas.flush();  // a picture dropped in a frame goes once the frame is replayed
      EXPECT_EQ(sprites.size(), 1u);
      EXPECT_EQ(live() - before, 1);
      EXPECT_TRUE(platform.canvas.replayFaults.empty());
    }
  }
  // the other glows' sprites stay
  fx->spawnImpact(0, 0, core::DamageSource::Pistol, false, false);
  fx->draw(ctx);
  const std::size_t withImpact = sprites.size();
  EXPECT_GT(withImpact, 1u);
  fx->drawScreen(ctx, 800, 600);
  EXPECT_EQ(sprites.size(), withImpact);
  ctx.setGlowSprites(nullptr);
}

TEST_F(EffectsTest, WorldDrawingGoesImpactsMarksWavesParticlesNumbers) {
  fx->spawnImpact(0, 0, core::DamageSource::Shield, false, false);
  fx->spawnDeathBurst(DeathSubject{0, 0, 10, "#f00", true, false});
  fx->spawnRelicWave(0, 0, 150, "#ff8b38");
  fx->spawnDamageText(0, 0, 4, core::DamageSource::Fire);
  const auto calls = drawn();
  std::vector<std::string> order;
  for (const auto& c : calls) {
    std::string what;
    if (c.name == "strokeStyle" && c.text == "#a26dff") what = "impact";
    if (c.name == "font" && c.text == "800 10px system-ui") what = "mark";
    if (c.name == "setLineDash" && c.numbers == std::vector<double>{12, 7}) what = "wave";
    if (c.name == "fillRect") what = "particle";
    if (c.name == "strokeText") what = "number";
    if (!what.empty() && (order.empty() || order.back() != what)) order.push_back(what);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"impact", "mark", "wave", "particle", "number"}));
}

TEST(FeedbackProfile, OnBeatHitsAndDeathsByRank) {
  using effects::FeedbackEvent;
  auto hit = effects::getFeedbackProfile({FeedbackEvent::Hit, true});
  EXPECT_EQ(hit.color, "#ffd866");
  EXPECT_EQ(hit.burstCount, 7);
  EXPECT_EQ(hit.burstSpeed, 112);
  EXPECT_EQ(effects::getFeedbackProfile({FeedbackEvent::Hit, false}).burstCount, 0);
  EXPECT_EQ(effects::getFeedbackProfile({FeedbackEvent::Death, false, true, true}).burstCount, 34);
  EXPECT_EQ(effects::getFeedbackProfile({FeedbackEvent::Death, false, true, false}).color, "#ffe56b");
  EXPECT_EQ(effects::getFeedbackProfile({FeedbackEvent::Death}).burstCount, 8);
}

// Each source's impact strokes its own colour, and its number is drawn in the same colour; the
// axe and the blades share one slash glyph, every other source has a glyph of its own.
TEST_F(EffectsTest, EachDamageSourceDrawsItsOwnGlyphInItsColour) {
  using core::DamageSource;
  const std::map<DamageSource, std::string> colour = {
      {DamageSource::Generic, "#ffd866"}, {DamageSource::Pistol, "#ffd866"},    {DamageSource::Melee, "#eafcff"},
      {DamageSource::Blade, "#c9d6e2"},   {DamageSource::Tesla, "#7ee0ff"},     {DamageSource::Shield, "#a26dff"},
      {DamageSource::Fire, "#ff8b38"},    {DamageSource::Explosive, "#ffb52e"},
  };
  std::map<DamageSource, std::string> glyph;
  for (DamageSource source : core::DAMAGE_SOURCES) {
    SCOPED_TRACE(core::damageSourceName(source));
    fx->impacts.clear();
    fx->texts.clear();
    fx->spawnImpact(0, 0, source, false, false);
    std::string stroke, path;
    bool inPath = false;
    for (const auto& c : drawn()) {
      if (c.name == "strokeStyle" && stroke.empty()) stroke = c.text;
      if (c.name == "beginPath") inPath = true;
      else if (c.name == "stroke") inPath = false;
      else if (inPath) path += c.name + ";";
    }
    EXPECT_EQ(stroke, colour.at(source));
    EXPECT_FALSE(path.empty());
    glyph[source] = path;
    fx->impacts.clear();
    fx->spawnDamageText(0, 0, 7, source);
    ASSERT_EQ(fx->texts.size(), 1u);
    EXPECT_EQ(fx->texts[0].color, colour.at(source));
  }
  EXPECT_EQ(glyph[DamageSource::Melee], glyph[DamageSource::Blade]);
  std::set<std::string> distinct;
  for (const auto& [source, path] : glyph)
    if (source != DamageSource::Blade) distinct.insert(path);
  EXPECT_EQ(distinct.size(), glyph.size() - 1);
}

// With sprites an impact is one copy at its fading alpha, its glyph grown to its age on one of
// a few steps: over its whole life one impact paints at most a sprite a step, and the glyph
// grows as it ages.
TEST_F(EffectsTest, WithSpritesAnImpactIsOneCopyGrowingOnFewSteps) {
  auto& ctx = platform.canvas.mainCanvas();
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  fx->spawnImpact(100, 80, core::DamageSource::Tesla, true, false);
  const double life = fx->impacts[0].maxLife;
  double lastWidth = 0;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    fx->impacts[0].life = life * (1 - frame / 40.0);
    const auto calls = drawn();
    std::vector<double> copy, alpha;
    for (const auto& c : calls) {
      if (c.canvas != 0) continue;
      EXPECT_NE(c.name, "stroke");
      EXPECT_NE(c.name, "shadowBlur");
      if (c.name == "drawImage") copy = c.numbers;
      if (c.name == "globalAlpha" && alpha.empty()) alpha = c.numbers;
    }
    ASSERT_EQ(copy.size(), 9u);
    EXPECT_GE(copy[7], lastWidth);
    lastWidth = copy[7];
    EXPECT_NEAR(copy[5] + copy[7] / 2, 100, 0.5);
    if (frame > 0) {
      ASSERT_EQ(alpha.size(), 1u);
      EXPECT_NEAR(alpha[0], 1 - frame / 40.0, 1e-12);
    }
  }
  EXPECT_LE(sprites.size(), 33u);
  EXPECT_GT(sprites.size(), 8u);
  EXPECT_EQ(ctx.globalAlpha(), 1);
  ctx.setGlowSprites(nullptr);
}

// On the frame's world canvas with its glow layer, the death marks (ring and label) and the relic
// waves draw sharp there and put their shadow blurs into the glow layer, at the layer's scale;
// with glows off they keep their blur on the canvas.
TEST_F(EffectsTest, OnTheLayeredFrameMarksAndWavesGlowInTheGlowLayer) {
  auto& ctx = platform.canvas.mainCanvas();
  auto layer = platform.canvas.createOffscreen(200, 150);
  platform::GlowSprites sprites(platform.canvas);
  struct Case {
    const char* what;
    double blur;
  } cases[] = {{"mark", 22}, {"wave", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fx->deathMarks.clear();
    fx->relicWaves.clear();
    if (std::string(c.what) == "mark") fx->spawnDeathBurst(DeathSubject{100, 80, 10, "#f00", true, false});
    else fx->spawnRelicWave(100, 80, 150, "#ff8b38");
    ASSERT_EQ(fx->deathMarks.size() + fx->relicWaves.size(), 1u);
    for (bool layered : {true, false}) {
      SCOPED_TRACE(layered);
      ctx.setGlowSprites(layered ? &sprites : nullptr);
      sprites.setGlowLayer(layered ? layer.get() : nullptr, &ctx, 0.25);
      const auto calls = drawn();
      bool blurOnFrame = false, blurInLayer = false, drawnOnFrame = false, drawnInLayer = false;
      for (const auto& k : calls) {
        const bool shape = k.name == "stroke" || k.name == "fillText";
        if (k.canvas == 0) {
          blurOnFrame = blurOnFrame || (k.name == "shadowBlur" && k.numbers[0] > 0);
          drawnOnFrame = drawnOnFrame || shape;
        } else if (k.canvas == layer->id()) {
          blurInLayer = blurInLayer || (k.name == "shadowBlur" && std::abs(k.numbers[0] - c.blur * 0.25) < 1e-9);
          drawnInLayer = drawnInLayer || shape;
        }
      }
      EXPECT_TRUE(drawnOnFrame);
      EXPECT_EQ(blurOnFrame, !layered);
      EXPECT_EQ(blurInLayer, layered);
      EXPECT_EQ(drawnInLayer, layered);
      sprites.paintGlowLayer();
    }
  }
  ctx.setGlowSprites(nullptr);
  sprites.setGlowLayer(nullptr, nullptr, 1);
}

}  // namespace
