#include "effects/Effects.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "effects/FeedbackProfile.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Random.hpp"

namespace effects {

namespace {
constexpr const char* HURT_STROKE = "rgba(255, 65, 105, 0.2)";
constexpr const char* HURT_GLOW = "#ff4169";
constexpr double MERGE_WINDOW = 0.12;  // seconds
constexpr double MERGE_DISTANCE = 34;  // px
const char* const NUMBER_FONT_BEAT = "800 20px 'Segoe UI', system-ui, sans-serif";
const char* const NUMBER_FONT = "700 13px 'Segoe UI', system-ui, sans-serif";
const char* const NUMBER_TAG_FONT = "800 9px 'Segoe UI', system-ui, sans-serif";

template <class T>
void removeExpired(std::vector<T>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const T& e) { return e.life <= 0; }), list.end());
}

void star(platform::Canvas2D& ctx, int vertices, double outer, double inner, double start) {
  for (int i = 0; i < vertices; ++i) {
    const double a = start + i * core::TAU / vertices;
    const double rad = i % 2 == 0 ? outer : inner;
    if (i == 0) ctx.moveTo(std::cos(a) * rad, std::sin(a) * rad);
    else ctx.lineTo(std::cos(a) * rad, std::sin(a) * rad);
  }
  ctx.closePath();
}
}  // namespace

Effects::Effects(platform::Random& cosmetic, const audio::RhythmClock& beat, EffectsHooks hooks)
    : cosmetic_(cosmetic), beat_(beat), hooks_(std::move(hooks)) {
  auto& bus = core::events;
  subs_.add(bus.on<core::ev::EnemyHit>([this](const core::ev::EnemyHit& e) {
    spawnDamageText(e.x, e.y, e.amount, e.source, e.isElite, e.isBoss);
    spawnImpact(e.x, e.y, e.source, e.isElite, e.isBoss);
  }));
  subs_.add(bus.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) {
    if (!e.enemy || !hooks_.describeEnemy) return;
    if (auto subject = hooks_.describeEnemy(e.enemy)) spawnDeathBurst(*subject);
  }));
  subs_.add(bus.on<core::ev::PlayerDamaged>(
      [this](const core::ev::PlayerDamaged&) { damageVignette = DAMAGE_VIGNETTE_TIME; }));
  subs_.add(
      bus.on<core::ev::MobsFused>([this](const core::ev::MobsFused& e) { spawnBurst(e.x, e.y, 14, "#ff3d6e", 140); }));
  subs_.add(bus.on<core::ev::BomberExploded>(
      [this](const core::ev::BomberExploded& e) { spawnBurst(e.x, e.y, 18, "#ff9f2a", 220); }));
  subs_.add(bus.on<core::ev::DemolisherExploded>([this](const core::ev::DemolisherExploded& e) {
    spawnBurst(e.x, e.y, 30, "#ff5f38", 300);
    spawnRelicWave(e.x, e.y, e.radius, "#ffb02e");
  }));
  subs_.add(bus.on<core::ev::ArenaObjectDestroyed>([this](const core::ev::ArenaObjectDestroyed& e) {
    if (!e.object || !hooks_.locateObject) return;
    if (auto p = hooks_.locateObject(e.object)) spawnBurst(p->x, p->y, 20, "#7ee0ff", 220);
  }));
  subs_.add(bus.on<core::ev::PlayerDash>(
      [this](const core::ev::PlayerDash& e) { spawnDashFlash(e.x, e.y, e.dirX, e.dirY); }));
  subs_.add(bus.on<core::ev::ShieldImpact>(
      [this](const core::ev::ShieldImpact& e) { spawnBurst(e.x, e.y, 7, "#a26dff", 120); }));
  subs_.add(bus.on<core::ev::RelicEmberBurst>(
      [this](const core::ev::RelicEmberBurst& e) { spawnRelicWave(e.x, e.y, e.radius, "#ff8b38"); }));
  subs_.add(bus.on<core::ev::BossSpawned>(
      [this](const core::ev::BossSpawned& e) { spawnBurst(e.x, e.y, 28, e.color.value_or("#ff5a4c"), 240); }));
  subs_.add(bus.on<core::ev::BossEnraged>(
      [this](const core::ev::BossEnraged& e) { spawnBurst(e.x, e.y, 24, e.color.value_or("#ff5f2e"), 260); }));
  subs_.add(
      bus.on<core::ev::BossSplit>([this](const core::ev::BossSplit& e) { spawnBurst(e.x, e.y, 26, "#8aff5f", 280); }));
  subs_.add(bus.on<core::ev::BossPrism>(
      [this](const core::ev::BossPrism& e) { spawnBurst(e.x, e.y, 20, e.color.value_or("#62eaff"), 250); }));
  subs_.add(bus.on<core::ev::BossCitadelOpen>(
      [this](const core::ev::BossCitadelOpen& e) { spawnBurst(e.x, e.y, 24, e.color.value_or("#ffd866"), 230); }));
  subs_.add(bus.on<core::ev::BossAnchors>(
      [this](const core::ev::BossAnchors& e) { spawnBurst(e.x, e.y, 18, e.color.value_or("#c66cff"), 210); }));
  subs_.add(bus.on<core::ev::FloorCleared>(
      [this](const core::ev::FloorCleared& e) { spawnBurst(e.x, e.y, 34, e.color.value_or("#ffd866"), 300); }));
}

