// A test-only module: one floor of the arena with its ground, border and a burst of combat
// effects, drawn by the same render pipeline as the game, so a browser test can look at it.
#include <cmath>
#include <memory>

#include "arena/Arena.hpp"
#include "arena/Camera.hpp"
#include "arena/FloorTheme.hpp"
#include "arena/Renderer.hpp"
#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "effects/Effects.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {
std::unique_ptr<arena::Renderer> sceneRenderer;
std::unique_ptr<effects::Effects> sceneEffects;

audio::RhythmClock& beat() {
  static audio::RhythmClock clock(webplatform::webPlatform().clock);
  return clock;
}
}  // namespace

extern "C" void scene_draw(int floor, double seconds) {
  auto& p = webplatform::webPlatform();
  auto& ctx = p.canvas.mainCanvas();
  double dpr = std::min(2.0, p.window.devicePixelRatio());
  double w = p.window.innerWidth(), h = p.window.innerHeight();
  ctx.setSize(static_cast<int>(w * dpr), static_cast<int>(h * dpr));
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  if (!sceneRenderer) sceneRenderer = std::make_unique<arena::Renderer>(p.canvas);
  sceneRenderer->resize(ctx.width(), ctx.height());

  arena::Camera camera(p.random);
  camera.resize(w, h);
  // look at the arena's edge so its border is in the picture
  double edge = arena::arenaRadius(arena::arenaSides(floor));
  camera.snapTo(edge * 0.85, edge * 0.2);
  arena::FloorTheme theme = arena::themeForFloor(floor);

  sceneEffects = std::make_unique<effects::Effects>(p.random, beat());
  double cx = edge * 0.85, cy = edge * 0.2;
  sceneEffects->spawnBurst(cx - 120, cy - 60, 40, theme.accent, 260);
  sceneEffects->spawnBurst(cx - 260, cy + 80, 30, "#ff5a7a", 220);
  sceneEffects->spawnImpact(cx - 160, cy + 40, core::DamageSource::Pistol, false, false);
  sceneEffects->spawnDamageText(cx - 140, cy + 10, 42, core::DamageSource::Pistol);
  sceneEffects->update(0.12);

  arena::RenderInput in;
  in.camera = &camera;
  in.theme = &theme;
  in.floor = floor;
  in.time = seconds;
  in.pulse = 0.6;
  in.impact = 0.3;
  in.effects = sceneEffects.get();
  in.player = arena::PlayerView{cx - 200, cy, 14, 0, 0};
  sceneRenderer->render(ctx, in);
  ctx.flush();
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  core::setPlatformRandom([&p] { return p.random.next(); });
  return 0;
}
