// The render pipeline: its layers in order, the glows gathered under the world, the bloom.
#include "unit/arena/RendererFixture.hpp"

namespace {

using fakes::CanvasCall;
using rendertest::Probe;
using rendertest::RendererTest;

TEST_F(RendererTest, LayersComeInTheirFixedOrder) {
  auto& l = in.layers;
  l.arenaObjects = mark("arenaObjects");
  l.bastionZones = mark("bastionZones");
  l.enemyHazards = mark("enemyHazards");
  l.objective = mark("objective");
  l.crystals = mark("crystals");
  l.medkits = mark("medkits");
  l.enemies = glowing("enemies");
  l.projectiles = mark("projectiles");
  l.enemyProjectiles = mark("enemyProjectiles");
  l.weapons = mark("weapons");
  l.player = mark("player");
  in.objectiveHud = mark("objectiveHud");
  in.player = arena::PlayerView{0, 0, 14, 0.3, 0.6};
  in.synergyRings = {{"#7ee0ff", 22, 1}};
  in.fogActive = true;
  in.impact = 0.5;
  in.joystick = arena::JoystickView{100, 500, 0.5, 0, 60};
  effects::Effects fx{platform.random, beat};
  fx.damageVignette = 0.2;
  fx.spawnRelicWave(0, 0, 100, "#ff8b38");
  in.effects = &fx;

  const auto calls = frame();
  const std::size_t glows = glowsLaid(calls);
  const std::size_t entities = worldLaid(calls);
  // Background first, in plain screen pixels.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "fillStyle");
  EXPECT_EQ(calls[0].text, theme.bg);
  EXPECT_EQ(calls[1].name, "fillRect");
  EXPECT_EQ(calls[1].numbers, (std::vector<double>{0, 0, 800, 600}));
  EXPECT_EQ(calls[2].name, "save");
  EXPECT_EQ(calls[3].name, "translate");

  std::vector<std::string> seen;
  const int bloomA = arena::RendererProbe::bloomA(renderer).id(), bloomB = arena::RendererProbe::bloomB(renderer).id();
  // The hurt frame is copied to the page's canvas from its picture, painted just before.
  int hurtPicture = -1;
  auto isHurtFrame = [&](const CanvasCall& c) {
    if (c.name == "strokeRect" && c.numbers == std::vector<double>{4 - 400, 4 - 300, 792, 592}) hurtPicture = c.canvas;
    return c.canvas == 0 && c.name == "drawImage" && c.numbers[0] == hurtPicture;
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const CanvasCall& c = calls[i];
    // the bloom's buffers take the screen layers again, drawn for the bloom alone
    if (c.canvas == bloomA || c.canvas == bloomB) continue;
    if (i == glows) seen.push_back("glows");
    else if (i == entities) seen.push_back("entities");
    else if (c.name == "fillText" && c.text.rfind("layer:", 0) == 0) seen.push_back(c.text.substr(6));
    else if (c.name == "setLineDash" && c.numbers == std::vector<double>{7, 11}) seen.push_back("auras");
    else if (c.name == "lineCap" && c.text == "round") seen.push_back("armourRing");
    else if (c.name == "setLineDash" && c.numbers == std::vector<double>{12, 7}) seen.push_back("effects");
    else if (isHurtFrame(c)) seen.push_back("vignette");
    else if (c.name == "drawImage" && c.canvas == 0 && c.numbers[0] == bloomA) seen.push_back("bloom");
    else if (c.name == "addColorStop" && c.text == "rgba(5, 6, 10, 0.94)") seen.push_back("fog");
    else if (c.name == "addColorStop" && c.text == theme.accentGlow) seen.push_back("pulse");
    else if (c.name == "fillStyle" && c.text == "rgba(255,255,255,0.35)") seen.push_back("joystick");
    else if (c.name == "createRadialGradient" && c.numbers[6] == 450 && seen.empty()) seen.push_back("ground");
  }
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"ground",   "arenaObjects", "bastionZones", "enemyHazards", "objective",
                                      "crystals", "medkits",      "enemies",      "projectiles",  "enemyProjectiles",
                                      "weapons",  "auras",        "player",       "armourRing",   "effects",
                                      "glows",    "entities",     "vignette",     "objectiveHud", "bloom",
                                      "fog",      "pulse",        "joystick"}));

  // The world pass is closed before the screen layers: the restore matching the first save
  // comes before the hurt frame.
  int depth = 0;
  std::size_t worldEnd = calls.size();
  for (std::size_t i = 2; i < calls.size(); ++i) {
    if (calls[i].canvas != 0) continue;
    if (calls[i].name == "save") ++depth;
    if (calls[i].name == "restore" && --depth == 0) {
      worldEnd = i;
      break;
    }
  }
  std::size_t vignette = 0;
  hurtPicture = -1;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (isHurtFrame(calls[i])) vignette = i;
  EXPECT_LT(worldEnd, vignette);
  // The glows, then the entities over them, are laid on the ground once the world is closed.
  EXPECT_LT(worldEnd, glows);
  EXPECT_LT(glows, entities);
}

