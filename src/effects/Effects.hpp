#pragma once
// The run's cosmetic combat feedback: particle bursts, hit glyphs, merged damage numbers,
// death marks of elites and bosses, blast waves and the red frame of a hit on the player.
// Driven by the bus; nothing here touches the game. Scatter comes from the platform's
// generator, handed over at construction, so that a seeded run never feels it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DamageSource.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/Random.hpp"

namespace audio {
class RhythmClock;
}

namespace effects {

// What a death burst needs to know of the enemy that died.
struct DeathSubject {
  double x = 0;
  double y = 0;
  double radius = 0;
  std::string color;
  bool isElite = false;
  bool isBoss = false;
};

// What the effects ask of the rest of the game. Any of them may be left empty.
struct EffectsHooks {
  // Whether a hit lands on the beat; the beat clock's default window when empty.
  std::function<bool()> isOnBeat;
  // The dead enemy's position, size, colour and rank; no death burst when empty or none.
  std::function<std::optional<DeathSubject>(const std::shared_ptr<enemies::Enemy>&)> describeEnemy;
  // Where a broken cache stood; no burst when empty or none.
  std::function<std::optional<core::Vec2>(const std::shared_ptr<arena::ArenaObject>&)> locateObject;
};

struct Particle {
  double x, y, vx, vy, life, size;
  std::string color;
};

struct DamageText {
  double x, y;
  long long value;
  double life, maxLife;
  bool onBeat;
  core::DamageSource source;
  std::string color;
  int hits;
  bool isElite, isBoss;
};

struct Impact {
  double x, y, life, maxLife;
  std::string color;
  core::DamageSource source;
  bool isElite, isBoss;
};

// Whose death a mark shows: the boss's is larger, and each writes its own word.
enum class DeathMarkKind : std::uint8_t { Elite, Boss };

struct DeathMark {
  double x, y, life, maxLife;
  std::string color;
  int sides;
  double radius;
  DeathMarkKind kind;
};

struct RelicWave {
  double x, y, radius;
  std::string color;
  double life, maxLife;
};

inline constexpr std::size_t MAX_LIVE_PARTICLES = 240;  // bursts are refused above this
inline constexpr std::size_t MAX_TEXTS = 36;            // the oldest gives way above this
inline constexpr std::size_t MAX_IMPACTS = 48;
inline constexpr std::size_t MAX_WAVES = 6;
inline constexpr double DAMAGE_VIGNETTE_TIME = 0.24;

class Effects {
 public:
  // `cosmetic` scatters the bursts and numbers; `beat` tells whether a hit lands on the beat.
  Effects(platform::Random& cosmetic, const audio::RhythmClock& beat, EffectsHooks hooks = {});
  ~Effects();
  Effects(const Effects&) = delete;
  Effects& operator=(const Effects&) = delete;

  void spawnBurst(double x, double y, int count, const std::string& color, double maxSpeed);
  void spawnDashFlash(double x, double y, double dirX, double dirY);
  void spawnRelicWave(double x, double y, double radius, const std::string& color);
  void spawnDeathBurst(const DeathSubject& enemy);
  void spawnImpact(double x, double y, core::DamageSource source, bool isElite, bool isBoss);
  void spawnDamageText(double x, double y, double amount, core::DamageSource source = core::DamageSource::Generic,
                       bool isElite = false, bool isBoss = false);

  // Real frame time, "running" state only.
  void update(double dt);
  // World space, inside the camera's transform.
  void draw(platform::Canvas2D& ctx) const;
  // Screen space, over a view of the given CSS size.
  void drawScreen(platform::Canvas2D& ctx, double width, double height) const;
  // Drops every bus listener; the object is not used afterwards.
  void dispose();

  std::vector<Particle> particles;
  std::vector<DamageText> texts;
  std::vector<Impact> impacts;
  std::vector<DeathMark> deathMarks;
  std::vector<RelicWave> relicWaves;
  double damageVignette = 0;

 private:
  void drawImpacts(platform::Canvas2D& ctx) const;
  void drawDeathMarks(platform::Canvas2D& ctx) const;
  void drawWaves(platform::Canvas2D& ctx) const;
  void drawParticles(platform::Canvas2D& ctx) const;
  void drawTexts(platform::Canvas2D& ctx) const;

  double r() { return cosmetic_.next(); }

  platform::Random& cosmetic_;
  const audio::RhythmClock& beat_;
  EffectsHooks hooks_;
  core::Subscriptions subs_;
};

}  // namespace effects