Effects::~Effects() = default;

void Effects::dispose() { subs_.release(); }

void Effects::spawnBurst(double x, double y, int count, const std::string& color, double maxSpeed) {
  if (particles.size() > MAX_LIVE_PARTICLES || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    const double r1 = r();
    const double angle = (static_cast<double>(i) / count) * core::TAU + 0.5 * r1;
    const double r2 = r();
    const double speed = maxSpeed * (0.4 + 0.6 * r2);
    const double r3 = r();
    const double life = 0.35 + 0.3 * r3;
    const double r4 = r();
    const double size = 2.5 + 3 * r4;
    particles.push_back({x, y, std::cos(angle) * speed, std::sin(angle) * speed, life, size, color});
  }
}

void Effects::spawnDashFlash(double x, double y, double dirX, double dirY) {
  if (particles.size() > MAX_LIVE_PARTICLES) return;
  const double base = std::atan2(-dirY, -dirX);
  for (int i = 0; i < 10; ++i) {
    const double r1 = r();
    const double angle = base + 1.6 * (r1 - 0.5);
    const double r2 = r();
    const double speed = 90 + 110 * r2;
    const double r3 = r();
    const double life = 0.22 + 0.15 * r3;
    const double r4 = r();
    const double size = 2 + 2.5 * r4;
    particles.push_back({x, y, std::cos(angle) * speed, std::sin(angle) * speed, life, size, "#eafcff"});
  }
}

void Effects::spawnRelicWave(double x, double y, double radius, const std::string& color) {
  if (relicWaves.size() >= MAX_WAVES) relicWaves.erase(relicWaves.begin());
  relicWaves.push_back({x, y, radius, color, 0.52, 0.52});
}

void Effects::spawnDeathBurst(const DeathSubject& enemy) {
  if (particles.size() > MAX_LIVE_PARTICLES) return;
  const FeedbackProfile profile = getFeedbackProfile({FeedbackEvent::Death, false, enemy.isElite, enemy.isBoss});
  const int count = profile.burstCount;
  const bool ranked = enemy.isElite || enemy.isBoss;
  const std::string color = ranked ? profile.color : enemy.color;
  for (int i = 0; i < count; ++i) {
    const double r1 = r();
    const double angle = (static_cast<double>(i) / count) * core::TAU + 0.6 * r1;
    const double r2 = r();
    const double speed = enemy.isBoss ? 130 + 180 * r2 : 60 + 120 * r2;
    const double r3 = r();
    const double life = enemy.isBoss ? 0.35 + 0.5 * r3 : 0.35 + 0.25 * r3;
    const double r4 = r();
    const double size = (enemy.isElite ? 3.5 : 2) + (enemy.isBoss ? 4 * r4 : 2.5 * r4);
    particles.push_back({enemy.x, enemy.y, std::cos(angle) * speed, std::sin(angle) * speed, life, size, color});
  }
  if (enemy.isBoss)
    deathMarks.push_back({enemy.x, enemy.y, 0.65, 0.65, color, 8, enemy.radius + 40, DeathMarkKind::Boss});
  else if (enemy.isElite)
    deathMarks.push_back({enemy.x, enemy.y, 0.38, 0.38, color, 6, enemy.radius + 18, DeathMarkKind::Elite});
}

