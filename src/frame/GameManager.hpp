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
#include "audio/MusicManager.hpp"
#include "audio/TempoRule.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "effects/Effects.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "enemies/EnemyRules.hpp"
#include "enemies/EnemySpawner.hpp"
#include "enemies/PlayerTarget.hpp"
#include "frame/ArenaLink.hpp"
#include "frame/Floor.hpp"
#include "frame/RunState.hpp"
#include "objectives/FloorObjective.hpp"
#include "platform/Platform.hpp"
#include "player/BastionZone.hpp"
#include "player/PlayerController.hpp"
#include "progression/Relics.hpp"
#include "records/League.hpp"
#include "progression/UpgradeSystem.hpp"
#include "progression/XPSystem.hpp"
#include "ui/HudTypes.hpp"
#include "weapons/Projectile.hpp"
#include "weapons/TargetGrid.hpp"
#include "weapons/Weapon.hpp"

namespace audio {
class AudioManager;
}  // namespace audio
namespace input {
class Input;
}  // namespace input
namespace player {
class Pickups;
struct PowerDef;
}  // namespace player
namespace ui {
class UIManager;
struct GodEnemyRow;
}  // namespace ui

namespace frame {

struct State {
  static constexpr std::string_view MENU = "menu";
  static constexpr std::string_view RUNNING = "running";
  static constexpr std::string_view PAUSED = "paused";
  static constexpr std::string_view LEVELUP = "levelup";
  static constexpr std::string_view FLOORCLEAR = "floorclear";
  static constexpr std::string_view GAMEOVER = "gameover";
};

// How a run ended, for the game-over title.
enum class RunEnd { Death, Abandon };

class GameManager {
 public:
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
  // The floor's objective has completed in this frame: the gate replaces it, or the gate's own
  // completion ends the floor; true when it handed over (the frame's update ends there).
  bool handleObjectiveCompletion();
  void updateContractHud();
  void offerRiskChoice();
  void offerRelicChoice();
  void enterLevelUp();
  // The pick of the risk choice: "climb", "rest" or "scavenge".
  void pickRisk(std::string_view id);

  // ---- level-up and relics (GameManagerProgression.cpp) ----
  // A card of that offer; only while it is the open offer and the state is "levelup".
  void pickUpgrade(int offer, const progression::UpgradeCard& card);
  // A relic of the open relic choice; once, and only while it is on screen.
  void pickRelic(const progression::RelicDef& relic);
  // The upgrade rows followed by one row per relic taken.
  std::vector<core::BuffEntry> progressionBuffs() const;
  // Closes an open level-up offer: its screen goes and a later pick of it does nothing.
  void closeLevelUp();
  // Opens the offer of a level held back while no card could be shown; in a running frame.
  void offerHeldLevelUp();
  double arenaRadius() const { return floor_.plan().radius; }

  // ---- end of run and live rank (GameManagerEnd.cpp) ----
  // On death or abandon: records, fragments, contract, boards, league, then the game-over
  // screen; once per run.
  void enterGameOver(RunEnd how = RunEnd::Death);
  void updateLiveRank(double dt);

  // ---- arsenal: powers, the tank's charge, bastion zones (GameManagerArsenal.cpp) ----
  void updateSuperPowers(double dt);
  void triggerAdrenaline();
  void endAdrenaline();
  void triggerEquippedPower();
  void endEquippedPower();
  // The tank's charge sweep over this frame's movement, from where the player stood before it.
  void handleShieldChargeHits(core::Vec2 from);
  void updateBastionZones(double dt);
  void drawBastionZones(platform::Canvas2D& ctx) const;

  // ---- the page's console, on the developer's own machine (DevScene.cpp) ----
  static bool devAvailable();
  const std::string& currentState() const { return state_; }
  int floorNumber() const { return run_.floor; }
  int kills() const { return run_.kills; }
  double playerX() const;
  void gainXp(double amount);
  // The music's track, beat clock and bands, as JSON.
  std::string musicJson() const;
  // Where things stand, for a scripted player to find its way.
  std::string sceneJson() const;

  // ---- developer mode (DevModePanel.cpp) ----
  void openGodPanel();
  std::vector<ui::GodEnemyRow> godEnemyDefs();
  void forceObjective(const std::string& cls);
  void spawnGodEnemy(const std::string& id);
  void forceEnemySpawn(std::optional<std::string> id);
  void testSynergyPresentation();