TEST_F(RendererTest, GlowsGatherInTheQuarterLayerUnderTheWorldsEntities) {
  EXPECT_EQ(arena::RendererProbe::glowLayer(renderer).width(), 200);
  EXPECT_EQ(arena::RendererProbe::glowLayer(renderer).height(), 150);
  EXPECT_EQ(arena::RendererProbe::worldLayer(renderer).width(), 800);
  EXPECT_EQ(arena::RendererProbe::worldLayer(renderer).height(), 600);
  in.layers.enemies = glowing("enemies");
  // apart: a glow wholly under a like one would be left out
  in.layers.enemyProjectiles = glowing("enemyProjectiles", 130);
  auto calls = frame();
  const int glowLayer = arena::RendererProbe::glowLayer(renderer).id();
  const int world = arena::RendererProbe::worldLayer(renderer).id();
  // The world layer, freshly sized, is clear: nothing is cleared on the first frame.
  EXPECT_EQ(indexOf(calls, "clearRect", "", world), calls.size());
  // Each layer is laid part by part where it was painted, at the scale of the whole layer's
  // copy: the glow layer stretched four times, the world layer pixel for pixel.
  auto partsOf = [&](const std::vector<CanvasCall>& in, int layer) {
    std::vector<std::vector<double>> parts;
    for (const auto& c : in)
      if (c.name == "drawImage" && c.canvas == 0 && c.numbers[0] == layer)
        parts.emplace_back(c.numbers.begin() + 1, c.numbers.end());
    return parts;
  };
  const auto worldParts = partsOf(calls, world);
  ASSERT_FALSE(worldParts.empty());
  // The next frame clears on the world layer what the last one laid of it, before the entities
  // draw there in the frame's transform.
  calls = frame();
  std::vector<std::vector<double>> clears;
  for (const auto& c : calls)
    if (c.name == "clearRect" && c.canvas == world) clears.push_back(c.numbers);
  const std::size_t cleared = indexOf(calls, "clearRect", "", world);
  const std::size_t enemies = indexOf(calls, "fillText", "layer:enemies");
  ASSERT_LT(enemies, calls.size());
  EXPECT_EQ(calls[enemies].canvas, world);
  EXPECT_LT(cleared, enemies);
  ASSERT_EQ(clears.size(), worldParts.size());
  for (std::size_t i = 0; i < clears.size(); ++i)
    EXPECT_EQ(clears[i], std::vector<double>(worldParts[i].begin(), worldParts[i].begin() + 4));
  // both stamps' glows went to the glow layer; their figures alone to the world layer
  int onGlowLayer = 0, onWorld = 0;
  for (const auto& c : calls) {
    if (c.name == "drawImage" && c.canvas == glowLayer) ++onGlowLayer;
    if (c.name == "drawImage" && c.canvas == world) ++onWorld;
  }
  EXPECT_EQ(onGlowLayer, 2);
  EXPECT_EQ(onWorld, 2);

  // On the frame: the glow layer stretched over the view, added and smoothed, then the world
  // layer over it pixel for pixel, each once
  const std::size_t glows = glowsLaid(calls);
  const std::size_t entities = worldLaid(calls);
  ASSERT_LT(glows, calls.size());
  ASSERT_LT(entities, calls.size());
  EXPECT_LT(glows, entities);
  for (const auto& p : partsOf(calls, glowLayer))
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p[4 + i], 4 * p[i]);
  for (const auto& p : partsOf(calls, world))
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p[4 + i], p[i]);
  // the world's parts come after all of the glows'
  std::size_t lastGlow = 0, lastEntity = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name != "drawImage" || calls[i].canvas != 0) continue;
    if (calls[i].numbers[0] == glowLayer) lastGlow = i;
    if (calls[i].numbers[0] == world) lastEntity = i;
  }
  EXPECT_LT(lastGlow, entities);
  auto stateBefore = [&](std::size_t at, const std::string& name) -> const CanvasCall* {
    for (std::size_t i = at; i-- > 0;)
      if (calls[i].canvas == 0 && calls[i].name == name) return &calls[i];
    return nullptr;
  };
  ASSERT_NE(stateBefore(glows, "globalCompositeOperation"), nullptr);
  EXPECT_EQ(stateBefore(glows, "globalCompositeOperation")->text, "lighter");
  EXPECT_EQ(stateBefore(glows, "imageSmoothingEnabled")->numbers[0], 1);
  EXPECT_EQ(stateBefore(entities, "globalCompositeOperation")->text, "source-over");
  EXPECT_EQ(stateBefore(entities, "imageSmoothingEnabled")->numbers[0], 0);
  EXPECT_EQ(calls[lastEntity + 1].name, "restore");
  // laid once on the frame, and read once more for the bloom's first copy, by the same parts
  const auto onFrame = std::count_if(calls.begin(), calls.end(), [&](const CanvasCall& c) {
    return c.name == "drawImage" && c.numbers[0] == glowLayer && c.canvas == 0;
  });
  EXPECT_GE(onFrame, 1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [&](const CanvasCall& c) {
                            return c.name == "drawImage" && c.numbers[0] == glowLayer &&
                                   c.canvas == arena::RendererProbe::bloomA(renderer).id();
                          }),
            onFrame);

  // With nothing glowing the world layer alone is laid; without glows the entities draw on the
  // frame itself and neither layer is laid.
  in.layers = {};
  in.layers.enemies = mark("enemies");
  calls = frame();
  EXPECT_EQ(glowsLaid(calls), calls.size());
  EXPECT_LT(worldLaid(calls), calls.size());
  renderer.look.glows = false;
  in.layers.enemies = glowing("enemies");
  calls = frame();
  EXPECT_EQ(glowsLaid(calls), calls.size());
  EXPECT_EQ(worldLaid(calls), calls.size());
  EXPECT_EQ(calls[indexOf(calls, "fillText", "layer:enemies")].canvas, 0);
}