void Effects::spawnImpact(double x, double y, core::DamageSource source, bool isElite, bool isBoss) {
  if (impacts.size() >= MAX_IMPACTS) impacts.erase(impacts.begin());
  impacts.push_back({x, y, 0.16, 0.16, sourceFeedback(source).color, source, isElite, isBoss});
}

void Effects::spawnDamageText(double x, double y, double amount, core::DamageSource source, bool isElite, bool isBoss) {
  if (texts.size() > MAX_TEXTS) texts.erase(texts.begin());
  const bool onBeat = hooks_.isOnBeat ? hooks_.isOnBeat() : beat_.isOnBeat();
  const auto value = static_cast<long long>(core::js::round(amount));
  for (DamageText& t : texts) {
    if (t.source != source || !(t.life > t.maxLife - MERGE_WINDOW)) continue;
    if (std::hypot(t.x - x, t.y - y) >= MERGE_DISTANCE) continue;
    t.value += value;
    t.hits += 1;
    t.onBeat = t.onBeat || onBeat;
    t.isElite = t.isElite || isElite;
    t.isBoss = t.isBoss || isBoss;
    return;
  }
  const double r1 = r();
  const double life = onBeat ? 0.7 : 0.55;
  texts.push_back({x + 14 * (r1 - 0.5), y - 10, value, life, life, onBeat, source, sourceFeedback(source).color, 1,
                   isElite, isBoss});
  if (onBeat) {
    const FeedbackProfile p = getFeedbackProfile({FeedbackEvent::Hit, true, false, false});
    spawnBurst(x, y, p.burstCount, p.color, p.burstSpeed);
  }
}

void Effects::update(double dt) {
  const double drag = 1 - 4 * dt;
  for (Particle& p : particles) {
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.vx *= drag;
    p.vy *= drag;
    p.life -= dt;
  }
  for (DamageText& t : texts) {
    t.y -= 44 * dt;
    t.life -= dt;
  }
  for (Impact& i : impacts) i.life -= dt;
  for (DeathMark& m : deathMarks) m.life -= dt;
  for (RelicWave& w : relicWaves) w.life -= dt;
  removeExpired(particles);
  removeExpired(texts);
  removeExpired(impacts);
  removeExpired(deathMarks);
  removeExpired(relicWaves);
  damageVignette = std::max(0.0, damageVignette - dt);
}

void Effects::draw(platform::Canvas2D& ctx) const {
  drawImpacts(ctx);
  drawDeathMarks(ctx);
  drawWaves(ctx);
  drawParticles(ctx);
  drawTexts(ctx);
}

namespace {
// The glyph of an impact mark at size s around the origin, as one path.
void traceImpactMark(platform::Canvas2D& ctx, ImpactMark mark, double s) {
  ctx.beginPath();
  switch (mark) {
    case ImpactMark::Cross:
      ctx.moveTo(-s, 0);
      ctx.lineTo(s, 0);
      ctx.moveTo(0, -s);
      ctx.lineTo(0, s);
      ctx.rect(-0.42 * s, -0.42 * s, 0.84 * s, 0.84 * s);
      break;
    case ImpactMark::Star8: star(ctx, 8, s, 0.42 * s, 0); break;
    case ImpactMark::Slash:
      ctx.moveTo(-s, -0.55 * s);
      ctx.lineTo(s, 0.55 * s);
      ctx.moveTo(-0.55 * s, s);
      ctx.lineTo(0.55 * s, -s);
      break;
    case ImpactMark::Star10: star(ctx, 10, s, 0.46 * s, 0); break;
    case ImpactMark::Hexagon: ctx.regularPolygon(0, 0, s, 6, core::PI / 6); break;  // flat top and bottom
    case ImpactMark::Flame:
      ctx.arc(0, 0, 0.7 * s, 0.15 * core::PI, 1.15 * core::PI);
      ctx.arc(0, 0.32 * s, 0.48 * s, 1.15 * core::PI, 2.1 * core::PI);
      break;
    case ImpactMark::Ring: ctx.arc(0, 0, s, 0, core::TAU); break;
  }
}

// An impact's glyph grows and thins over its short life; with sprites its age is taken on this
// many steps, a sprite each.
constexpr double IMPACT_AGE_STEPS = 32;
}  // namespace

