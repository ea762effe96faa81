// The game object's construction and wiring: the components it owns, the permanent bus
// listeners, pause, resize and the routing of Escape and the gamepad.
#include "frame/GameManager.hpp"

#include <algorithm>

#include "audio/AudioManager.hpp"
#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/Boss.hpp"
#include "i18n/I18n.hpp"
#include "input/Input.hpp"
#include "player/Pickups.hpp"
#include "records/DailySeed.hpp"
#include "records/MetaProgression.hpp"
#include "records/Settings.hpp"
#include "ui/UIManager.hpp"

namespace frame {

namespace {

constexpr double MINE_SHAKE = 0.25;

bool hasQueryParam(const std::string& search, std::string_view name) {
  std::string_view q = search;
  if (q.starts_with('?')) q.remove_prefix(1);
  while (!q.empty()) {
    auto amp = q.find('&');
    std::string_view part = q.substr(0, amp);
    if (part.substr(0, part.find('=')) == name) return true;
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return false;
}
}  // namespace

GameManager::GameManager(platform::Platform& services, platform::Element canvasElement)
    : services_(services),
      rhythm_(services.clock),
      board_(services.storage, services.clock),
      meta_(services.storage, [this] { return devMode_.enabled(); }),
      archives_(services.storage),
      devMode_(services.window, services.storage),
      canvas_(canvasElement),
      ctx_(services.canvas.mainCanvas()),
      camera_(services.random),
      renderer_(services.canvas) {
  auto& p = services_;
  core::setPlatformRandom([&random = p.random] { return random.next(); });
  i18n::setLanguageSource([settings = records::Settings(p.storage, p.window)] { return settings.load().language; });
  input_ = std::make_unique<input::Input>(p, canvas_);
  ui_ = std::make_unique<ui::UIManager>(p, records::RecordStores{board_, meta_, archives_});
  // A new screen's focus list drops the pad's confirm, back and direction given before it opened.
  ui_->onFocusListSet = [this] {
    input_->menuConfirmRequested = false;
    input_->menuBackRequested = false;
    input_->dropMenuDirection();
  };
  ui_->devMode.available = [this] { return devMode_.available(); };
  ui_->devMode.enabled = [this] { return devMode_.enabled(); };
  ui_->devMode.toggle = [this] { return devMode_.toggle(); };
  sound_ = std::make_unique<audio::AudioManager>(p);
  music_ = std::make_unique<audio::MusicManager>(p);
  ui_->bindJukebox(*music_);
  rhythm_.bind(music_.get());

  dailyMode_ = hasQueryParam(p.window.locationSearch(), "daily");
  if (dailyMode_) dailyDay_ = records::utcDay(p.clock.epochMs());
  lastFrame_ = p.clock.now();
  renderInput_.layers = makeWorldLayers();

  handleResize();
  p.window.addEventListener("resize", [this](platform::DomEvent&) { handleResize(); });
  p.window.addEventListener("orientationchange", [this](platform::DomEvent&) {
    services_.timers.setTimeout(250, [this] { handleResize(); });
  });
  if (p.window.hasVisualViewport())
    p.window.addEventListener("visualviewport:resize", [this](platform::DomEvent&) { handleResize(); });

  subscribePermanentListeners();

  p.window.addEventListener("keydown", [this](platform::DomEvent& e) { onKeyDown(e); });
  p.window.addEventListener("blur", [this](platform::DomEvent&) {
    if (state_ == GameState::Running) togglePause();
  });

  showMenu();
  frameRequest();
}

GameManager::~GameManager() { rhythm_.bind(nullptr); }

void GameManager::frameRequest() {
  services_.timers.requestAnimationFrame([this](double now) { loop(now); });
}

void GameManager::subscribePermanentListeners() {
  // The order fixes who hears a kill first; these are never removed.
  core::events.on<core::ev::PlayerLevelUp>([this](const core::ev::PlayerLevelUp&) { enterLevelUp(); });
  core::events.on<core::ev::PlayerDied>([this](const core::ev::PlayerDied&) { enterGameOver(); });
  core::events.on<core::ev::RunRestart>([this](const core::ev::RunRestart&) { showMenu(); });
  // What follows hears a run's events; outside a run there is none to count or show.
  core::events.on<core::ev::XpGained>([this](const core::ev::XpGained& e) {
    if (run_) ui_->setXP(e.current, e.required, run_->xp->level, hasFullHealthXpBonus());
  });
  core::events.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) {
    if (!run_) return;
    enemies::countKill(e, run_->record.kills, run_->record.eliteKills, run_->record.bossKills);
    updateContractHud();
    progression::emberCoreOnKill(run_->record.relicEmberCore, e, floor_->enemies(),
                                 [this](double x, double y, int n, const std::string& c, double v) {
                                   run_->effects->spawnBurst(x, y, n, c, v);
                                 });
    double shake = enemies::killShake(e);
    if (shake > 0) camera_.addShake(shake);
    if (e.kind == enemies::EnemyKind::Demolisher)
      enemies::explodeDemolisher(e, floor_->enemies(), run_->playerLink.get(), &camera_);
    chargeAdrenaline();
  });
  core::events.on<core::ev::PlayerDamaged>([this](const core::ev::PlayerDamaged&) {
    camera_.addShake(0.45);
    if (run_) run_->record.powerEHitless = 0;
  });
  auto alert = [this](const enemies::EnemyAlert& a) {
    ui_->showToast(i18n::t(a.key, {}, a.fallback), a.durationMs, a.iconId);
    camera_.addShake(a.shake);
  };
  core::events.on<core::ev::EliteSpawned>([alert](const core::ev::EliteSpawned&) { alert(enemies::ELITE_ALERT); });
  core::events.on<core::ev::HordeSpawned>([alert](const core::ev::HordeSpawned&) { alert(enemies::HORDE_ALERT); });
  core::events.on<core::ev::BossEnraged>([alert](const core::ev::BossEnraged&) { alert(enemies::BOSS_ENRAGED_ALERT); });
  core::events.on<core::ev::SynergyUnlocked>([this](const core::ev::SynergyUnlocked& e) {
    ui_->showToast(i18n::t("toast.synergy", {{"label", e.label}}, "✨ SYNERGIE {label}"), 2600,
                   e.iconId.empty() ? std::string("alert.synergy") : e.iconId);
    ui_->showSynergyUnlock(e.icon, e.iconId, e.synergyName, e.desc);
    if (run_) run_->effects->spawnBurst(run_->player->x, run_->player->y, 18, "#7ee0ff", 210);
    camera_.addShake(0.16);
  });
  core::events.on<core::ev::ShieldBulwark>([this](const core::ev::ShieldBulwark& e) { onShieldBulwark(e); });
  core::events.on<core::ev::BomberExploded>(
      [this](const core::ev::BomberExploded&) { camera_.addShake(enemies::BOMBER_EXPLODED_SHAKE); });
  core::events.on<core::ev::MineExploded>([this](const core::ev::MineExploded&) { camera_.addShake(MINE_SHAKE); });
  core::events.on<core::ev::BossImpact>([this](const core::ev::BossImpact& e) {
    if (run_) run_->effects->spawnBurst(e.x, e.y, 16, e.color.value_or("#ff9f5a"), 220);
    camera_.addShake(0.22);
  });
  core::events.on<core::ev::BossSpawned>([this](const core::ev::BossSpawned& e) {
    // A track of this boss's own, another variant than the one playing where there is one.
    if (e.bossType) music_->play(audio::MusicState::Boss, true, *e.bossType);
    else music_->play(audio::MusicState::Boss, true);
  });
  core::events.on<core::ev::MenuSection>([this](const core::ev::MenuSection& e) {
    if (state_ != GameState::Menu || music_->jukeboxActive()) return;
    music_->play(audio::MusicState::Menu, false, audio::menuSectionNamed(e.section));
  });
  core::events.on<core::ev::PauseToggle>([this](const core::ev::PauseToggle&) { togglePause(); });
  core::events.on<core::ev::RunAbandon>([this](const core::ev::RunAbandon&) {
    music_->setPaused(false);
    enterGameOver(RunEnd::Abandon);
  });
}