 private:
  static constexpr double MAX_FRAME_TIME = 0.05;
  static constexpr double MAX_PIXEL_RATIO = 2;

  // ---- end of run and live rank ----
  // What the end of a run kept in the stores, and where its entry ranks.
  struct RunRecords {
    records::LeagueStanding leagueBefore;
    std::vector<std::string> beaten;
    int fragmentsEarned = 0;
    int contractFragments = 0;
  };
  struct RunRanking {
    std::optional<int> rank;
    std::optional<double> entryDate;
  };
  records::RunEntry runEntry() const;
  // The run's records beaten, its fragments and its contract.
  RunRecords recordRun(const records::RunEntry& entry);
  // The run on the boards: the daily one, or the local one and the score service.
  RunRanking submitRun(records::RunEntry& entry);
  void showGameOver(RunEnd how, const records::RunEntry& entry, const RunRecords& kept, const RunRanking& ranking);
  // What the last game-over screen was given, and the global rank added to it.
  std::optional<ui::GameOverInfo> gameOverInfo_;
  std::optional<records::RankPosition> globalRank_;
  // The live rank panel's last record and how often it was refreshed.
  std::optional<ui::LiveRankInfo> liveRankInfo_;
  int liveRankRefreshes_ = 0;
  // Counts run starts, so that a late score answer knows whether its run is still shown.
  int runSerial_ = 0;

  // ---- program-wide ----
  platform::Element canvas_ = 0;
  platform::Canvas2D& ctx_;
  std::unique_ptr<input::Input> input_;
  arena::Camera camera_;
  std::unique_ptr<ui::UIManager> ui_;
  std::unique_ptr<audio::AudioManager> sound_;
  std::unique_ptr<audio::MusicManager> music_;
  std::string state_{State::MENU};
  bool dailyMode_ = false;
  std::optional<std::string> dailyDay_;
  double lastFrame_ = 0;
  double dashXpCost_ = 2;
  // this frame's read of the music
  double pulse_ = 0;
  std::optional<audio::MusicBands> bands_;
  std::optional<double> impact_;
  std::optional<double> energyRatio_;
  audio::TempoRule tempo_;
  // The render pipeline; it owns the two bloom buffers.
  arena::Renderer renderer_;
  // The view's device pixel ratio as last sized (capped).
  double pixelRatio_ = 1;

  // ---- run ----
  RunState run_;
  double timeScale_ = 1;
  std::unique_ptr<player::PlayerController> player_;
  weapons::WeaponList weapons_;
  std::unique_ptr<effects::Effects> effects_;
  std::unique_ptr<progression::XPSystem> xpSystem_;
  std::unique_ptr<progression::UpgradeSystem> upgradeSystem_;
  // The cards on screen and the number of their offer; counts on across runs.
  std::vector<progression::UpgradeCard> levelUpChoices_;
  int levelUpOffer_ = 0;
  bool levelUpOpen_ = false;
  // The run's player as the enemies and crystals see it.
  std::unique_ptr<enemies::PlayerTarget> playerLink_;
  std::unique_ptr<player::Pickups> pickups_;
  // The chosen second power of this run (never none once a run has started).
  const player::PowerDef* equippedPower_ = nullptr;

  // Tests read the update's steps back in order through this hook.
  std::function<void(std::string_view step)> traceStep_;

  // Expires with the game object, for answers that arrive after it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  void trace(std::string_view step) {
    if (traceStep_) traceStep_(step);
  }
  void subscribePermanentListeners();
  void onShieldBulwark(const core::ev::ShieldBulwark& e);
  void chargeAdrenaline();
  void onKeyDown(platform::DomEvent& e);
  // F10 and G, on the developer's own machine only.
  void handleDevKeys(platform::DomEvent& e);
  void frameRequest();
  effects::EffectsHooks effectsHooks();
  arena::WorldLayers makeWorldLayers();
  arena::RenderInput renderInput_;
  // The run as the chosen power sees it (GameManagerArsenal.cpp).
  class PowerLink;

  friend struct probe::Access;
  // The current floor; it borrows the view, the page and the run's systems above.
  Floor floor_{FloorDeps{camera_, ui_, player_, playerLink_, xpSystem_, upgradeSystem_, effects_}};
};

}  // namespace frame