void Effects::drawImpacts(platform::Canvas2D& ctx) const {
  const double alpha = ctx.globalAlpha();
  for (const Impact& im : impacts) {
    const double k = 1 - im.life / im.maxLife;
    const ImpactMark mark = sourceFeedback(im.source).mark;
    const double blur = im.isElite || im.isBoss ? 22 : 14;
    const double grow = im.isBoss ? 26 : (im.isElite ? 21 : 16);
    const double thick = im.isBoss ? 5 : 3;
    auto paint = [&](platform::Canvas2D& c, double size, double width) {
      c.setStrokeStyle(im.color);
      c.setShadowColor(im.color);
      c.setLineWidth(width);
      c.setShadowBlur(blur);
      traceImpactMark(c, mark, size);
      c.stroke();
    };
    // with sprites the glyph at its age step with its glow, at the fading alpha
    const double kq = std::round(k * IMPACT_AGE_STEPS) / IMPACT_AGE_STEPS;
    const double s = 5 + kq * grow, width = thick * (1 - kq) + 1;
    const platform::SpriteKey key{.family = platform::SpriteFamily::Impact,
                                  .kind = static_cast<std::uint16_t>(mark),
                                  .step = (im.isBoss ? 2u : 0u) + (im.isElite ? 1u : 0u),
                                  .size = kq,
                                  .blur = blur,
                                  .colorA = im.color};
    // a star's points reach past its size by their mitre
    platform::Figure at{key, s + 2 * width, s + 2 * width, im.x, im.y};
    at.alpha = 1 - k;
    platform::glowFigure(
        ctx, at, [&](platform::Canvas2D& c) { paint(c, s, width); },
        [&](platform::Canvas2D& c) {
          c.save();
          c.setGlobalAlpha(1 - k);
          c.translate(im.x, im.y);
          paint(c, 5 + k * grow, thick * (1 - k) + 1);
          c.restore();
        });
  }
  ctx.setGlobalAlpha(alpha);
}

void Effects::drawDeathMarks(platform::Canvas2D& ctx) const {
  for (const DeathMark& m : deathMarks) {
    const double k = 1 - m.life / m.maxLife;
    const bool boss = m.kind == DeathMarkKind::Boss;
    ctx.save();
    ctx.setGlobalAlpha(1 - k);
    ctx.translate(m.x, m.y);
    const double turn = 0.65 * core::PI * k;
    ctx.rotate(turn);
    const double rad = m.radius * (0.35 + 0.65 * k);
    // on the layered frame both glows go to the glow layer, drawn there at its scale
    platform::drawGlowing(ctx, 22, m.color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(m.color);
      c.setLineWidth(boss ? 5 : 3);
      c.beginPath();
      c.regularPolygon(0, 0, rad, m.sides);
      c.stroke();
    });
    ctx.rotate(-turn);
    platform::drawGlowing(ctx, 22, m.color, [&](platform::Canvas2D& c) {
      c.setFillStyle(m.color);
      c.setFont(boss ? "800 15px system-ui" : "800 10px system-ui");
      c.setTextAlign("center");
      c.fillText(boss ? "BOSS" : "ELITE", 0, -m.radius * (0.45 + 0.75 * k));
    });
    ctx.restore();
  }
}