// The layers are cleared and laid only where the frame drew on them: every figure and every
// glow is laid, at the view's edge and under a shake too, and an empty view lays nothing.
TEST_F(RendererTest, LayersAreClearedAndLaidWhereTheFrameDrewAndNowhereElse) {
  const int world = arena::RendererProbe::worldLayer(renderer).id();
  const int glowLayer = arena::RendererProbe::glowLayer(renderer).id();
  using Rects = std::vector<std::vector<double>>;  // x, y, w, h on the frame
  // Where each copy of `layer` lands, within the clip rectangle it is drawn through; a stretch
  // always reads the whole layer, so that its smoothing crosses every part's edge.
  auto laid = [&](const std::vector<CanvasCall>& calls, int layer) {
    Rects out;
    std::vector<double> rect, clip;
    for (const auto& c : calls) {
      if (c.canvas != 0) continue;
      if (c.name == "rect") rect = c.numbers;
      if (c.name == "clip") clip = rect;
      if (c.name == "restore") clip.clear();
      if (c.name != "drawImage" || c.numbers[0] != layer) continue;
      std::vector<double> to{c.numbers[5], c.numbers[6], c.numbers[7], c.numbers[8]};
      if (layer == glowLayer) {
        EXPECT_EQ(c.numbers[1], 0);
        EXPECT_EQ(c.numbers[2], 0);
        EXPECT_EQ(to, (std::vector<double>{0, 0, 800, 600}));
      }
      if (!clip.empty()) {
        const double x0 = std::max(to[0], clip[0]), y0 = std::max(to[1], clip[1]);
        const double x1 = std::min(to[0] + to[2], clip[0] + clip[2]), y1 = std::min(to[1] + to[3], clip[1] + clip[3]);
        to = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
      }
      out.push_back(to);
    }
    return out;
  };
  auto covers = [](const Rects& rects, double x, double y) {
    return std::any_of(rects.begin(), rects.end(), [&](const std::vector<double>& r) {
      return x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3];
    });
  };
  // Every pixel of the view within `reach` of a figure's centre.
  auto coveredAround = [&](const Rects& rects, double cx, double cy, double reach) {
    for (double y = std::floor(cy - reach); y <= cy + reach; ++y)
      for (double x = std::floor(cx - reach); x <= cx + reach; ++x)
        if (x >= 0 && y >= 0 && x < 800 && y < 600 && !covers(rects, x + 0.5, y + 0.5)) return false;
    return true;
  };
  struct Case {
    std::string name;
    double x, y;  // the figure, in the world; the view is centred on (0, 0)
    double trauma;
  };
  for (const Case& k : {Case{"in the middle", 120, -80, 0}, Case{"at the view's right edge", 398, 0, 0},
                        Case{"at the top left corner", -402, -301, 0}, Case{"under a shake", -200, 150, 1}}) {
    SCOPED_TRACE(k.name);
    camera.trauma = k.trauma;
    double cx = 0, cy = 0;  // where it landed on the frame
    in.layers.enemies = [&, k](platform::Canvas2D& c, const arena::RenderFrame& f) {
      const platform::Matrix& m = c.currentTransform();
      cx = m.a * k.x + m.e;
      cy = m.d * k.y + m.f;
      glowing("enemies", k.x, k.y)(c, f);
    };
    auto calls = frame();
    const Rects figures = laid(calls, world), glows = laid(calls, glowLayer);
    // the square reaches 6 from its centre, its glow of 12 about one and a half blurs past that
    EXPECT_TRUE(coveredAround(figures, cx, cy, 8));
    EXPECT_TRUE(coveredAround(glows, cx, cy, 6 + 1.5 * 12));
    // and little else: the hook's label at the world's origin is on the layer too
    double area = 0;
    for (const auto& r : figures) area += r[2] * r[3];
    EXPECT_LT(area, 0.25 * 800 * 600);
    area = 0;
    for (const auto& r : glows) area += r[2] * r[3];
    EXPECT_LT(area, 0.1 * 800 * 600);

    // An empty view: what was laid is cleared on the world layer, and nothing is laid.
    in.layers.enemies = nullptr;
    calls = frame();
    Rects cleared;
    for (const auto& c : calls)
      if (c.name == "clearRect" && c.canvas == world) cleared.push_back(c.numbers);
    EXPECT_EQ(cleared, figures);
    EXPECT_TRUE(laid(calls, world).empty());
    EXPECT_TRUE(laid(calls, glowLayer).empty());
    calls = frame();
    EXPECT_EQ(indexOf(calls, "clearRect", "", world), calls.size());
    EXPECT_TRUE(laid(calls, world).empty());
  }
  camera.trauma = 0;
}

