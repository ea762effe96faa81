#pragma once
// Every enemy kind as one row of a constant table: its text id, its step, its body and marks,
// and the parts it plays in the rules passes. The enemy, its drawing and the rules read their
// kind's row instead of asking which kind it is.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/KeyedRows.hpp"
#include "core/Math.hpp"
#include "enemies/EnemyKind.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/SpriteKey.hpp"

namespace enemies {

class Enemy;
class PlayerTarget;

// One hostile step as a kind sees it: the way to the player and the moves along it.
struct Pursuit {
  Enemy& self;
  PlayerTarget& player;
  EnemyProjectileList* shots;  // none: the kind holds its fire
  double dt;
  double v;          // this step's speed, every factor applied
  double dx, dy, d;  // to the player
  bool canMove;      // false with the player on top of it
  double ux, uy;     // the unit way to the player; 0 when it cannot move

  void approach(double k) const;
  void retreat(double k) const { approach(-k); }
  // Sideways around the player; side is +1 or -1.
  void circle(double k, double side) const;
};

// How the body polygon turns.
enum class Facing : std::uint8_t { Spin, Heading, Fixed };

struct BodyShape {
  int sides;
  double scale;  // of the drawn radius
  Facing facing;
  double turn;  // Spin: the factor on the spin; Fixed: the angle itself
};

// The sprite key of a body's outline (a square's, or the polygon of `shape`), painted at the
// step `turnStep` of its turn when `turnedIn`, for its glow; its figure's key adds to it.
platform::SpriteKey bodyOutlineKey(const BodyShape& shape, bool square, int turnStep, bool turnedIn);

// What a kind does in the passes over the whole list.
struct KindRoles {
  bool relayAura = false;     // hurries and strengthens hostiles nearby, never another relay
  bool guardianAura = false;  // shields hostiles nearby, never another guardian
  bool dropsPools = false;
  bool summons = false;
  bool fuses = false;  // small ones in a crowd fuse into a brute
};

// (cx, cy) is where the body is drawn this frame and r its drawn radius; t the page's clock.
using StepFn = void (*)(Enemy& e, const Pursuit& p);
using BodyFn = void (*)(const Enemy& e, const BodyShape& shape, platform::Canvas2D& ctx, double cx, double cy,
                        double r);
using UnderlayFn = void (*)(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r);
using MarksFn = void (*)(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);

struct EnemyKindRow {
  EnemyKind kind;
  const char* id;
  StepFn step;
  BodyFn traceBody;  // begins a new path
  BodyShape body;
  UnderlayFn underlay = nullptr;       // the role shape under the body, in the silhouette's style
  MarksFn marksUnderShield = nullptr;  // drawn before a guardian's shield ring
  MarksFn marksOverShield = nullptr;   // drawn after it
  // The marks lie clear of the face above a small size, as a guardian's shield ring always
  // does: the face may be drawn before them, with the body.
  bool marksClearOfFace = false;
  KindRoles roles = {};
};

// Defined beside the enemy's step (Enemy.cpp) and its drawing (EnemyRender.cpp).
namespace kinds {
void stepChaser(Enemy& e, const Pursuit& p);
void stepSpitter(Enemy& e, const Pursuit& p);
void stepBomber(Enemy& e, const Pursuit& p);
void stepRelay(Enemy& e, const Pursuit& p);
void stepGuardian(Enemy& e, const Pursuit& p);
void stepSummoner(Enemy& e, const Pursuit& p);
void stepSeeder(Enemy& e, const Pursuit& p);
void stepSniper(Enemy& e, const Pursuit& p);
void stepStill(Enemy& e, const Pursuit& p);

void tracePolygonBody(const Enemy& e, const BodyShape& shape, platform::Canvas2D& ctx, double cx, double cy, double r);
void traceChaserBody(const Enemy& e, const BodyShape& shape, platform::Canvas2D& ctx, double cx, double cy, double r);

void spitterUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r);
void bomberUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r);
void sniperUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r);
void seederUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r);

void relayMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);
void guardianMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);
void summonerMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);
void seederMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);
void demolisherMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);
void sniperMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t);
}  // namespace kinds

// In the enum's order.
inline constexpr EnemyKindRow ENEMY_KINDS[] = {
    {.kind = EnemyKind::Chaser,
     .id = "chaser",
     .step = kinds::stepChaser,
     .traceBody = kinds::traceChaserBody,  // a square, or this triangle when small
     .body = {3, 1.25, Facing::Heading, 0},
     .roles = {.fuses = true}},
    {.kind = EnemyKind::Spitter,
     .id = "spitter",
     .step = kinds::stepSpitter,
     .traceBody = kinds::tracePolygonBody,
     .body = {5, 1.12, Facing::Spin, 0.5},
     .underlay = kinds::spitterUnderlay},
    {.kind = EnemyKind::Bomber,
     .id = "bomber",
     .step = kinds::stepBomber,
     .traceBody = kinds::tracePolygonBody,
     .body = {4, 1.15, Facing::Fixed, core::PI / 4},
     .underlay = kinds::bomberUnderlay},
    {.kind = EnemyKind::Relay,
     .id = "relay",
     .step = kinds::stepRelay,
     .traceBody = kinds::tracePolygonBody,
     .body = {6, 1.12, Facing::Spin, 0.35},
     .marksUnderShield = kinds::relayMarks,
     .marksClearOfFace = true,
     .roles = {.relayAura = true}},
    {.kind = EnemyKind::Guardian,
     .id = "guardian",
     .step = kinds::stepGuardian,
     .traceBody = kinds::tracePolygonBody,
     .body = {6, 1.12, Facing::Spin, 0.35},
     .marksUnderShield = kinds::guardianMarks,
     .marksClearOfFace = true,
     .roles = {.guardianAura = true}},
    {.kind = EnemyKind::Summoner,
     .id = "summoner",
     .step = kinds::stepSummoner,
     .traceBody = kinds::tracePolygonBody,
     .body = {5, 1.15, Facing::Spin, 0.45},
     .marksUnderShield = kinds::summonerMarks,
     .marksClearOfFace = true,
     .roles = {.summons = true}},
    {.kind = EnemyKind::Seeder,
     .id = "seeder",
     .step = kinds::stepSeeder,
     .traceBody = kinds::tracePolygonBody,
     .body = {4, 1.12, Facing::Spin, 0.6},
     .underlay = kinds::seederUnderlay,
     .marksOverShield = kinds::seederMarks,
     .roles = {.dropsPools = true}},
    {.kind = EnemyKind::Sniper,
     .id = "sniper",
     .step = kinds::stepSniper,
     .traceBody = kinds::tracePolygonBody,
     .body = {3, 1.18, Facing::Heading, 0},
     .underlay = kinds::sniperUnderlay,
     .marksOverShield = kinds::sniperMarks},
    {.kind = EnemyKind::Demolisher,
     .id = "demolisher",
     .step = kinds::stepChaser,
     .traceBody = kinds::tracePolygonBody,
     .body = {8, 1.18, Facing::Spin, 0.22},
     .marksOverShield = kinds::demolisherMarks,
     .marksClearOfFace = true},
    {.kind = EnemyKind::Anchor,
     .id = "anchor",
     .step = kinds::stepStill,
     .traceBody = kinds::tracePolygonBody,
     .body = {4, 1, Facing::Spin, 1}},
};

static_assert(core::rowsInKeyOrder(ENEMY_KINDS, ENEMY_KIND_COUNT, [](const EnemyKindRow& row) { return row.kind; }),
              "one row per kind, in the enum's order");

constexpr const EnemyKindRow& kindRow(EnemyKind kind) { return ENEMY_KINDS[static_cast<std::size_t>(kind)]; }

}  // namespace enemies
