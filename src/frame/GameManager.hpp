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
#include "audio/RhythmClock.hpp"
#include "audio/TempoRule.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/GameState.hpp"
#include "core/Math.hpp"
#include "effects/Effects.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "enemies/EnemyRules.hpp"
#include "enemies/EnemySpawner.hpp"
#include "enemies/PlayerTarget.hpp"
#include "frame/ArenaLink.hpp"
#include "frame/DevMode.hpp"
#include "frame/Floor.hpp"
#include "frame/Run.hpp"
#include "frame/RunState.hpp"
#include "frame/StepTime.hpp"
#include "objectives/FloorObjective.hpp"
#include "platform/Platform.hpp"
#include "player/BastionZone.hpp"
#include "player/PlayerController.hpp"
#include "progression/Relics.hpp"
#include "progression/UpgradeSystem.hpp"
#include "progression/XPSystem.hpp"
#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "records/League.hpp"
#include "records/MetaProgression.hpp"
#include "ui/HudTypes.hpp"
#include "weapons/Projectile.hpp"
#include "weapons/TargetGrid.hpp"
#include "weapons/Weapon.hpp"

namespace audio {
class AudioManager;
class RhythmClock;
}  // namespace audio
namespace input {
class Input;
}  // namespace input
namespace ui {
class UIManager;
struct GodEnemyRow;
}  // namespace ui

namespace frame {

using core::GameState;
using core::gameStateName;

// How a run ended, for the game-over title.
enum class RunEnd { Death, Abandon };

class GameManager {
 public:
  // Builds and wires everything on the page's canvas element, with the page's services, and
  // requests the first frame.
  GameManager(platform::Platform& services, platform::Element canvas);
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // A new run of that class with that second power (GameManagerRun.cpp); the menu's pick, and
  // the page's console.
  void startRun(std::string_view classId, std::string_view name, std::string_view powerId);

  // ---- the page's console, on the developer's own machine (DevScene.cpp) ----
  // The state, floor, kills, player and experience, for the console alone.
  GameState currentState() const { return state_; }
  int floorNumber() const { return run_ ? run_->record.floor : 0; }
  int kills() const { return run_ ? run_->record.kills : 0; }
  double playerX() const;
  void gainXp(double amount);
  // The music's track, beat clock and bands, as JSON.
  std::string musicJson() const;
  // Where things stand, for a scripted player to find its way.
  std::string sceneJson() const;

 private:
  // Tests reach what follows through their probe (tests/support/GameProbe.hpp).

  // ---- frame and update (GameManagerLoop.cpp) ----
  void loop(double now);
  void update(double dt);
  void render(double t);
  void updateBuffHud(double dt);
  void updateMusicTempo(double dt);
  bool hasFullHealthXpBonus() const;

  // ---- pause, resize, input routing (GameManager.cpp) ----
  void togglePause();
  // The game's one state machine: the state, and the interface's screen of it.
  void setState(GameState state);
  void handleResize();
  void handleGamepadInput();

  // ---- run and floor lifecycle (GameManagerRun.cpp) ----
  void showMenu();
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
  // The pick of the risk choice.
  void pickRisk(ui::RiskRoute route);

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
  double arenaRadius() const { return floor_->plan().radius; }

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

  // ---- developer mode and its god panel (GodPanel.cpp) ----
  void openGodPanel();
  std::vector<ui::GodEnemyRow> godEnemyDefs();
  void forceObjective(const std::string& cls);
  void spawnGodEnemy(const std::string& id);
  void forceEnemySpawn(std::optional<std::string> id);
  void testSynergyPresentation();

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
  platform::Platform& services_;
  // The beat clock: the music's position, the combo and its multipliers.
  audio::RhythmClock rhythm_;
  // The records kept in the page's storage.
  records::Leaderboard board_;
  records::MetaProgression meta_;
  records::ArchiveJournal archives_;
  DevMode devMode_;
  platform::Element canvas_ = 0;
  platform::Canvas2D& ctx_;
  std::unique_ptr<input::Input> input_;
  arena::Camera camera_;
  std::unique_ptr<ui::UIManager> ui_;
  std::unique_ptr<audio::AudioManager> sound_;
  std::unique_ptr<audio::MusicManager> music_;
  GameState state_ = GameState::Menu;
  bool dailyMode_ = false;
  std::optional<std::string> dailyDay_;
  double lastFrame_ = 0;
  // How far down the HUD's top panels reach, read after a frame has been laid out, and whether
  // that read is waiting to run.
  double hudInset_ = 0;
  bool hudInsetPending_ = false;
  double dashXpCost_ = player::DASH_XP_COST;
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
  // The current run, from its start to the menu that follows its end (none before the first
  // start); a run start builds it whole. While it is there, so is its floor.
  std::unique_ptr<Run> run_;
  double timeScale_ = 1;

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
  void readHudInsetAfterFrame();
  effects::EffectsHooks effectsHooks();
  arena::WorldLayers makeWorldLayers();
  arena::RenderInput renderInput_;
  // The run as the chosen power sees it (GameManagerArsenal.cpp).
  class PowerLink;

  friend struct probe::Access;
  // The current floor of the run, built whole at each floor and dropped before the run.
  std::unique_ptr<Floor> floor_;
  // Drops the floor, then the run: the menu after a run, or a new run's start.
  void endRun();
};

}  // namespace frame
