#pragma once
// A floor for the objective kinds and the floor rules without a game object: a player that
// records the hits and drains it takes, a plain enemy list, the floor's spawner and plan on an
// 800 x 600 view, and every announcement, shake and burst read back as a record.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arena/Arena.hpp"
#include "audio/RhythmClock.hpp"
#include "enemies/bosses/Boss.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "objectives/FloorContext.hpp"
#include "platform/Platform.hpp"

namespace fakes {

class FakePlayer final : public enemies::PlayerTarget {
 public:
  double x() const override { return at.x; }
  double y() const override { return at.y; }
  double radius() const override { return size; }
  double hp() const override { return health; }
  double maxHp() const override { return maxHealth; }
  bool applyIncomingDamage(double amount) override {
    hits.push_back(amount);
    if (shielded) return false;
    health -= amount;
    return true;
  }
  void touchedByEnemy(enemies::Enemy&) override {}
  double groundSlowFactor() const override { return 1; }
  void setGroundSlowFactor(double) override {}
  bool dead() const { return health <= 0; }

  core::Vec2 at;
  double size = 14;
  double health = 100, maxHealth = 100;
  std::vector<double> hits;  // every hit asked, whether it landed or not
  bool shielded = false;     // an invulnerability window: the hits are asked but none lands
};

struct Toast {
  std::string text;
  double durationMs;
  std::string iconId;
};

struct BossRequest {
  int floor;
  std::optional<core::Vec2> at;  // none: the floor picks the point
};

struct Burst {
  core::Vec2 at;
  int count;
  std::string color;
  double maxSpeed;
};

class FakeFloorContext final : public objectives::FloorContext {
 public:
  explicit FakeFloorContext(int floor = 1)
      : floorPlan(arena::FloorPlan::forFloor(floor)), floorSpawner(&view, beat, floor), arenaView_(floorPlan) {
    view.width = 800;
    view.height = 600;
  }

  enemies::PlayerTarget* player() override { return hasPlayer ? &thePlayer : nullptr; }
  const enemies::PlayerTarget* player() const override { return hasPlayer ? &thePlayer : nullptr; }
  core::Vec2 playerFacing() const override { return facing; }
  void drainPlayer(double amount) override {
    drains.push_back(amount);
    thePlayer.health -= amount;
  }
  void setControlsInverted(bool inverted) override { controlsInverted = inverted; }

  const enemies::EnemyList& enemies() const override { return enemyList; }
  void addEnemy(std::shared_ptr<enemies::Enemy> enemy) override { enemyList.push_back(std::move(enemy)); }
  enemies::EnemySpawner* spawner() override { return &floorSpawner; }
  void throwHorde() override { ++hordes; }

  // The floor's boss for that number, 340 px right of the player unless a point is given.
  std::shared_ptr<enemies::Boss> bringBoss(int floor, std::optional<core::Vec2> at) override {
    bossRequests.push_back({floor, at});
    enemies::BossOptions options;
    const core::Vec2 p = at.value_or(core::Vec2{thePlayer.at.x + 340, thePlayer.at.y});
    options.x = p.x;
    options.y = p.y;
    auto boss = enemies::makeBoss(floor, options, beat);
    enemyList.push_back(boss);
    bossesBrought.push_back(boss);
    return boss;
  }
  bool handOverBoss(enemies::Boss& boss) override {
    ++handOvers;
    return boss.fullyDead();
  }

  void toast(std::string_view text, double durationMs, std::string_view iconId) override {
    toasts.push_back({std::string(text), durationMs, std::string(iconId)});
  }
  void showAscensionGate(double timeLimit) override { gateBanners.push_back(timeLimit); }
  void shake(double amount) override { shakes.push_back(amount); }
  void burst(core::Vec2 at, int count, std::string_view color, double maxSpeed) override {
    bursts.push_back({at, count, std::string(color), maxSpeed});
  }

  const arena::FloorPlan& plan() const override { return floorPlan; }
  const arena::Camera& camera() const override { return view; }
  double hudTopInset() const override { return topInset; }
  const enemies::ArenaView& arena() const override { return arenaView_; }
  double runTime() const override { return clock; }
  double animationClockMs() const override { return services.clock.now(); }
  void setSpeedMult(double mult) override { speedMult = mult; }
  void setXpMult(double mult) override { xpMult = mult; }
  void setFog(bool on) override { fog = on; }
  void grantRareCache() override { ++rareCaches; }
  void keepListener(core::Unsubscribe release) override {
    if (listener) listener();
    listener = std::move(release);
  }

  ~FakeFloorContext() override {
    if (listener) listener();
  }

  // The toasts whose text holds `part`.
  int toastsWith(std::string_view part) const {
    int n = 0;
    for (const Toast& t : toasts) n += t.text.find(part) != std::string::npos;
    return n;
  }

  // The installed fakes: their clock drives the beat and the animations, their generator the
  // view's shake.
  platform::Platform& services = platform::current();
  audio::RhythmClock beat{services.clock};
  FakePlayer thePlayer;
  bool hasPlayer = true;
  core::Vec2 facing{1, 0};
  bool controlsInverted = false;
  std::vector<double> drains;
  enemies::EnemyList enemyList;
  arena::Camera view{services.random};
  double topInset = 0;  // the HUD's panels over the view's top
  arena::FloorPlan floorPlan;
  enemies::EnemySpawner floorSpawner;
  int hordes = 0;
  std::vector<BossRequest> bossRequests;
  std::vector<std::shared_ptr<enemies::Boss>> bossesBrought;
  int handOvers = 0;
  std::vector<Toast> toasts;
  std::vector<double> gateBanners;
  std::vector<double> shakes;
  std::vector<Burst> bursts;
  double clock = 0;
  double speedMult = 1, xpMult = 1;
  bool fog = false;
  int rareCaches = 0;
  core::Unsubscribe listener;

 private:
  class PlanArena final : public enemies::ArenaView {
   public:
    explicit PlanArena(const arena::FloorPlan& plan) : plan_(plan) {}
    double arenaRadius() const override { return plan_.radius; }
    arena::Polygon arenaPoints(double radius) const override { return arena::arenaPoints(plan_.floor, radius); }

   private:
    const arena::FloorPlan& plan_;
  };
  PlanArena arenaView_;
};

}  // namespace fakes
