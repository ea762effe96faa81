// A test-only module: one of the seven bosses brought into its floor's arena, played on world
// time to the middle of its pattern, and drawn by the game's render pipeline, so that a
// browser test can look at each of them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "arena/Arena.hpp"
#include "arena/Camera.hpp"
#include "arena/FloorTheme.hpp"
#include "arena/Renderer.hpp"
#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "enemies/ArenaView.hpp"
#include "enemies/PlayerTarget.hpp"
#include "enemies/bosses/AnchorBoss.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "enemies/bosses/CitadelBoss.hpp"
#include "enemies/bosses/PrismBoss.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "enemies/bosses/SummonerBoss.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {

// The player stands still and takes no hit.
class StandingPlayer : public enemies::PlayerTarget {
 public:
  double px = 0, py = 0;
  double x() const override { return px; }
  double y() const override { return py; }
  double radius() const override { return 14; }
  double hp() const override { return 100; }
  double maxHp() const override { return 100; }
  bool applyIncomingDamage(double) override { return false; }
  void touchedByEnemy(enemies::Enemy&) override {}
  double groundSlowFactor() const override { return 1; }
  void setGroundSlowFactor(double) override {}
};

class FloorArena : public enemies::ArenaView {
 public:
  int floor = 3;
  double arenaRadius() const override { return arena::arenaRadius(arena::arenaSides(floor)); }
  arena::Polygon arenaPoints(double r) const override { return arena::arenaPoints(floor, r); }
};

struct Stage {
  int floor = 3;
  FloorArena arena;
  StandingPlayer player;
  enemies::BossPtr boss;
  enemies::EnemyList enemies;
  enemies::EnemyProjectileList shots;

  void step(double dt) {
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      auto e = enemies[i];
      e->update(dt, player, &shots, 1, &enemies);
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
      shots[i]->update(dt);
      shots[i]->bounceInArena(arena);
    }
    std::erase_if(shots, [](const auto& s) { return s->dead; });
    std::erase_if(enemies, [](const auto& e) { return e->dead; });
    if (boss->pendingClone) {
      enemies.push_back(boss->pendingClone);
      boss->pendingClone.reset();
    }
    enemies.insert(enemies.end(), boss->pendingAdds.begin(), boss->pendingAdds.end());
    boss->pendingAdds.clear();
  }

  // The moment worth a picture: a telegraph, a summon, a split pair, beams, open plates, beacons.
  bool midPattern() const {
    using B = enemies::BossBehavior;
    switch (enemies::bossVariantIndex(floor)) {
      case 0:
      case 1: return boss->behavior == B::Telegraph;
      case 2: return boss->behavior == B::Summon && boss->cycle >= 2;
      case 3: {
        auto* m = static_cast<enemies::SplitterBoss*>(boss.get());
        return m->liveClone() && m->behavior == B::Charge;
      }
      case 4: return boss->behavior == B::PrismTelegraph && !shots.empty();
      case 5: return boss->behavior == B::Open && shots.size() >= 8 && boss->behaviorTimer < 1.7;
      default: return enemies.size() >= 4 && shots.size() >= 4;
    }
  }
};

std::unique_ptr<Stage> stage;
std::unique_ptr<arena::Renderer> sceneRenderer;

audio::RhythmClock& beat() {
  static audio::RhythmClock clock(webplatform::webPlatform().clock);
  return clock;
}

}  // namespace

// Builds boss `index` (0 to 6) and plays it; 1 once it is mid-pattern, 0 if it never got there.
extern "C" int bosses_stage(int index) {
  stage = std::make_unique<Stage>();
  stage->floor = 3 * (index + 1);
  stage->arena.floor = stage->floor;
  stage->player.px = 120;
  stage->player.py = 80;
  enemies::BossOptions o;
  o.x = stage->player.px + 340;
  o.y = stage->player.py - 60;
  o.level = 6;
  o.hpMult = 1 + 0.14 * (stage->floor - 1);
  stage->boss = enemies::makeBoss(stage->floor, o, beat());
  stage->boss->bindArena(&stage->arena);
  stage->enemies.push_back(stage->boss);
  const double dt = 1.0 / 60;
  for (int f = 0; f < 60 * 40; ++f) {
    stage->step(dt);
    // the Mitosis shows its split halves
    if (index == 3 && stage->boss->entranceTimer <= 0 && stage->boss->hp > stage->boss->maxHp / 2)
      stage->boss->hp = stage->boss->maxHp / 2;
    if (stage->midPattern()) return 1;
  }
  return 0;
}

extern "C" void bosses_draw(double seconds) {
  if (!stage) return;
  auto& p = webplatform::webPlatform();
  auto& ctx = p.canvas.mainCanvas();
  const double dpr = std::min(2.0, p.window.devicePixelRatio());
  const double w = p.window.innerWidth(), h = p.window.innerHeight();
  ctx.setSize(static_cast<int>(w * dpr), static_cast<int>(h * dpr));
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  if (!sceneRenderer) sceneRenderer = std::make_unique<arena::Renderer>(p.canvas);
  sceneRenderer->resize(ctx.width(), ctx.height());

  arena::Camera camera(p.random);
  camera.resize(w, h);
  camera.snapTo((stage->player.px + stage->boss->x) / 2, (stage->player.py + stage->boss->y) / 2);
  arena::FloorTheme theme = arena::themeForFloor(stage->floor);

  arena::RenderInput in;
  in.camera = &camera;
  in.theme = &theme;
  in.floor = stage->floor;
  in.time = seconds;
  in.pulse = 0.5;
  in.impact = 0.2;
  in.player = arena::PlayerView{stage->player.px, stage->player.py, 14, 0, 0};
  in.layers.enemies = [](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& e : stage->enemies) e->draw(c, {f.audioViz.treble, f.audioViz.impact});
  };
  in.layers.enemyProjectiles = [](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& s : stage->shots) s->draw(c);
  };
  in.layers.player = [](platform::Canvas2D& c, const arena::RenderFrame&) {
    c.save();
    c.setFillStyle("#7ee0ff");
    c.setShadowColor("#7ee0ff");
    c.setShadowBlur(16);
    c.beginPath();
    c.arc(stage->player.px, stage->player.py, 14, 0, 2 * 3.141592653589793);
    c.fill();
    c.restore();
  };
  sceneRenderer->render(ctx, in);
  ctx.flush();
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  core::setPlatformRandom([&p] { return p.random.next(); });
  return 0;
}
