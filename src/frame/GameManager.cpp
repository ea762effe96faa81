// The game object's construction and wiring: the components it owns, the page's bus listeners,
// its answers to the run's hooks, pause, resize and the routing of Escape and the gamepad.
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

// Tells whether a parameter of exactly this name is in the query, whatever its value: "?x=1&daily"
// is cut into "x=1" and "daily", and the second matches "daily". So does "daily=0", but
// "dailyrun=1" does not.
bool hasQueryParam(const std::string& search, std::string_view name) {
  std::string_view q = search;
  if (q.starts_with('?')) q.remove_prefix(1);
  while (!q.empty()) {
    auto amp = q.find('&');
    // With no '&' left, `amp` is npos and the part is the whole remainder; a part without '=' is
    // compared whole in the same way.
    std::string_view part = q.substr(0, amp);
    if (part.substr(0, part.find('=')) == name) return true;
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return false;
}
}  // namespace

// The order matters: the random and language sources are set before the components built in the
// body, the music exists before the jukebox and the rhythm clock are tied to it, and the menu and
// first frame come once everything is wired. The hooks capture `this` or the services, which must
// outlive their use.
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
  // The settings are loaded at each request, so a language change needs no notice here.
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
  // The day is counted in UTC from the wall clock, while frames are timed on the other clock
  // reading, `now`.
  if (dailyMode_) dailyDay_ = records::utcDay(p.clock.epochMs());
  lastFrame_ = p.clock.now();
  renderInput_.layers = makeWorldLayers();

  handleResize();
  p.window.addEventListener("resize", [this](platform::DomEvent&) { handleResize(); });
  p.window.addEventListener("orientationchange", [this](platform::DomEvent&) {
    // Browsers may still report the old size when the orientation event fires, so the measure
    // waits a quarter of a second.
    services_.timers.setTimeout(250, [this] { handleResize(); });
  });
  if (p.window.hasVisualViewport())
    p.window.addEventListener("visualviewport:resize", [this](platform::DomEvent&) { handleResize(); });

  subscribePermanentListeners();

  p.window.addEventListener("keydown", [this](platform::DomEvent& e) { onKeyDown(e); });
  p.window.addEventListener("blur", [this](platform::DomEvent&) {
    // Tested first because togglePause would resume a paused game: losing focus may only pause.
    if (state_ == GameState::Running) togglePause();
  });

  showMenu();
  frameRequest();
}

// The rhythm clock holds a bare pointer to the music, so it is cut before the members are
// destroyed.
GameManager::~GameManager() { rhythm_.bind(nullptr); }

// A request yields a single callback, so each further frame has to be asked for again.
void GameManager::frameRequest() {
  services_.timers.requestAnimationFrame([this](double now) { loop(now); });
}

void GameManager::subscribePermanentListeners() {
  // The page's own; a run's events are heard by the run (RunReactions). These are never removed.
  core::events.on<core::ev::RunRestart>([this](const core::ev::RunRestart&) { showMenu(); });
  core::events.on<core::ev::MenuSection>([this](const core::ev::MenuSection& e) {
    // A section's track plays only in the menu, and never over the jukebox.
    if (state_ != GameState::Menu || music_->jukeboxActive()) return;
    music_->play(audio::MusicState::Menu, false, e.section);
  });
  core::events.on<core::ev::PauseToggle>([this](const core::ev::PauseToggle&) { togglePause(); });
}

// ---- RunHooks: what the run's reactions ask of the game ----

void GameManager::shake(double amount) { camera_.addShake(amount); }

void GameManager::toast(std::string_view text, double durationMs, std::string_view iconId) {
  ui_->showToast(text, durationMs, iconId);
}

void GameManager::showSynergy(const core::ev::SynergyUnlocked& e) {
  ui_->showSynergyUnlock(e.icon, e.iconId, e.synergyName, e.desc);
}

void GameManager::showXp(double current, double required, int level) {
  ui_->setXP(current, required, level, hasFullHealthXpBonus());
}

void GameManager::showContract() { updateContractHud(); }

void GameManager::playBossTrack(std::optional<core::BossType> type) {
  // Without a type, the choice is left to the music manager's default.
  if (type) music_->play(audio::MusicState::Boss, true, *type);
  else music_->play(audio::MusicState::Boss, true);
}

bool GameManager::running() const { return state_ == GameState::Running; }

// Valid only while a floor exists; the pointer is followed untested.
Floor& GameManager::floor() { return *floor_; }

void GameManager::onKeyDown(platform::DomEvent& e) {
  // Escape closes an open console first and pauses only if there was none. The developer keys then
  // see the key in either case.
  if (e.key == "Escape" && !ui_->closeTopConsole()) togglePause();
  handleDevKeys(e);
}

void GameManager::setState(GameState state) {
  state_ = state;
  ui_->showState(state);
}

// Acts only while running or paused; in any other state it does nothing. The event goes out on
// pausing alone, not on resuming.
void GameManager::togglePause() {
  if (state_ == GameState::Running) {
    setState(GameState::Paused);
    music_->setPaused(true);
    core::events.emit<core::ev::GamePaused>();
  } else if (state_ == GameState::Paused) {
    setState(GameState::Running);
    music_->setPaused(false);
    // The frame clock restarts from now, so the time spent paused does not count as one long
    // frame.
    lastFrame_ = services_.clock.now();
  }
}

// Pause goes first and ends the call, so a back press in the same frame cannot undo it. The menu
// presses are read only when a focus list is there to receive them.
void GameManager::handleGamepadInput() {
  if (input_->consumePause()) {
    if (!ui_->closeTopConsole()) togglePause();
    return;
  }
  if (!ui_->hasFocusList()) return;
  // The focus moves before the confirm is read, so both in one frame activate the newly focused
  // entry.
  if (auto dir = input_->consumeMenuDirection()) ui_->moveGamepadFocus(*dir);
  if (input_->consumeMenuBack()) {
    // Back may resume a paused game but never pauses a running one.
    if (!ui_->closeTopConsole() && state_ == GameState::Paused) togglePause();
    return;
  }
  if (input_->consumeMenuConfirm()) ui_->activateGamepadFocus();
}

void GameManager::handleResize() {
  auto& w = services_.window;
  double r = w.devicePixelRatio();
  // Written as a negation so that NaN, as well as zero and negatives, falls back to 1.
  if (!(r > 0)) r = 1;
  r = std::min(r, MAX_PIXEL_RATIO);
  pixelRatio_ = r;
  double cssW = w.innerWidth(), cssH = w.innerHeight();
  // Backing sizes are cut to whole pixels: 1365 wide at a ratio of 1.25 is 1706.25, hence 1706.
  int backW = static_cast<int>(cssW * r);
  int backH = static_cast<int>(cssH * r);
  ctx_.setSize(backW, backH);
  if (canvas_) {
    auto& dom = services_.dom;
    dom.setStyle(canvas_, "width", core::js::numberToString(cssW) + "px");
    dom.setStyle(canvas_, "height", core::js::numberToString(cssH) + "px");
  }
  // Has to follow setSize, since resizing a canvas resets its transform. Drawing code can then
  // work in page pixels at any ratio.
  ctx_.setTransform(r, 0, 0, r, 0, 0);
  camera_.resize(cssW, cssH);
  // The renderer is given backing pixels, whereas the camera above works in page pixels.
  renderer_.resize(ctx_.width(), ctx_.height());
}

}  // namespace frame