TEST_F(RendererTest, EachHookGetsTheFrameItDrawsWith) {
  in.time = 12.5;
  in.pulse = 0.7;
  in.treble = 0.3;
  in.impact = 0.9;
  arena::RenderFrame got;
  in.layers.enemies = [&](platform::Canvas2D&, const arena::RenderFrame& f) { got = f; };
  frame();
  EXPECT_EQ(got.time, 12.5);
  EXPECT_EQ(got.audioViz.pulse, 0.7);
  EXPECT_EQ(got.audioViz.treble, 0.3);
  EXPECT_EQ(got.audioViz.impact, 0.9);
  EXPECT_EQ(got.theme, &theme);
  EXPECT_EQ(got.camera, &camera);
  // the swell holds when the impact is the frame before's
  EXPECT_FALSE(got.audioViz.steady);
  frame();
  EXPECT_TRUE(got.audioViz.steady);
  in.impact = 0.8;
  frame();
  EXPECT_FALSE(got.audioViz.steady);
}

TEST_F(RendererTest, BloomCopiesDownTwiceThenAddsTheSoftCopyBack) {
  const int a = arena::RendererProbe::bloomA(renderer).id();
  const int b = arena::RendererProbe::bloomB(renderer).id();
  const int g = arena::RendererProbe::glowLayer(renderer).id();
  const int w = arena::RendererProbe::worldLayer(renderer).id();
  EXPECT_EQ(arena::RendererProbe::bloomA(renderer).width(), 200);
  EXPECT_EQ(arena::RendererProbe::bloomA(renderer).height(), 150);
  EXPECT_EQ(arena::RendererProbe::bloomB(renderer).width(), 100);
  EXPECT_EQ(arena::RendererProbe::bloomB(renderer).height(), 75);
  in.layers.enemies = glowing("enemies");

  struct Case {
    bool glows;
    double impact;
  };
  // the states each canvas holds from the frames before, defaults first
  std::map<std::pair<int, std::string>, std::string> held;
  for (int canvas : {0, a, b}) {
    held[{canvas, "globalCompositeOperation"}] = "source-over";
    held[{canvas, "imageSmoothingQuality"}] = "low";
  }
  // by a wall, so that the edge is in sight
  const arena::Polygon wall = arena::arenaPoints(1);
  camera.x = 0.9 * wall[0].x;
  camera.y = 0.9 * wall[0].y;
  // in sight: a layer holding nothing is not laid
  in.layers.enemies = glowing("enemies", camera.x, camera.y);
  for (const Case& c : {Case{false, 0.0}, Case{false, 1.0}, Case{true, 0.0}, Case{true, 1.0}}) {
    renderer.look.glows = c.glows;
    in.impact = c.impact;
    const auto calls = frame();
    std::vector<const CanvasCall*> draws;
    // The bloom's copies into its own buffers and back onto the frame (glow sprites are stamped
    // with copies too).
    // The glow and world layers go into A only where they were painted: the first of their
    // copies stands for them, and every one keeps the scale of the whole layer's.
    std::map<int, double> scaleOnA{{g, 1}, {w, 0.25}};
    std::map<int, int> partsOnA;
    for (const auto& call : calls) {
      if (call.name != "drawImage") continue;
      if (call.canvas == a && scaleOnA.count(int(call.numbers[0]))) {
        const double k = scaleOnA[int(call.numbers[0])];
        for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(call.numbers[4 + i], k * call.numbers[i]);
        if (partsOnA[int(call.numbers[0])]++ > 0) continue;
      }
      if (call.canvas == a || call.canvas == b || (call.canvas == 0 && call.numbers[0] == a)) draws.push_back(&call);
    }
    auto at = [&](const CanvasCall* call) { return static_cast<std::size_t>(call - calls.data()); };
    if (!c.glows) {
      // Visible canvas (its whole backing store) into A.
      ASSERT_EQ(draws.size(), 4u);
      EXPECT_EQ(draws[0]->canvas, a);
      EXPECT_EQ(draws[0]->numbers, (std::vector<double>{0, 0, 0, 800, 600, 0, 0, 200, 150}));
    } else {
      // With the layers, A is made of the background, the still ground from its copy at A's
      // scale, the edge drawn at A's scale, the glow layer as it is (the same size) and the world
      // layer: the frame is never read back, and the ground is not drawn again.
      ASSERT_EQ(draws.size(), 6u);
      const int quarter = arena::RendererProbe::groundQuarter(renderer).id();
      EXPECT_EQ(draws[0]->canvas, a);
      EXPECT_EQ(draws[0]->numbers[0], quarter);
      EXPECT_EQ(std::vector<double>(draws[0]->numbers.begin() + 5, draws[0]->numbers.end()),
                (std::vector<double>{0, 0, 200, 150}));
      EXPECT_EQ(draws[1]->canvas, a);
      EXPECT_EQ(draws[1]->numbers[0], g);
      EXPECT_EQ(draws[2]->canvas, a);
      EXPECT_EQ(draws[2]->numbers[0], w);
      for (const auto& call : calls) EXPECT_FALSE(call.name == "drawImage" && call.numbers[0] == 0);
      const std::size_t bg = indexOf(calls, "fillRect", "", a);
      ASSERT_LT(bg, calls.size());
      EXPECT_EQ(calls[bg].numbers, (std::vector<double>{0, 0, 200, 150}));
      EXPECT_LT(bg, at(draws[0]));
      // the two grids, at A's scale, lit around the player, between the background and the
      // still ground; the edge, at A's scale too, between the still ground and the glows
      const std::size_t grids = indexOf(calls, "setTransform", "", a);
      ASSERT_LT(grids, at(draws[0]));
      EXPECT_LT(bg, grids);
      EXPECT_DOUBLE_EQ(calls[grids].numbers[0], 0.25);
      EXPECT_DOUBLE_EQ(calls[grids].numbers[3], 0.25);
      int gridGradients = 0, gridStrokes = 0;
      for (std::size_t i = grids; i < at(draws[0]); ++i) {
        if (calls[i].canvas != a) continue;
        if (calls[i].name == "createRadialGradient") {
          ++gridGradients;
          EXPECT_EQ(std::vector<double>(calls[i].numbers.begin() + 1, calls[i].numbers.end()),
                    (std::vector<double>{camera.x, camera.y, 0, camera.x, camera.y, 450}));
        }
        if (calls[i].name == "stroke") ++gridStrokes;
      }
      EXPECT_EQ(gridGradients, 2);
      EXPECT_GT(gridStrokes, 4);
      std::size_t edge = calls.size();
      for (std::size_t i = at(draws[0]); i < calls.size() && edge == calls.size(); ++i)
        if (calls[i].canvas == a && calls[i].name == "setTransform") edge = i;
      ASSERT_LT(edge, at(draws[1]));
      EXPECT_DOUBLE_EQ(calls[edge].numbers[0], 0.25);
      EXPECT_DOUBLE_EQ(calls[edge].numbers[3], 0.25);
      bool edgeDrawn = false, gradient = false;
      for (std::size_t i = edge; i < at(draws[1]); ++i) {
        edgeDrawn = edgeDrawn || (calls[i].canvas == a && calls[i].name == "stroke");
        gradient = gradient || (calls[i].canvas == a && calls[i].name == "createRadialGradient");
      }
      EXPECT_TRUE(edgeDrawn);
      EXPECT_FALSE(gradient);
      std::string mode;
      for (std::size_t i = bg; i < at(draws[1]); ++i)
        if (calls[i].canvas == a && calls[i].name == "globalCompositeOperation") mode = calls[i].text;
      EXPECT_EQ(mode, "lighter");
      draws.erase(draws.begin(), draws.begin() + 2);
    }
    // A into B, B doubled back into A, A stretched over the view.
    EXPECT_EQ(draws[1]->canvas, b);
    EXPECT_EQ(draws[1]->numbers, (std::vector<double>{double(a), 0, 0, 200, 150, 0, 0, 100, 75}));
    EXPECT_EQ(draws[2]->canvas, a);
    EXPECT_EQ(draws[2]->numbers, (std::vector<double>{double(b), 0, 0, 100, 75, 0, 0, 200, 150}));
    EXPECT_EQ(draws[3]->canvas, 0);
    EXPECT_EQ(draws[3]->numbers, (std::vector<double>{double(a), 0, 0, 200, 150, 0, 0, 800, 600}));

    // Each copy into a buffer replaces it; the way back is additive and smoothed. A state that
    // a canvas holds from an earlier frame is not set again.
    auto stateBefore = [&](const CanvasCall* call, const std::string& name) {
      std::string value = held[{call->canvas, name}];
      for (std::size_t i = 0; i < at(call); ++i)
        if (calls[i].canvas == call->canvas && calls[i].name == name) value = calls[i].text;
      return value;
    };
    auto modeBefore = [&](const CanvasCall* call) { return stateBefore(call, "globalCompositeOperation"); };
    auto qualityBefore = [&](const CanvasCall* call) { return stateBefore(call, "imageSmoothingQuality"); };
    if (!c.glows) EXPECT_EQ(modeBefore(draws[0]), "copy");
    EXPECT_EQ(modeBefore(draws[1]), "copy");
    EXPECT_EQ(modeBefore(draws[2]), "copy");
    EXPECT_EQ(qualityBefore(draws[2]), "high");
    EXPECT_EQ(modeBefore(draws[3]), "lighter");
    EXPECT_EQ(qualityBefore(draws[3]), "low");
    double alpha = -1;
    bool smoothing = false;
    for (std::size_t i = 0; i < at(draws[3]); ++i) {
      if (calls[i].canvas != 0) continue;
      if (calls[i].name == "globalAlpha") alpha = calls[i].numbers[0];
      if (calls[i].name == "imageSmoothingEnabled") smoothing = calls[i].numbers[0] == 1;
    }
    EXPECT_NEAR(alpha, 0.4 + 0.3 * c.impact, 1e-12);
    EXPECT_TRUE(smoothing);
    EXPECT_EQ(calls[at(draws[3]) + 1].name, "restore");
    // what each canvas holds at the frame's end, through its saves and restores
    std::map<int, std::vector<std::map<std::string, std::string>>> stacks;
    for (const auto& call : calls) {
      auto& stack = stacks[call.canvas];
      if (stack.empty()) {
        stack.push_back({});
        for (const char* name : {"globalCompositeOperation", "imageSmoothingQuality"})
          stack.back()[name] = held[{call.canvas, name}];
      }
      if (call.name == "save") stack.push_back(stack.back());
      else if (call.name == "restore" && stack.size() > 1) stack.pop_back();
      else if (call.name == "globalCompositeOperation" || call.name == "imageSmoothingQuality")
        stack.back()[call.name] = call.text;
      else if (call.name == "resize") stack.assign(1, {});
    }
    for (const auto& [canvas, stack] : stacks)
      for (const auto& [name, value] : stack.back()) held[{canvas, name}] = value;
  }
  renderer.look.glows = true;

  // A 1 x 1 canvas keeps 1 x 1 buffers, and odd sizes round down.
  // the two bloom buffers, the glow layer, the world layer, the ground's two and the fog's and the
  // pulse's pictures, besides one canvas per glow sprite
  const int buffers = platform.canvas.offscreenCount;
  EXPECT_EQ(buffers, 8 + static_cast<int>(arena::RendererProbe::glowSprites(renderer).size()));
  renderer.resize(1, 1);
  EXPECT_EQ(arena::RendererProbe::bloomA(renderer).width(), 1);
  EXPECT_EQ(arena::RendererProbe::bloomB(renderer).height(), 1);
  renderer.resize(1601, 903);
  EXPECT_EQ(arena::RendererProbe::bloomA(renderer).width(), 400);
  EXPECT_EQ(arena::RendererProbe::bloomA(renderer).height(), 225);
  EXPECT_EQ(arena::RendererProbe::bloomB(renderer).width(), 200);
  EXPECT_EQ(arena::RendererProbe::bloomB(renderer).height(), 112);
  EXPECT_EQ(arena::RendererProbe::glowLayer(renderer).width(), 400);
  EXPECT_EQ(arena::RendererProbe::glowLayer(renderer).height(), 225);
  EXPECT_EQ(arena::RendererProbe::worldLayer(renderer).width(), 1601);
  EXPECT_EQ(arena::RendererProbe::worldLayer(renderer).height(), 903);
  EXPECT_EQ(platform.canvas.offscreenCount, buffers);  // resizing never makes new buffers
}