void GameManager::onKeyDown(platform::DomEvent& e) {
  if (e.key == "Escape" && !ui_->closeTopConsole()) togglePause();
  handleDevKeys(e);
}

void GameManager::setState(GameState state) {
  state_ = state;
  ui_->showState(state);
}

void GameManager::togglePause() {
  if (state_ == GameState::Running) {
    setState(GameState::Paused);
    music_->setPaused(true);
    core::events.emit<core::ev::GamePaused>();
  } else if (state_ == GameState::Paused) {
    setState(GameState::Running);
    music_->setPaused(false);
    lastFrame_ = services_.clock.now();
  }
}

void GameManager::handleGamepadInput() {
  if (input_->consumePause()) {
    if (!ui_->closeTopConsole()) togglePause();
    return;
  }
  if (!ui_->hasFocusList()) return;
  if (auto dir = input_->consumeMenuDirection()) ui_->moveGamepadFocus(*dir);
  if (input_->consumeMenuBack()) {
    if (!ui_->closeTopConsole() && state_ == GameState::Paused) togglePause();
    return;
  }
  if (input_->consumeMenuConfirm()) ui_->activateGamepadFocus();
}

void GameManager::handleResize() {
  auto& w = services_.window;
  double r = w.devicePixelRatio();
  if (!(r > 0)) r = 1;
  r = std::min(r, MAX_PIXEL_RATIO);
  pixelRatio_ = r;
  double cssW = w.innerWidth(), cssH = w.innerHeight();
  int backW = static_cast<int>(cssW * r);
  int backH = static_cast<int>(cssH * r);
  ctx_.setSize(backW, backH);
  if (canvas_) {
    auto& dom = services_.dom;
    dom.setStyle(canvas_, "width", core::js::numberToString(cssW) + "px");
    dom.setStyle(canvas_, "height", core::js::numberToString(cssH) + "px");
  }
  ctx_.setTransform(r, 0, 0, r, 0, 0);
  camera_.resize(cssW, cssH);
  renderer_.resize(ctx_.width(), ctx_.height());
}

}  // namespace frame