void Effects::drawWaves(platform::Canvas2D& ctx) const {
  for (const RelicWave& w : relicWaves) {
    const double p = 1 - w.life / w.maxLife;
    ctx.save();
    ctx.setGlobalAlpha(0.9 * (1 - p));
    platform::drawGlowing(ctx, 18, w.color, [&](platform::Canvas2D& c) {
      c.setLineDash({12, 7});
      c.setStrokeStyle(w.color);
      c.setLineWidth(5 - 3 * p);
      c.beginPath();
      c.arc(w.x, w.y, w.radius * (0.25 + 0.75 * p), 0, core::TAU);
      c.stroke();
    });
    ctx.restore();
  }
}

void Effects::drawParticles(platform::Canvas2D& ctx) const {
  if (particles.empty()) return;
  // On the frame's canvas the glows go to the glow layer and the squares of each run of one
  // colour and strength are filled as one path; elsewhere each square with its glow is copied
  // from a sprite per colour and half-pixel size, or filled with its shadow.
  const std::string* color = nullptr;
  double alpha = -1;
  bool open = false, shadowed = false;
  for (const Particle& p : particles) {
    // a square with its glow (blur 10) reaches half its side and 15 px
    if (ctx.culling() && !platform::GlowSprites::mayShow(ctx, p.x, p.y, p.size / 2 + 15)) continue;
    const double a = std::min(p.life / 0.25, 1.0);
    const double sq = platform::glowStep(p.size, 0.5);
    auto paint = [&](platform::Canvas2D& c) {
      c.setFillStyle(p.color);
      c.setShadowColor(p.color);
      c.setShadowBlur(10);
      c.fillRect(-sq / 2, -sq / 2, sq, sq);
    };
    auto inRun = [&](platform::Canvas2D& c) {
      if (!color || *color != p.color || a != alpha) {
        if (open) c.fill();
        if (!color || *color != p.color) c.setFillStyle(p.color);
        if (a != alpha) c.setGlobalAlpha(a);
        color = &p.color;
        alpha = a;
        c.beginPath();
        open = true;
      }
      c.rect(p.x - p.size / 2, p.y - p.size / 2, p.size, p.size);
    };
    auto plain = [&](platform::Canvas2D& c) {
      if (!shadowed) c.setShadowBlur(10);
      shadowed = true;
      if (!color || *color != p.color) {
        c.setFillStyle(p.color);
        c.setShadowColor(p.color);
        color = &p.color;
      }
      c.setGlobalAlpha(a);
      c.fillRect(p.x - p.size / 2, p.y - p.size / 2, p.size, p.size);
    };
    const platform::SpriteKey key{
        .family = platform::SpriteFamily::Particle, .size = sq, .blur = 10, .colorA = p.color};
    platform::Figure whole{key, sq * 0.5, sq * 0.5, p.x, p.y};
    whole.alpha = a;
    platform::glowFigure(ctx, whole, paint, platform::PathFirst{inRun},
                         {key, sq * 0.5, sq * 0.5, p.x, p.y, 0, p.size / sq}, paint, plain);
  }
  if (open) ctx.fill();
  if (shadowed) ctx.setShadowBlur(0);
  ctx.setGlobalAlpha(1);
}

