#pragma once
// The one class of every hostile on a floor: standard enemies and elites, summoned walkers,
// fused brutes, boss minions, and the base of every boss. Its `kind` picks its row in the
// kind table (EnemyKinds.hpp), which holds its step, its look and its part in the rules.
// An enemy never leaves its list by itself: it sets `dead` and the list's owner filters it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/CombatTarget.hpp"
#include "core/Events.hpp"
#include "enemies/EnemyKind.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/SpriteKey.hpp"

namespace enemies {

class PlayerTarget;
class Enemy;

using EnemyList = std::vector<std::shared_ptr<Enemy>>;

struct EnemyOptions {
  double x = 0;
  double y = 0;
  double hp = 20;
  double speed = 80;
  double contactDamage = 10;
  double xpValue = 1;
  double radius = 13;
  std::string color = "#ff2e6e";
  bool isElite = false;
  EnemyKind kind = EnemyKind::Chaser;
};

// State that only one kind uses; every enemy carries it so that the constructor's draws stay
// the same whatever the kind.
struct SpitterState {
  double preferredRange = 260;
  double fireInterval = 2.6;
  double fireTimer = 0;
};

struct BomberState {
  bool arming = false;
  double armTimer = 0.7;
  double explodeRadius = 95;
  double explodeDamage = 22;
};

struct SniperState {
  double cooldown = 0;
  double aimTimer = 0;
  double angle = 0;  // fixed when the aim starts
};

struct SeederState {
  double dropTimer = 0;
};

struct SummonerState {
  double timer = 0;
  double flash = 0;  // the call's ring
};

struct DemolisherState {
  double radius = 145;
  double playerDamage = 26;
  double enemyDamage = 90;
};

// This frame's music as the drawing reads it; both 0 in silence.
struct DrawAudio {
  double treble = 0;
  double impact = 0;
  double time = 0;  // the frame's time in seconds, as the renderer has it
  // the swell is the last frame's: drawn sizes hold from frame to frame
  bool steady = false;
};

// The numbers of an enemy's colours in the glow cache, kept from frame to frame so that no stamp
// looks its colours up by their texts; looked up again when its colour changes (an ally's) or
// the cache starts afresh.
struct LookColours {
  std::string color;          // the colour they were looked up for
  platform::GlowColours own;  // the colour alone
  // by the shade of the body (its fill and glow this frame): the two, then with the colour
  static constexpr std::size_t SHADES = 6;
  std::array<platform::GlowColours, SHADES> body, joint;
};

class Enemy : public core::CombatTarget, public std::enable_shared_from_this<Enemy> {
 public:
  // Makes exactly five run-random draws, always in the same order, whatever the kind.
  explicit Enemy(const EnemyOptions& options);

  // One step of world time. `enemyProjectiles` receives the shots (none fired without it);
  // `allEnemies` is read only in ally mode. A dead enemy takes no step.
  virtual void update(double dt, PlayerTarget& player, EnemyProjectileList* enemyProjectiles, double speedMult = 1,
                      EnemyList* allEnemies = nullptr);
  virtual void updateAlly(double dt, EnemyList* allEnemies);
  void separateFrom(Enemy& other);
  void explode(PlayerTarget& player);
  bool takeDamage(double amount, const core::DamageMeta* meta = nullptr) override;

  virtual void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {});
  // How far this enemy's drawing can reach from its centre at most (swelling, marks, glow).
  double drawReach() const;
  // The enemy:died payload of this enemy as it stands.
  core::ev::EnemyDied deathNotice() const;

  // Body
  std::string color;
  EnemyKind kind;
  double speed;
  double contactDamage;
  double xpValue;

  bool isAnchor = false;
  bool acceptsRelaySupport = false;

  // Presentation and motion
  LookColours lookColours;
  double hitFlash = 0;
  double moveAngle = 0;
  double spin = 0;

  // Per kind
  SpitterState spitter;
  BomberState bomber;
  SniperState sniper;
  SeederState seeder;
  SummonerState summoner;
  DemolisherState demolisher;

  // Support auras, rewritten every frame
  bool relayBuffed = false;
  double relaySpeedMult = 1;
  double relayDamageMult = 1;
  bool guardianShielded = false;
  double guardianDamageReduction = 0;

  // Camping pressure
  int campTier = 0;
  bool campRage = false;
  double campSpeedMult = 1;
  double campDamageMult = 1;

  // Ally mode
  double allyTimer = 0;
  double allyAttackCooldown = 0;
  double allyDamage = 30;

 protected:
  void emitDeath();
};

}  // namespace enemies
