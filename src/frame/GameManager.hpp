#pragma once
// The game object: owns the program-wide components, the current run and floor, the state,
// the one frame loop, the permanent bus wiring, pause, resize and the Escape key.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/ArenaObject.hpp"
#include "arena/Camera.hpp"
#include "arena/FloorPlan.hpp"
#include "arena/Renderer.hpp"
#include "audio/AudioManager.hpp"
#include "audio/MusicManager.hpp"
#include "audio/TempoRule.hpp"
#include "effects/Effects.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "enemies/EnemyRules.hpp"
#include "enemies/EnemySpawner.hpp"
#include "enemies/PlayerTarget.hpp"
#include "frame/RunState.hpp"
#include "input/Input.hpp"
#include "platform/Platform.hpp"
#include "player/PlayerController.hpp"
#include "progression/XPSystem.hpp"
#include "weapons/Projectile.hpp"
#include "weapons/Weapon.hpp"

namespace ui {
class UIManager;
}

namespace frame {

namespace State {
inline constexpr std::string_view MENU = "menu";
inline constexpr std::string_view RUNNING = "running";
inline constexpr std::string_view PAUSED = "paused";
inline constexpr std::string_view LEVELUP = "levelup";
inline constexpr std::string_view FLOORCLEAR = "floorclear";
inline constexpr std::string_view GAMEOVER = "gameover";
}  // namespace State

class GameManager {
 public:
  static constexpr double MAX_FRAME_TIME = 0.05;
  static constexpr double MAX_PIXEL_RATIO = 2;
  static constexpr int PERMANENT_LISTENERS = 18;

  // Builds and wires everything on the page's canvas element and requests the first frame.
  explicit GameManager(platform::Element canvas);
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // ---- frame and update (GameManagerLoop.cpp) ----
  void loop(double now);
  void update(double dt);
  void render(double t);
  void updateBuffHud(double dt);
  void updateMusicTempo(double dt);
  bool hasFullHealthXpBonus() const;

  // ---- pause, resize, input routing (GameManager.cpp) ----
  void togglePause();
  void handleResize();
  void handleGamepadInput();

  // ---- run and floor lifecycle (GameManagerRun.cpp) ----
  void showMenu();
  void startRun(std::string_view classId, std::string_view name, std::string_view powerId);
  void nextFloor();
  void beginAscension();
  void completeFloor();
  void updateContractHud();
  void offerRiskChoice();
  void offerRelicChoice();
  void enterLevelUp();
  // The pick of the risk choice: "climb", "rest" or "scavenge".
  void pickRisk(std::string_view id);
  double arenaRadius() const { return plan.radius; }

  // ---- program-wide ----
  platform::Element canvas = 0;
  platform::Canvas2D& ctx;
  std::unique_ptr<input::Input> input;
  arena::Camera camera;
  std::unique_ptr<ui::UIManager> ui;
  std::unique_ptr<audio::AudioManager> sound;
  std::unique_ptr<audio::MusicManager> music;
  std::string state{State::MENU};
  bool dailyMode = false;
  std::optional<std::string> dailyDay;
  double lastFrame = 0;
  double dashXpCost = 2;
  // this frame's read of the music
  double pulse = 0;
  std::optional<audio::MusicBands> bands;
  std::optional<double> impact;
  std::optional<double> energyRatio;
  audio::TempoRule tempo;
  // The render pipeline; it owns the two bloom buffers.
  arena::Renderer renderer;
  // The view's device pixel ratio as last sized (capped).
  double pixelRatio = 1;

  // ---- run ----
  RunState run;
  int runsStarted = 0;
  double timeScale = 1;
  std::unique_ptr<player::PlayerController> player;
  weapons::WeaponList weapons;
  std::unique_ptr<effects::Effects> effects;
  std::unique_ptr<progression::XPSystem> xpSystem;
  // The run's player as the enemies and crystals see it.
  std::unique_ptr<enemies::PlayerTarget> playerLink;

  // ---- floor ----
  FloorState floorState;
  // What the floor number decides: arena shape and size, theme, boss floor.
  arena::FloorPlan plan = arena::FloorPlan::forFloor(0);
  weapons::ProjectileList projectiles;
  enemies::EnemyList enemies;
  enemies::EnemyProjectileList enemyProjectiles;
  enemies::HazardList enemyHazards;
  arena::ArenaObjectList arenaObjects;
  std::unique_ptr<enemies::EnemySpawner> spawner;

  // Tests read the update's steps back in order through this hook.
  std::function<void(std::string_view step)> traceStep;

 private:
  void trace(std::string_view step) {
    if (traceStep) traceStep(step);
  }
  void subscribePermanentListeners();
  void onKeyDown(platform::DomEvent& e);
  void frameRequest();
  effects::EffectsHooks effectsHooks();
  arena::WorldLayers makeWorldLayers();
  arena::RenderInput renderInput;
};

}  // namespace frame