void Effects::drawTexts(platform::Canvas2D& ctx) const {
  if (texts.empty()) return;
  ctx.save();
  ctx.setTextAlign("center");
  ctx.setStrokeStyle("rgba(0,0,0,0.6)");
  ctx.setLineWidth(3);
  struct {
    const char* font = nullptr;
    std::string fill, shadow;
    double blur = -1;
  } state;
  for (const DamageText& t : texts) {
    // a number with its tag and glow reaches less than this far from where it is written
    if (!platform::GlowSprites::mayShow(ctx, t.x, t.y, 80)) continue;
    const std::string fill = t.isElite || t.isBoss ? std::string("#fff4a3") : t.color;
    const std::string value = std::to_string(t.value);
    ctx.setGlobalAlpha(std::min(t.life / (0.6 * t.maxLife), 1.0));
    // the numbers share their state: only what changes from one to the next is set
    auto plain = [&](platform::Canvas2D& c) {
      const char* font = t.onBeat ? NUMBER_FONT_BEAT : NUMBER_FONT;
      const double blur = t.onBeat ? 16 : 0;
      if (font != state.font) c.setFont(state.font = font);
      if (fill != state.fill) c.setFillStyle(state.fill = fill);
      if (blur > 0 && t.color != state.shadow) c.setShadowColor(state.shadow = t.color);
      if (blur != state.blur) c.setShadowBlur(state.blur = blur);
      c.strokeText(value, t.x, t.y);
      c.fillText(value, t.x, t.y);
      if (t.onBeat) {
        c.setFont(state.font = NUMBER_TAG_FONT);
        c.fillText("SYNC", t.x, t.y - 15);
      } else if (t.hits > 1) {
        c.setFont(state.font = NUMBER_TAG_FONT);
        c.fillText("\u00d7" + std::to_string(t.hits), t.x + 16, t.y + 1);
      }
    };
    if (t.onBeat) {
      // A number on the beat glows: from a sprite per value and colours, with its tag.
      const double reachX = 8 + 12 * static_cast<double>(std::max<std::size_t>(value.size(), 3));
      const platform::SpriteKey key{.family = platform::SpriteFamily::DamageText,
                                    .size = static_cast<double>(t.value),
                                    .blur = 16,
                                    .colorA = fill,
                                    .colorB = t.color};
      platform::glowFigure(
          ctx, {key, reachX, 34, t.x, t.y},
          [&](platform::Canvas2D& c) {
            c.setTextAlign("center");
            c.setStrokeStyle("rgba(0,0,0,0.6)");
            c.setLineWidth(3);
            c.setFont(NUMBER_FONT_BEAT);
            c.setFillStyle(fill);
            c.setShadowColor(t.color);
            c.setShadowBlur(16);
            c.strokeText(value, 0, 0);
            c.fillText(value, 0, 0);
            c.setFont(NUMBER_TAG_FONT);
            c.fillText("SYNC", 0, -15);
          },
          plain);
    } else {
      plain(ctx);
    }
  }
  ctx.setShadowBlur(0);
  ctx.setGlobalAlpha(1);
  ctx.restore();
}

void Effects::drawScreen(platform::Canvas2D& ctx, double width, double height) const {
  if (damageVignette <= 0) return;
  const double alpha = std::min(damageVignette / DAMAGE_VIGNETTE_TIME, 1.0) * 0.2;
  // With sprites the frame with its glow, a blur the size of the view, from one picture per
  // view size at the full strength, copied at the fading alpha. The picture's reach is half the
  // backing store, so that it lands on whole pixels and the frame where it would be drawn.
  const double scale = platform::spriteScale(ctx);
  const int w = static_cast<int>(std::lround(width * scale)), h = static_cast<int>(std::lround(height * scale));
  // by the view's height in device pixels, its width the key's size
  const platform::SpriteKey key{.family = platform::SpriteFamily::HurtFrame,
                                .step = static_cast<std::uint32_t>(std::max(h, 0)),
                                .size = static_cast<double>(w),
                                .blur = 28,
                                .colorA = HURT_STROKE,
                                .colorB = HURT_GLOW};
  // one window size at a time: at 1920 x 1080 a picture holds about 9 MB
  platform::keepOnlySize(ctx, key);
  platform::Figure at{key, w / (2 * scale), h / (2 * scale), width / 2, height / 2};
  at.alpha = alpha / 0.2;
  platform::glowFigure(
      ctx, at,
      [&](platform::Canvas2D& c) {
        c.setLineWidth(9);
        c.setStrokeStyle(HURT_STROKE);
        c.setShadowColor(HURT_GLOW);
        c.setShadowBlur(28);
        c.strokeRect(4 - width / 2, 4 - height / 2, width - 8, height - 8);
      },
      [&](platform::Canvas2D& c) {
        c.save();
        c.setLineWidth(9);
        c.setStrokeStyle("rgba(255, 65, 105, " + core::js::numberToString(alpha) + ")");
        c.setShadowColor(HURT_GLOW);
        c.setShadowBlur(28);
        c.strokeRect(4, 4, width - 8, height - 8);
        c.restore();
      });
  ctx.setGlobalAlpha(1);
}

}  // namespace effects