// The bloom is made from everything up to the objective's arrows: the red hurt frame and the
// arrows glow too, in both looks, whether the bloom's first copy is read from the frame or
// built from the renderer's layers.
TEST_F(RendererTest, HurtFrameAndObjectiveArrowsAreBloomed) {
  effects::Effects fx{platform.random, beat};
  fx.damageVignette = 0.2;
  in.effects = &fx;
  in.layers.enemies = glowing("enemies");
  in.objectiveHud = [](platform::Canvas2D& c, const arena::RenderFrame&) {
    // an arrow at the screen's right edge, with its label
    c.beginPath();
    c.moveTo(790, 300);
    c.lineTo(770, 290);
    c.lineTo(770, 310);
    c.closePath();
    c.fill();
    c.fillText("layer:arrow", 760, 300);
  };
  const int a = arena::RendererProbe::bloomA(renderer).id();
  const int b = arena::RendererProbe::bloomB(renderer).id();
  for (bool glows : {true, false}) {
    SCOPED_TRACE(glows);
    renderer.look.glows = glows;
    const auto calls = frame();
    // where A is copied into B: A holds its picture by then
    std::size_t intoB = calls.size();
    for (std::size_t i = 0; i < calls.size() && intoB == calls.size(); ++i)
      if (calls[i].canvas == b && calls[i].name == "drawImage" && calls[i].numbers[0] == a) intoB = i;
    ASSERT_LT(intoB, calls.size());
    const std::vector<double> hurtFrame{4, 4, 792, 592};
    auto onA = [&](const std::string& name, const std::string& text, const std::vector<double>& numbers) {
      for (std::size_t i = 0; i < intoB; ++i)
        if (calls[i].canvas == a && calls[i].name == name && (text.empty() || calls[i].text == text) &&
            (numbers.empty() || calls[i].numbers == numbers))
          return i;
      return calls.size();
    };
    const std::size_t frameRead = onA("drawImage", "", {0, 0, 0, 800, 600, 0, 0, 200, 150});
    if (glows) {
      // drawn again on A, at A's scale, with a blur scaled alike
      const std::size_t rect = onA("strokeRect", "", hurtFrame);
      const std::size_t arrow = onA("fillText", "layer:arrow", {});
      ASSERT_LT(rect, calls.size());
      ASSERT_LT(arrow, calls.size());
      EXPECT_DOUBLE_EQ(arena::RendererProbe::bloomA(renderer).currentTransform().a, 1);  // restored afterwards
      double scale = 0, blur = -1;
      for (std::size_t i = 0; i < rect; ++i) {
        if (calls[i].canvas != a) continue;
        if (calls[i].name == "setTransform") scale = calls[i].numbers[0];
        if (calls[i].name == "shadowBlur") blur = calls[i].numbers[0];
      }
      EXPECT_DOUBLE_EQ(scale, 0.25);
      EXPECT_DOUBLE_EQ(blur, 28 * 0.25);
      // after the world's figures, which they lie over
      std::size_t world = calls.size();
      for (std::size_t i = 0; i < intoB && world == calls.size(); ++i)
        if (calls[i].canvas == a && calls[i].name == "drawImage" &&
            calls[i].numbers[0] == arena::RendererProbe::worldLayer(renderer).id())
          world = i;
      EXPECT_LT(world, rect);
      EXPECT_EQ(frameRead, calls.size());
    } else {
      // the frame itself is read, after both were drawn on it
      ASSERT_LT(frameRead, calls.size());
      EXPECT_LT(indexOf(calls, "strokeRect", "", 0), frameRead);
      EXPECT_LT(indexOf(calls, "fillText", "layer:arrow", 0), frameRead);
    }
  }
}

}  // namespace
