#include "arena/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "arena/Arena.hpp"
#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "effects/Effects.hpp"
#include "platform/CopyCharge.hpp"

namespace arena {

namespace {
constexpr double DEFAULT_ARMOR_CAP = 0.6;

RenderFrame frameOf(const RenderInput& in) {
  RenderFrame frame;
  frame.time = in.time;
  frame.pulse = in.pulse;
  frame.audioViz = {in.pulse, in.treble, in.impact};
  frame.theme = in.theme;
  frame.camera = in.camera;
  return frame;
}
}  // namespace

int bloomASize(int backing) { return std::max(1, backing / 4); }
int bloomBSize(int backing) { return std::max(1, backing / 8); }

Renderer::Renderer(platform::CanvasBackend& backend)
    : bloomA_(backend.createOffscreen(1, 1)),
      bloomB_(backend.createOffscreen(1, 1)),
      glowLayer_(backend.createOffscreen(1, 1)),
      worldLayer_(backend.createOffscreen(1, 1)),
      groundLayer_(backend.createOffscreen(1, 1)),
      groundQuarter_(backend.createOffscreen(1, 1)),
      fogPicture_(backend.createOffscreen(1, 1)),
      pulsePicture_(backend.createOffscreen(1, 1)),
      sprites_(backend) {
  // Each layer is cleared and laid only where it was painted. The glow layer's tiles reach two
  // of its pixels past every glow, so that its smoothed stretch over the view reads only clear
  // pixels at their edges, as the stretch of the whole layer does there.
  worldLayer_->trackDamage(WORLD_TILE, 0);
  glowLayer_->trackDamage(GLOW_TILE, 2);
}

void Renderer::copyPainted(platform::Canvas2D& to, const platform::Canvas2D& from, double sw, double sh, double dw,
                           double dh) {
  platform::DamageGrid* damage = from.damage();
  // the same scale as the whole copy's, part by part
  const double kx = dw / sw, ky = dh / sh;
  const bool stretched = kx > 1 || ky > 1;
  // where the engine charges this copy by the call, the whole copy is the cheapest
  const platform::CopyCharge charge = platform::pageCopyCharge();
  if (!damage || damage->whole() || charge == platform::CopyCharge::ByCall ||
      (charge == platform::CopyCharge::StretchByPixels && !stretched)) {
    to.drawImage(from, 0, 0, sw, sh, 0, 0, dw, dh);
    return;
  }
  // A stretched part is the whole stretch clipped to it: WebKit smooths a copy of a part only up
  // to the part's own edge, so parts stretched alone would show their seams.
  for (const platform::DamageGrid::Rect& r : damage->rects()) {
    const double x0 = std::min<double>(r.x, sw), y0 = std::min<double>(r.y, sh);
    const double x1 = std::min<double>(r.x + r.w, sw), y1 = std::min<double>(r.y + r.h, sh);
    if (x1 <= x0 || y1 <= y0) continue;
    if (stretched) {
      to.save();
      to.beginPath();
      to.rect(x0 * kx, y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
      to.clip();
      to.drawImage(from, 0, 0, sw, sh, 0, 0, dw, dh);
      to.restore();
    } else {
      to.drawImage(from, x0, y0, x1 - x0, y1 - y0, x0 * kx, y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
    }
  }
}

void Renderer::resize(int backingWidth, int backingHeight) {
  bloomA_->setSize(bloomASize(backingWidth), bloomASize(backingHeight));
  bloomB_->setSize(bloomBSize(backingWidth), bloomBSize(backingHeight));
  glowLayer_->setSize(bloomASize(backingWidth), bloomASize(backingHeight));
  worldLayer_->setSize(std::max(1, backingWidth), std::max(1, backingHeight));
}

void Renderer::render(platform::Canvas2D& ctx, const RenderInput& in) {
  if (!in.camera || !in.theme) return;
  const Camera& cam = *in.camera;
  const FloorTheme& theme = *in.theme;
  RenderFrame frame = frameOf(in);
  frame.audioViz.steady = in.impact == lastImpact_;
  lastImpact_ = in.impact;

  // The world's transform is the device scale and a whole-pixel shift: sprites are painted at
  // that scale.
  if (cam.width > 0) sprites_.setScale(ctx.width() / cam.width);
  const platform::CanvasModes frameModes(ctx, {.glows = look.glows, .sprites = &sprites_});
  ctx.setFillStyle(theme.bg);
  ctx.fillRect(0, 0, cam.width, cam.height);

  ctx.save();
  cam.applyTransform(ctx);
  const double px = in.player ? in.player->x : cam.x;
  const double py = in.player ? in.player->y : cam.y;
  worldTransform_ = ctx.currentTransform();
  {
    // the ground in its order: the grids, lit around the player and flashing with the music;
    // the still ground from its layer; the edge, which flashes too
    const GroundInput gin{cam, theme, clampFloor(in.floor), px, py, in.impact};
    drawGrids(ctx, gin);
    layStillGround(ctx, gin);
    ground_.drawArenaEdge(ctx, gin, in.impact);
  }

  // With glows on, the entities go on the clear world layer, in the frame's own transform
  // (shake included), and their glows into the glow layer; both are laid over the ground once
  // the world is drawn, the glows first.
  const bool layered = look.glows && ctx.width() == worldLayer_->width() && ctx.height() == worldLayer_->height();
  platform::Canvas2D& world = layered ? *worldLayer_ : ctx;
  // the world's canvas and the glow layer cull what lands outside them for the rest of the frame
  std::optional<platform::CanvasModes> worldCulls, layerCulls, worldPass;
  if (layered) {
    sprites_.setGlowLayer(glowLayer_.get(), &world, static_cast<double>(glowLayer_->width()) / ctx.width());
    worldCulls.emplace(world, platform::CanvasModeSet{.culling = true});
    layerCulls.emplace(*glowLayer_, platform::CanvasModeSet{.culling = true});
    worldPass.emplace(world, platform::CanvasModeSet{.glows = true, .sprites = &sprites_});
    world.save();
    world.resetTransform();
    world.clearDamaged();
    const platform::Matrix& m = ctx.currentTransform();
    world.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
  } else {
    sprites_.setGlowLayer(nullptr, nullptr, 1);
  }
  const WorldLayers& l = in.layers;
  auto layer = [&](const Layer& fn) {
    if (fn) fn(world, frame);
  };
  layer(l.arenaObjects);
  layer(l.bastionZones);
  layer(l.enemyHazards);
  layer(l.objective);
  layer(l.crystals);
  layer(l.medkits);
  layer(l.enemies);
  layer(l.projectiles);
  layer(l.enemyProjectiles);
  layer(l.weapons);
  drawSynergyAuras(world, in);
  layer(l.player);
  drawShieldRing(world, in);
  if (in.effects) in.effects->draw(world);
  if (layered) {
    world.restore();
    worldPass.reset();
  }
  ctx.restore();
  if (layered) layGlows(ctx, in);

  if (in.effects) in.effects->drawScreen(ctx, cam.width, cam.height);
  if (in.objectiveHud) in.objectiveHud(ctx, frame);
  if (look.bloom) applyBloom(ctx, in, layered);
  if (in.fogActive) drawFog(ctx, in);
  drawScreenPulse(ctx, in);
  drawJoystick(ctx, in);
  sprites_.setGlowLayer(nullptr, nullptr, 1);
}

void Renderer::drawGrids(platform::Canvas2D& ctx, const GroundInput& in) const {
  const double boost = in.impact;
  ground_.drawGridLayer(ctx, in, 240, 0.5, &FloorTheme::gridFar, 0.0015, 0.09, 0.7 * boost);
  ground_.drawGridLayer(ctx, in, 120, 1, &FloorTheme::gridNear, 0.003, 0.15, boost);
}

void Renderer::layStillGround(platform::Canvas2D& ctx, const GroundInput& in) {
  const Camera& cam = in.camera;
  const platform::Matrix& m = worldTransform_;
  if (!(m.a > 0) || !(cam.width > 0) || !(cam.height > 0)) return;
  const double s = m.a;
  // the view in world pixels: the transform is the device scale and a whole-pixel shift
  const double left = -m.e / s, top = -m.f / s;
  GroundLayout want = groundLayout_;
  want.floor = in.floor;
  want.bg = in.theme.bg;
  want.motif = in.theme.motif;
  want.accent = in.theme.accent;
  want.scale = s;
  want.glows = look.glows;
  want.width = cam.width + 2 * GROUND_MARGIN;
  want.height = cam.height + 2 * GROUND_MARGIN;
  const GroundLayout& have = groundLayout_;
  const bool inside = left >= have.left && top >= have.top && left + cam.width <= have.left + have.width &&
                      top + cam.height <= have.top + have.height;
  const bool same = have.floor == want.floor && have.bg == want.bg && have.motif == want.motif &&
                    have.accent == want.accent && have.scale == want.scale && have.glows == want.glows &&
                    have.width == want.width && have.height == want.height;
  platform::Canvas2D& g = *groundLayer_;
  platform::Canvas2D& q = *groundQuarter_;
  const double ratio = static_cast<double>(bloomA_->width()) / std::max(1, ctx.width());
  if (!same || !inside) {
    want.left = std::round(left) - GROUND_MARGIN;
    want.top = std::round(top) - GROUND_MARGIN;
    groundLayout_ = want;
    // resizing clears it; at an unchanged size it is cleared by hand
    const int gw = std::max(1, static_cast<int>(std::ceil(want.width * s)));
    const int gh = std::max(1, static_cast<int>(std::ceil(want.height * s)));
    if (g.width() != gw || g.height() != gh) g.setSize(gw, gh);
    else g.clearRect(0, 0, gw, gh);
    Camera around = cam;
    around.x = want.left + want.width / 2;
    around.y = want.top + want.height / 2;
    around.width = want.width;
    around.height = want.height;
    {
      const platform::CanvasModes modes(g, {.glows = look.glows, .sprites = &sprites_});
      g.save();
      g.setTransform(s, 0, 0, s, -want.left * s, -want.top * s);
      ground_.drawStill(g, GroundInput{around, in.theme, in.floor, in.playerX, in.playerY, 0});
      g.restore();
    }
    // the bloom's copy, averaged down once
    const int qw = std::max(1, static_cast<int>(std::ceil(gw * ratio)));
    const int qh = std::max(1, static_cast<int>(std::ceil(gh * ratio)));
    if (q.width() != qw || q.height() != qh) q.setSize(qw, qh);
    q.setGlobalCompositeOperation("copy");
    q.setImageSmoothingQuality("medium");
    q.drawImage(g, 0, 0, gw, gh, 0, 0, gw * ratio, gh * ratio);
  }
  // Lit by the music, the pattern's lines widen and the props' glows grow: then it is drawn
  // afresh for the view, over the frames of an attack. The layer stays the view's for the
  // frames at rest and for the bloom, where the lit ground differs by less than a 255th.
  if (Ground::boostStep(in.impact) > 0) {
    ground_.drawStill(ctx, in, in.impact);
    return;
  }
  // the whole layer where it lies, pixel for pixel: the view's part of it is what lands on the
  // frame. Named by its rectangle, that part would be copied out of the layer before it is drawn
  // (WebKit does), which took twice the copy itself.
  const GroundLayout& at = groundLayout_;
  ctx.save();
  ctx.setImageSmoothingEnabled(false);
  ctx.drawImage(g, at.left, at.top, g.width() / s, g.height() / s);
  ctx.restore();
}

void Renderer::layGlows(platform::Canvas2D& ctx, const RenderInput& in) {
  const double w = in.camera->width, h = in.camera->height;
  ctx.save();
  glowsLaid_ = sprites_.paintGlowLayer();
  if (glowsLaid_) {
    // the layer holds the frame at one scale along both sides; its last row or column may be cut
    const double ratio = static_cast<double>(glowLayer_->width()) / ctx.width();
    ctx.setGlobalCompositeOperation("lighter");
    ctx.setImageSmoothingEnabled(true);
    copyPainted(ctx, *glowLayer_, ctx.width() * ratio, ctx.height() * ratio, w, h);
    ctx.setGlobalCompositeOperation("source-over");
  }
  // pixel for pixel
  ctx.setImageSmoothingEnabled(false);
  copyPainted(ctx, *worldLayer_, worldLayer_->width(), worldLayer_->height(), w, h);
  ctx.restore();
}

void Renderer::drawSynergyAuras(platform::Canvas2D& ctx, const RenderInput& in) const {
  if (!in.player || in.synergyRings.empty()) return;
  const PlayerView& p = *in.player;
  const double pulse = in.pulse;
  ctx.save();
  for (std::size_t i = 0; i < in.synergyRings.size(); ++i) {
    const SynergyRing& ring = in.synergyRings[i];
    const double radius = p.radius + ring.radius + 2 * std::sin(3 * in.time + static_cast<double>(i));
    ctx.setStrokeStyle(ring.color);
    ctx.setGlobalAlpha(0.28 + 0.22 * pulse);
    platform::drawGlowing(ctx, 8 + 12 * pulse, ring.color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(ring.color);
      c.setLineWidth(1.5 + 1.5 * pulse);
      c.setLineDash({7, 11});
      c.setLineDashOffset(in.time * ring.speed * 16);
      c.beginPath();
      c.arc(p.x, p.y, radius, 0, core::TAU);
      c.stroke();
    });
  }
  ctx.setLineDash({});
  ctx.restore();
}

void Renderer::drawShieldRing(platform::Canvas2D& ctx, const RenderInput& in) const {
  if (!in.player) return;
  const PlayerView& p = *in.player;
  const double armor = p.armor;
  if (!(armor > 0.001)) return;
  const double cap = p.armorCap > 0 ? p.armorCap : DEFAULT_ARMOR_CAP;
  const double ratio = std::min(armor / cap, 1.0);
  const int segments = 6 + static_cast<int>(core::js::round(14 * ratio));
  const double radius = p.radius + 15;
  const double span = core::TAU / segments;
  const double gap = 0.18 * span;
  const double pulse = in.pulse;

  ctx.save();
  ctx.setGlobalAlpha(0.3 + 0.35 * ratio + 0.25 * pulse);
  platform::drawGlowing(ctx, 5 + 9 * pulse, in.theme->accent, [&](platform::Canvas2D& c) {
    c.setLineCap("round");
    c.setStrokeStyle(in.theme->accent);
    c.setLineWidth(2.5 + 2.5 * ratio);
    for (int i = 0; i < segments; ++i) {
      const double a0 = i * span + 0.5 * in.time;
      c.beginPath();
      c.arc(p.x, p.y, radius, a0 + gap / 2, a0 + span - gap / 2);
      c.stroke();
    }
  });
  ctx.restore();
  ctx.setGlobalAlpha(1);
  ctx.setShadowBlur(0);
}

void Renderer::applyBloom(platform::Canvas2D& ctx, const RenderInput& in, bool fromLayers) {
  platform::Canvas2D& a = *bloomA_;
  platform::Canvas2D& b = *bloomB_;
  if (fromLayers) {
    // The frame at a quarter, built from what it was made of: the background, the grids and the
    // edge drawn again at this scale around the still ground from its own quarter copy, the
    // glows at the size they were gathered at, the world's figures, and the screen layers under
    // the bloom drawn again at this scale. Reading the frame itself back would make the browser draw it in the middle
    // of the frame and copy it before drawing on.
    a.setGlobalCompositeOperation("copy");
    a.setFillStyle(in.theme->bg);
    a.fillRect(0, 0, a.width(), a.height());
    a.setGlobalCompositeOperation("source-over");
    const double ratio = static_cast<double>(a.width()) / ctx.width();
    const platform::Matrix& m = worldTransform_;
    const Camera& cam = *in.camera;
    const GroundLayout& at = groundLayout_;
    const GroundInput gin{
        cam,      *in.theme, clampFloor(in.floor), in.player ? in.player->x : cam.x, in.player ? in.player->y : cam.y,
        in.impact};
    a.save();
    a.setTransform(m.a * ratio, m.b * ratio, m.c * ratio, m.d * ratio, m.e * ratio, m.f * ratio);
    drawGrids(a, gin);
    a.restore();
    if (m.a > 0 && at.width > 0) {
      const double s = m.a;
      a.drawImage(*groundQuarter_, (-m.e / s - at.left) * s * ratio, (-m.f / s - at.top) * s * ratio,
                  cam.width * s * ratio, cam.height * s * ratio, 0, 0, a.width(), a.height());
    }
    a.save();
    a.setTransform(m.a * ratio, m.b * ratio, m.c * ratio, m.d * ratio, m.e * ratio, m.f * ratio);
    // the rest is drawn at A's scale: its blurs as much smaller
    const platform::CanvasModes scaled(a, {.shadowScale = ratio});
    ground_.drawArenaEdge(a, gin, in.impact);
    a.restore();
    if (glowsLaid_) {
      a.setGlobalCompositeOperation("lighter");
      copyPainted(a, *glowLayer_, a.width(), a.height(), a.width(), a.height());
    }
    a.setGlobalCompositeOperation("source-over");
    // Part by part only where the world layer is four times A along both sides: each pixel of A
    // then averages pixels of one of its tiles alone, as in the whole copy.
    const platform::Canvas2D& world = *worldLayer_;
    if (world.width() == 4 * a.width() && world.height() == 4 * a.height())
      copyPainted(a, world, world.width(), world.height(), a.width(), a.height());
    else a.drawImage(world, 0, 0, world.width(), world.height(), 0, 0, a.width(), a.height());
    if (in.effects || in.objectiveHud) {
      const platform::Matrix& sm = ctx.currentTransform();
      a.save();
      a.setTransform(sm.a * ratio, sm.b * ratio, sm.c * ratio, sm.d * ratio, sm.e * ratio, sm.f * ratio);
      if (in.effects) in.effects->drawScreen(a, cam.width, cam.height);
      if (in.objectiveHud) in.objectiveHud(a, frameOf(in));
      a.restore();
    }
  } else {
    a.setGlobalCompositeOperation("copy");
    a.drawImage(ctx, 0, 0, ctx.width(), ctx.height(), 0, 0, a.width(), a.height());
  }
  b.setGlobalCompositeOperation("copy");
  b.drawImage(a, 0, 0, a.width(), a.height(), 0, 0, b.width(), b.height());
  // The way back in two steps: B doubled into A at the smooth "high" quality, which costs little
  // at A's size, then A stretched over the view with the plain bilinear filter. The smooth filter
  // over the whole view was the bloom's dearest part; after the first step the picture is soft
  // enough that the bilinear one draws it alike.
  a.save();
  a.setGlobalCompositeOperation("copy");
  a.setImageSmoothingEnabled(true);
  a.setImageSmoothingQuality("high");
  a.drawImage(b, 0, 0, b.width(), b.height(), 0, 0, a.width(), a.height());
  a.restore();

  ctx.save();
  ctx.setGlobalCompositeOperation("lighter");
  ctx.setGlobalAlpha(0.4 + 0.3 * in.impact);
  ctx.setImageSmoothingEnabled(true);
  ctx.setImageSmoothingQuality("low");
  ctx.drawImage(a, 0, 0, a.width(), a.height(), 0, 0, in.camera->width, in.camera->height);
  ctx.restore();
}

bool Renderer::screenPictureHolds(platform::Canvas2D& ctx, platform::Canvas2D& pic, ScreenPicture& holds, double w,
                                  double h, const std::string& color) {
  const int bw = ctx.width(), bh = ctx.height();
  if (pic.width() == bw && pic.height() == bh && holds.width == w && holds.height == h && holds.color == color)
    return true;
  // resizing clears it; at an unchanged size it is cleared by hand
  if (pic.width() != bw || pic.height() != bh) pic.setSize(bw, bh);
  else pic.clearRect(0, 0, bw, bh);
  pic.save();
  pic.setTransform(bw / w, 0, 0, bh / h, 0, 0);
  holds = ScreenPicture{w, h, color};
  return false;
}

void Renderer::drawFog(platform::Canvas2D& ctx, const RenderInput& in) {
  const double w = in.camera->width;
  const double h = in.camera->height;
  if (!(w > 0) || !(h > 0) || ctx.width() < 1 || ctx.height() < 1) return;
  platform::Canvas2D& pic = *fogPicture_;
  if (!screenPictureHolds(ctx, pic, fogHolds_, w, h, "")) {
    const double r = 0.55 * std::max(w, h);
    auto g = pic.createRadialGradient(w / 2, h / 2, 0, w / 2, h / 2, r);
    pic.addColorStop(g, 0, "rgba(5, 6, 10, 0)");
    pic.addColorStop(g, 0.32, "rgba(5, 6, 10, 0)");
    pic.addColorStop(g, 0.6, "rgba(5, 6, 10, 0.72)");
    pic.addColorStop(g, 1, "rgba(5, 6, 10, 0.94)");
    pic.setFillStyle(g);
    pic.fillRect(0, 0, w, h);
    pic.restore();
  }
  ctx.save();
  ctx.setImageSmoothingEnabled(false);
  ctx.drawImage(pic, 0, 0, pic.width(), pic.height(), 0, 0, w, h);
  ctx.restore();
}

void Renderer::drawScreenPulse(platform::Canvas2D& ctx, const RenderInput& in) {
  if (in.impact < 0.15) return;
  const double w = in.camera->width;
  const double h = in.camera->height;
  if (!(w > 0) || !(h > 0) || ctx.width() < 1 || ctx.height() < 1) return;
  const std::string& glow = in.theme->accentGlow;
  platform::Canvas2D& pic = *pulsePicture_;
  // painted at full strength, copied at the pulse's
  if (!screenPictureHolds(ctx, pic, pulseHolds_, w, h, glow)) {
    const double r = 0.75 * std::max(w, h);
    auto g = pic.createRadialGradient(w / 2, h / 2, 0, w / 2, h / 2, r);
    pic.addColorStop(g, 0, "transparent");
    pic.addColorStop(g, 1, glow);
    pic.setFillStyle(g);
    pic.fillRect(0, 0, w, h);
    pic.restore();
  }
  ctx.save();
  ctx.setGlobalAlpha(std::min(0.45 * in.impact, 0.32));
  ctx.setImageSmoothingEnabled(false);
  ctx.drawImage(pic, 0, 0, pic.width(), pic.height(), 0, 0, w, h);
  ctx.restore();
}

void Renderer::drawJoystick(platform::Canvas2D& ctx, const RenderInput& in) const {
  if (!in.joystick) return;
  const JoystickView& j = *in.joystick;
  ctx.setStrokeStyle("rgba(255,255,255,0.25)");
  ctx.setLineWidth(2);
  ctx.beginPath();
  ctx.arc(j.originX, j.originY, j.radius, 0, core::TAU);
  ctx.stroke();
  ctx.setFillStyle("rgba(255,255,255,0.35)");
  ctx.beginPath();
  ctx.arc(j.originX + j.vectorX * j.radius, j.originY + j.vectorY * j.radius, 22, 0, core::TAU);
  ctx.fill();
}

}  // namespace arena
