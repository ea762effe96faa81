#pragma once
// The boss base, itself the Colossus: a short inert entrance, a cycle of telegraphed attacks
// whose telegraphs end on beats of the music, a one-way enrage at half of its hit points. The
// six other bosses derive from it and change its fields, its step and its look.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/BossType.hpp"
#include "core/Math.hpp"
#include "enemies/Enemy.hpp"

namespace audio {
class RhythmClock;
}

namespace enemies {

class ArenaView;

// The record every boss constructor takes.
struct BossOptions {
  double x = 0;
  double y = 0;
  int level = 1;      // the player's level when the boss is made
  double hpMult = 1;  // the floor's hit-point factor
  std::optional<int> floor;
  bool isHalf = false;  // the Mitosis's second half
};

// How the shots of one boss volley fly and hurt.
struct VolleyShot {
  double speed = 0;
  double damage = 0;
  double lifetime = 0;
  std::string_view color;
  double radius = 6;
};

// The direction of shot i of a fan of count shots centred on center, spacing radians apart.
double fanAngle(double center, int i, int count, double spacing);

// The step of a boss's attack pattern; each boss uses a few of them.
enum class BossBehavior : std::uint8_t {
  Chase,
  Telegraph,
  Charge,
  Spit,
  Reposition,
  Summon,
  Orbit,
  PrismTelegraph,
  Fortify,
  OpenTelegraph,
  Open,
  AnchorPatrol
};

// "chase", "telegraph", ..., "anchorPatrol".
std::string_view behaviorId(BossBehavior behavior);

// What one boss type is made of before it moves: its type, its name, its look and its
// numbers on top of the Colossus's body.
struct BossKind {
  core::BossType bossType;  // the key of its music, relic and dossier
  const char* nameKey;
  const char* color;
  int sides;
  int sidesEnraged;
  double hpFactor;  // on the Colossus's hit points
  double speed;
  BossBehavior behavior;  // the first step of its pattern
  double behaviorTimer;
  double telegraphWidth = 54;
};

// One row per boss type, each beside its class.
extern const BossKind COLOSSUS_KIND, EYE_KIND, HIVE_KIND, MITOSIS_KIND, PRISM_KIND, CITADEL_KIND, ANCHOR_KIND;

class Boss : public Enemy {
 public:
  static constexpr double BASE_HP = 4200;
  static constexpr double HP_PER_LEVEL = 160;
  static constexpr double ENTRANCE_DURATION = 1.35;

  // round((4200 + 160 x level) x hpMult), halves up.
  static double baseHitPoints(int level, double hpMult);

  // The beat clock ends the telegraphs on a beat.
  Boss(const BossOptions& options, const audio::RhythmClock& beat);

  // The frame every boss shares: a dead boss does nothing; the vortex mark fades; the entrance
  // holds it still; then the count-down, the enrage test, and the boss's own step.
  void update(double dt, PlayerTarget& player, EnemyProjectileList* enemyProjectiles, double speedMult = 1,
              EnemyList* enemies = nullptr) final;
  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;

  virtual void enrage();
  // What the boss bar shows.
  virtual double totalHp() const { return hp; }
  // Whether the fight is won.
  virtual bool fullyDead() const { return dead; }
  // The floor's arena geometry, for the one boss that places things in it; kept, not owned.
  virtual void bindArena(const ArenaView*) {}

  // True while the entrance runs: the caller then does nothing else this frame.
  bool tickPresentation(double dt);
  bool shouldEnrage() const;
  double movementSpeed(double speedMult) const;

  // The radial volley and the fan at the end of a charge; nothing without a shot list.
  void spitBurst(EnemyProjectileList* enemyProjectiles);
  void impactBurst(EnemyProjectileList* enemyProjectiles);

  void drawEntrance(platform::Canvas2D& ctx, double progress) const;
  void drawAttackTelegraph(platform::Canvas2D& ctx) const;

  core::BossType bossType = core::BossType::Colossus;
  int level = 1;
  std::string name;
  int sides = 6;
  BossBehavior behavior = BossBehavior::Chase;
  double behaviorTimer = 3;
  int cycle = 0;
  core::Vec2 chargeDir{1, 0};
  double chargeSpeed = 470;
  bool enraged = false;
  double pace = 1;
  std::optional<double> enrageThreshold;  // none: half of maxHp
  double entranceDuration = ENTRANCE_DURATION;
  double entranceTimer = ENTRANCE_DURATION;
  int phaseSidesEnraged = 10;
  double telegraphRange = 900;
  double telegraphWidth = 54;

  // Hand-over of what the boss makes in its step, for the boss objective to append to the
  // enemy list later in the same frame.
  std::shared_ptr<Boss> pendingClone;
  EnemyList pendingAdds;

 protected:
  // The way to the player; a distance of 0 counts as 1.
  struct Aim {
    double dx, dy, dist, nx, ny;
  };
  // What the boss's own step is given, the aim taken after the enrage test.
  struct BossStep {
    double dt;
    PlayerTarget& player;
    EnemyProjectileList* shots;
    double speedMult;
    EnemyList* enemies;
    Aim aim;
  };

  Boss(const BossOptions& options, const audio::RhythmClock& beat, const BossKind& bossKind);

  // Before the entrance is ticked, every frame (the Mitosis pairs its charges here).
  virtual void beforeEntrance(double /*dt*/, const PlayerTarget& /*player*/) {}
  // The boss's own timers after the entrance; the base counts the pattern's timer down.
  virtual void countDown(double dt) { behaviorTimer -= dt; }
  // The boss's own step; the base is the Colossus's pattern.
  virtual void step(const BossStep& s);

  Aim aimAt(const PlayerTarget& player) const;
  // Sets hp and maxHp to round(maxHp x factor).
  void scaleHitPoints(double factor);
  // The base look: entrance rings, telegraph band, charge trail, rings, body, core, eyes.
  void drawBoss(platform::Canvas2D& ctx, const DrawAudio& audio) const;
  // Its steps, at the drawn radius r; s is the beat clock's time in seconds, now in milliseconds.
  void drawChargeTrail(platform::Canvas2D& ctx, double r) const;
  void drawRings(platform::Canvas2D& ctx, double r, double now) const;
  void drawBody(platform::Canvas2D& ctx, double r, double s) const;
  void drawFace(platform::Canvas2D& ctx, double r, double s) const;
  // The emit of the base enrage, with the colour just set.
  void announceEnrage() const;
  // Volleys from the boss's centre: one shot along angle; a fan centred on center; a ring of
  // count shots evenly around the full turn from a run-random start (one draw).
  void fireShot(EnemyProjectileList& shots, double angle, const VolleyShot& shot) const;
  void fireFan(EnemyProjectileList& shots, double center, int count, double spacing, const VolleyShot& shot) const;
  void fireRing(EnemyProjectileList& shots, int count, const VolleyShot& shot) const;
  // Back to next after an attack, for (base + a run-random share of spread) x pace seconds.
  void restAfterAttack(BossBehavior next, double base, double spread);

  const audio::RhythmClock& beat;
};

using BossPtr = std::shared_ptr<Boss>;

}  // namespace enemies
