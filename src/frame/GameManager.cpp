#include "frame/GameManager.hpp"

#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "i18n/I18n.hpp"
#include "core/JsSemantics.hpp"
#include "audio/RhythmClock.hpp"
#include "arena/Arena.hpp"
#include "core/RunRandom.hpp"
#include "records/DailySeed.hpp"
#include "weapons/Pistol.hpp"
#include "ui/UIManager.hpp"

namespace frame {

namespace {

// The run's player, seen through the small view that the enemies and crystals need.
class PlayerLink final : public enemies::PlayerTarget {
 public:
  explicit PlayerLink(player::PlayerController& p) : p_(p) {}
  double x() const override { return p_.x; }
  double y() const override { return p_.y; }
  double radius() const override { return p_.radius; }
  double hp() const override { return p_.health.hp; }
  double maxHp() const override { return p_.health.maxHp; }
  bool applyIncomingDamage(double amount) override { return p_.applyIncomingDamage(amount); }
  void touchedByEnemy(enemies::Enemy& e) override { p_.touchedFor(enemies::contactDamageOf(e)); }
  double groundSlowFactor() const override { return p_.groundSlowFactor; }
  void setGroundSlowFactor(double f) override { p_.groundSlowFactor = f; }

 private:
  player::PlayerController& p_;
};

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

GameManager::GameManager(platform::Element canvasElement)
    : canvas(canvasElement), ctx(platform::current().canvas.mainCanvas()), renderer(platform::current().canvas) {
  auto& p = platform::current();
  input = std::make_unique<input::Input>(canvas);
  ui = std::make_unique<ui::UIManager>();
  sound = std::make_unique<audio::AudioManager>();
  music = std::make_unique<audio::MusicManager>();
  ui->bindJukebox(*music);
  audio::rhythm.bind(music.get());

  state = State::MENU;
  dailyMode = hasQueryParam(p.window.locationSearch(), "daily");
  if (dailyMode) dailyDay = records::utcDay();
  lastFrame = p.clock.now();
  theme = arena::themeForFloor(1);
  renderInput.layers = makeWorldLayers();

  handleResize();
  p.window.addEventListener("resize", [this](platform::DomEvent&) { handleResize(); });
  p.window.addEventListener("orientationchange", [this](platform::DomEvent&) {
    platform::current().timers.setTimeout(250, [this] { handleResize(); });
  });
  if (p.window.visualViewport())
    p.window.addEventListener("visualviewport:resize", [this](platform::DomEvent&) { handleResize(); });

  subscribePermanentListeners();

  p.window.addEventListener("keydown", [this](platform::DomEvent& e) { onKeyDown(e); });
  p.window.addEventListener("blur", [this](platform::DomEvent&) {
    if (state == State::RUNNING) togglePause();
  });

  showMenu();
  frameRequest();
}

GameManager::~GameManager() { audio::rhythm.bind(nullptr); }

void GameManager::frameRequest() {
  platform::current().timers.requestAnimationFrame([this](double now) { loop(now); });
}

void GameManager::subscribePermanentListeners() {
  // The order fixes who hears a kill first; these are never removed.
  core::events.on<core::ev::PlayerLevelUp>([](const core::ev::PlayerLevelUp&) {
    // the level-up card choice comes with the upgrade system
  });
  core::events.on<core::ev::PlayerDied>([](const core::ev::PlayerDied&) {
    // the end of the run comes with the records
  });
  core::events.on<core::ev::RunRestart>([this](const core::ev::RunRestart&) { showMenu(); });
  core::events.on<core::ev::XpGained>([this](const core::ev::XpGained& e) {
    ui->setXP(e.current, e.required, xpSystem ? xpSystem->level : 1, hasFullHealthXpBonus());
  });
  core::events.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) {
    if (!e.enemy) return;
    enemies::countKill(*e.enemy, kills, eliteKills, bossKills);
    updateContractHud();
    double shake = enemies::killShake(*e.enemy);
    if (shake > 0) camera.addShake(shake);
    if (e.enemy->kind == "demolisher") enemies::explodeDemolisher(*e.enemy, enemies, playerLink.get(), &camera);
    // the Adrenaline charge comes with the powers
  });
  core::events.on<core::ev::PlayerDamaged>([this](const core::ev::PlayerDamaged&) {
    camera.addShake(0.45);
    powerEHitless = 0;
  });
  auto alert = [this](const enemies::EnemyAlert& a) {
    ui->showToast(i18n::t(a.key, {}, a.fallback), a.durationMs, a.iconId);
    camera.addShake(a.shake);
  };
  core::events.on<core::ev::EliteSpawned>([alert](const core::ev::EliteSpawned&) { alert(enemies::ELITE_ALERT); });
  core::events.on<core::ev::HordeSpawned>([alert](const core::ev::HordeSpawned&) { alert(enemies::HORDE_ALERT); });
  core::events.on<core::ev::BossEnraged>([alert](const core::ev::BossEnraged&) { alert(enemies::BOSS_ENRAGED_ALERT); });
  core::events.on<core::ev::SynergyUnlocked>([this](const core::ev::SynergyUnlocked& e) {
    std::string fallback = "SYNERGIE " + e.label;
    ui->showToast(i18n::t("toast.synergy", {{"label", e.label}}, fallback), 2600,
                  e.iconId.empty() ? std::string("alert.synergy") : e.iconId);
    ui->showSynergyUnlock(e.icon, e.iconId, e.synergyName, e.desc);
    camera.addShake(0.16);
  });
  core::events.on<core::ev::ShieldBulwark>([](const core::ev::ShieldBulwark&) {});
  core::events.on<core::ev::BomberExploded>([this](const core::ev::BomberExploded&) { camera.addShake(enemies::BOMBER_EXPLODED_SHAKE); });
  core::events.on<core::ev::MineExploded>([](const core::ev::MineExploded&) {});
  core::events.on<core::ev::BossImpact>([](const core::ev::BossImpact&) {});
  core::events.on<core::ev::BossSpawned>([](const core::ev::BossSpawned&) {});
  core::events.on<core::ev::MenuSection>([this](const core::ev::MenuSection& e) {
    if (state != State::MENU || music->jukeboxActive()) return;
    music->play("menu", false, e.section);
  });
  core::events.on<core::ev::PauseToggle>([this](const core::ev::PauseToggle&) { togglePause(); });
  core::events.on<core::ev::RunAbandon>([this](const core::ev::RunAbandon&) {
    ui->hidePause();
    music->setPaused(false);
  });
}

void GameManager::showMenu() {
  state = State::MENU;
  ui->hideGameOver();
  ui->hideFloorClear();
  ui->hideLevelUp();
  ui->hideBossBar();
  ui->hidePowerSelect();
  ui->showMenu({}, [](std::string_view, std::string_view) {});
  music->play("menu", false, "main");
}

void GameManager::startRun(std::string_view classIdIn, std::string_view name, std::string_view powerIdIn) {
  std::string classId(classIdIn), powerId(powerIdIn);
  if (dailyMode) {
    classId = "blade";
    powerId = "bulletTime";
  }
  if (xpSystem) xpSystem->dispose();
  if (effects) effects->dispose();
  playerName = name;
  if (dailyMode && dailyDay) core::setRunRandom(records::seededRandom(records::dailySeed(*dailyDay)));
  else core::setRunRandom();
  equippedPowerId = powerId;

  // The weapons keep a reference to the player: they go first.
  weapons.clear();
  projectiles.clear();
  player = std::make_unique<player::PlayerController>(*input);
  player->setClass(classId);
  playerLink = std::make_unique<PlayerLink>(*player);
  xpSystem = std::make_unique<progression::XPSystem>(playerLink.get());
  effects = std::make_unique<effects::Effects>(effectsHooks());
  // Until the class tables exist every class starts with the pistol.
  weapons.push_back(std::make_shared<weapons::Pistol>(*player));
  player->canDash = [this] { return xpSystem->spend(dashXpCost); };

  floor = 0;
  totalTime = 0;
  kills = eliteKills = bossKills = 0;
  relicEmberCore = false;
  enemyHazards.clear();
  arenaObjects.clear();
  fusionTimer = enemies::FUSION_INTERVAL;
  // The run's first draw.
  double pick = core::random();
  contract = records::displayContract(records::CONTRACTS[static_cast<std::size_t>(pick * records::CONTRACTS.size())]);
  contractRewarded = false;
  audio::rhythm.resetRun();
  thumpCooldown = 0;
  floorRecordToasted = false;
  bestsAtStart = records::Leaderboard::bests();
  liveRankTimer = 0;
  lastLiveRank = INFINITY;
  buffHudTimer = 0;
  musicSpeedMult = 1;
  musicTempoState = "normal";
  tempoAnnounceCooldown = 3;
  timeScale = 1;
  music->setPlaybackRate(1);
  powerAKills = 0;
  powerEHitless = 0;
  powerETimer = 0;
  powerEUsesThisFloor = 0;
  powerEActive = false;
  pendingFloorModifier.reset();

  ui->hideMenu();
  ui->hidePowerSelect();
  ui->setDashMode(classId == "tank" ? "charge" : "dash");
  ui->setHP(player->health.hp, player->health.maxHp);
  ui->setXP(0, xpSystem->requiredXP(), 1, hasFullHealthXpBonus());
  ui->renderBuffs({});
  updateContractHud();
  nextFloor();
}

void GameManager::updateContractHud() {
  if (!contract) return;
  records::ContractStats stats{floor, kills, eliteKills, bossKills};
  ui->setContract(&*contract, records::contractProgress(contract->def, stats),
                  records::isContractComplete(contract->def, stats));
}

void GameManager::nextFloor() {
  ++floor;
  runTime = 0;
  updateContractHud();

  enemies.clear();
  enemyHazards.clear();
  projectiles.clear();
  enemyProjectiles.clear();
  if (xpSystem) xpSystem->crystals.clear();

  if (player) {
    player->startFloor();
    ui->setHP(player->health.hp, player->health.maxHp);
  }
  camera.snapTo(0, 0);

  powerAUsesThisFloor = 0;
  powerAKillsNeeded = std::min(20 + 5 * floor, 100);
  powerEUsesThisFloor = 0;
  powerEHitlessNeeded = 12;

  spawner = std::make_unique<enemies::EnemySpawner>(&camera, floor);
  arenaObjects = arena::generateArenaObjects(floor, arenaRadius());

  defeatedBossType.reset();
  audio::rhythm.resetCombo();

  floorSpeedMult = 1;
  fogActive = false;
  if (xpSystem) xpSystem->xpMult = 1;
  // A rule forced by the risk choice wins; the roll of the floor rules comes with them.
  floorModifier = std::move(pendingFloorModifier);
  pendingFloorModifier.reset();

  theme = arena::themeForFloor(floor);
  const arena::Sector& sector = *theme.sector;
  std::string sectorName = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  auto& dom = platform::current().dom;
  dom.setStyle(dom.documentElement(), "--accent", theme.accent);
  music->play("run", true, sector.id);
  music->rampPlaybackRate(1, 500);

  ui->setFloor(floor, sectorName);
  ui->hideFloorClear();
  ui->hideBossBar();

  std::string toast;
  if (sector.start == floor) toast = sectorName + " · ";
  toast += i18n::t("ui.floorLabel", {{"floor", floor}}, "ÉTAGE {floor}");
  ui->showToast(toast, 3000);

  if (!floorRecordToasted && bestsAtStart.floor > 0 && floor > bestsAtStart.floor) {
    floorRecordToasted = true;
    core::events.emit<core::ev::RecordBeaten>();
    platform::current().timers.setTimeout(3100, [this] {
      if (state == State::RUNNING)
        ui->showToast(i18n::t("toast.floorRecord", {}, "NOUVEAU RECORD D'ÉTAGE !"), 2800, "alert.record");
    });
  }

  state = State::RUNNING;
}

double GameManager::arenaRadius() const { return arena::arenaRadius(arena::arenaSides(std::max(1, floor))); }

effects::EffectsHooks GameManager::effectsHooks() {
  effects::EffectsHooks hooks;
  hooks.describeEnemy = [](const std::shared_ptr<enemies::Enemy>& e) -> std::optional<effects::DeathSubject> {
    if (!e) return std::nullopt;
    return effects::DeathSubject{e->x, e->y, e->radius, e->color, e->isElite, e->isBoss};
  };
  hooks.locateObject = [](const std::shared_ptr<arena::ArenaObject>& o) -> std::optional<core::Vec2> {
    if (!o) return std::nullopt;
    return core::Vec2{o->x, o->y};
  };
  return hooks;
}

void GameManager::beginAscension() {
  // The ascension gate comes with the floor objectives.
}

void GameManager::completeFloor() {
  state = State::FLOORCLEAR;
  bool bossFloor = floor % 3 == 0;
  core::events.emit(core::ev::FloorCleared{floor, player ? player->x : 0, player ? player->y : 0, theme.accent, bossFloor});
  bool record = records::Leaderboard::submitFloorTime(floor, playerName, runTime);
  if (record) core::events.emit<core::ev::RecordBeaten>();
  music->rampPlaybackRate(0.6, 500);
  ui->showFloorClear(floor, record, bossFloor);
  platform::current().timers.setTimeout(2600, [this, bossFloor] {
    if (state != State::FLOORCLEAR) return;
    if (bossFloor) {
      ui->hideFloorClear();
      offerRelicChoice();
    } else {
      offerRiskChoice();
    }
  });
}

void GameManager::offerRiskChoice() {
  riskChoiceOpen = true;
  ui->showRiskChoice({{"climb"}, {"rest"}, {"scavenge"}}, [this](const ui::RiskChoice& c) { pickRisk(c.id); });
}

void GameManager::pickRisk(std::string_view id) {
  // A pick counts once, and only while the choice is on screen.
  if (state != State::FLOORCLEAR || !riskChoiceOpen) return;
  riskChoiceOpen = false;
  std::optional<std::string> forced;
  if (id == "rest") {
    if (player) player->health.heal(25);
    forced = "frenzy";
  } else if (id == "scavenge") {
    forced = "armored";
    if (xpSystem) xpSystem->gainXP(24);
  }
  pendingFloorModifier = forced;
  if (player) ui->setHP(player->health.hp, player->health.maxHp);
  ui->hidePowerSelect();
  nextFloor();
}

void GameManager::offerRelicChoice() {
  // The boss relics come with the progression; until then the next floor follows.
  ui->hidePowerSelect();
  nextFloor();
}

void GameManager::enterLevelUp() {
  // The card choice comes with the upgrade system; outside "running" a level never offers one.
}

void GameManager::handleResize() {
  auto& w = platform::current().window;
  double r = w.devicePixelRatio();
  if (!(r > 0)) r = 1;
  r = std::min(r, kMaxPixelRatio);
  pixelRatio = r;
  double cssW = w.innerWidth(), cssH = w.innerHeight();
  int backW = static_cast<int>(cssW * r);
  int backH = static_cast<int>(cssH * r);
  ctx.setSize(backW, backH);
  if (canvas) {
    auto& dom = platform::current().dom;
    dom.setStyle(canvas, "width", core::js::numberToString(cssW) + "px");
    dom.setStyle(canvas, "height", core::js::numberToString(cssH) + "px");
  }
  ctx.setTransform(r, 0, 0, r, 0, 0);
  camera.resize(cssW, cssH);
  renderer.resize(ctx.width(), ctx.height());
}

bool GameManager::consoleShowing(platform::Element el) const {
  return el && !platform::current().dom.hasClass(el, "hidden");
}

bool GameManager::closeTopConsole() {
  if (consoleShowing(ui->helpScreen)) ui->hideHelp();
  else if (consoleShowing(ui->optionsScreen)) ui->hideOptions();
  else if (consoleShowing(ui->godPanel)) ui->hideGodPanel();
  else return false;
  return true;
}

void GameManager::onKeyDown(platform::DomEvent& e) {
  if (e.key == "Escape" && !closeTopConsole()) togglePause();
}

void GameManager::togglePause() {
  if (state == State::RUNNING) {
    state = State::PAUSED;
    music->setPaused(true);
    ui->showPause();
    core::events.emit<core::ev::GamePaused>();
  } else if (state == State::PAUSED) {
    state = State::RUNNING;
    music->setPaused(false);
    ui->hidePause();
    lastFrame = platform::current().clock.now();
  }
}

void GameManager::handleGamepadInput() {
  if (input->consumePause()) {
    if (!closeTopConsole()) togglePause();
    return;
  }
  if (ui->gamepadItems.empty()) return;
  if (auto dir = input->consumeMenuDirection()) ui->moveGamepadFocus(*dir);
  if (input->consumeMenuBack()) {
    if (!closeTopConsole() && state == State::PAUSED) togglePause();
    return;
  }
  if (input->consumeMenuConfirm()) ui->activateGamepadFocus();
}

void GameManager::loop(double now) {
  // A timestamp from before the last clock reading (taken on resume) counts as no time.
  double dt = std::clamp((now - lastFrame) / 1000.0, 0.0, kMaxFrameTime);
  lastFrame = now;
  double t = now / 1000.0;

  input->updateGamepad(now);
  handleGamepadInput();

  auto& w = platform::current().window;
  if (camera.width != w.innerWidth() || camera.height != w.innerHeight()) handleResize();

  if (state != State::MENU) {
    pulse = music->beatPulse(t);
    bands = music->getBands(t);
    impact = music->getImpact(t);
    double level = (bands->bass + bands->mid + bands->treble) / 3;
    energyRatio = music->getEnergyRatio(level, t);
  }
  if (state == State::RUNNING) update(dt);
  camera.update(dt);
  if (state != State::MENU) render(t);
  ctx.flush();
  frameRequest();
}

void GameManager::update(double dt) {
  trace("clocks");
  runTime += dt;
  totalTime += dt;

  trace("thump");
  thumpCooldown -= dt;
  if (thumpCooldown <= 0 && impact.value_or(0) > 0.75) {
    thumpCooldown = 0.25;
    camera.addShake(0.12);
  }

  trace("tempo");
  updateMusicTempo(dt);

  // Each step below is filled in by its subsystem as it lands.
  trace("powers");
  trace("camping");
  trace("worldDt");
  [[maybe_unused]] double worldDt = dt * timeScale;
  trace("player");
  if (player) {
    player->update(dt);
    arena::keepPlayerInArena(player.get(), floor);
    arena::pushCircleOutOfObjects(*player, arenaObjects);
    player->updateClassPassives(enemies);
  }

  trace("targets");
  weapons::TargetList combatTargets;
  combatTargets.reserve(enemies.size() + arenaObjects.size());
  for (const auto& e : enemies) combatTargets.push_back(e);
  for (const auto& o : arenaObjects)
    if (o->destructible && !o->dead) combatTargets.push_back(o);

  trace("weapons");
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    auto w = weapons[i];
    w->update(dt, combatTargets, projectiles);
  }
  trace("spawner");
  if (spawner && playerLink) spawner->update(worldDt, runTime, *playerLink, enemies);

  trace("support");
  if (spawner && playerLink) {
    enemies::updateEnemySupport(worldDt, enemies, enemyHazards, *spawner, runTime,
                                [this](double x, double y, int n, const std::string& c, double v) {
                                  if (effects) effects->spawnBurst(x, y, n, c, v);
                                });
    enemies::updateEnemyHazards(worldDt, enemyHazards, *playerLink);
  }

  trace("enemies");
  if (playerLink) {
    // Minions appended during the walk take their first step in it.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      auto e = enemies[i];
      if (!e->dead) e->update(worldDt, *playerLink, &enemyProjectiles, musicSpeedMult * floorSpeedMult, &enemies);
    }
    for (const auto& e : enemies)
      if (!e->isBoss && !e->isAlly) arena::pushCircleOutOfObjects(*e, arenaObjects);
    for (const auto& o : arenaObjects) o->update(worldDt);
    enemies::resolveEnemySeparation(enemies);
    enemies::resolveEnemyContact(enemies, *playerLink, [this] { return state == State::RUNNING; });
    enemies::tryFuseMobs(dt, fusionTimer, enemies);
  }
  trace("playerShots");
  for (std::size_t i = 0; i < projectiles.size(); ++i) {
    auto shot = projectiles[i];
    shot->update(dt);
    if (!shot->dead) shot->checkHit(combatTargets);
  }

  trace("enemyShots");
  if (playerLink) {
    for (std::size_t i = 0; i < enemyProjectiles.size(); ++i) {
      auto shot = enemyProjectiles[i];
      shot->update(worldDt);
      if (!shot->dead) shot->checkPlayer(*playerLink);
    }
  }

  trace("removal");
  auto isDead = [](const auto& p) { return p->dead; };
  std::erase_if(projectiles, isDead);
  std::erase_if(enemyProjectiles, isDead);
  std::erase_if(enemies, isDead);
  std::erase_if(arenaObjects, isDead);

  trace("systems");
  if (xpSystem) xpSystem->update(dt);
  if (effects) effects->update(dt);
  if (player) camera.follow(*player, dt);
  trace("objective");
  trace("objectiveHud");

  trace("combo");
  ui->setCombo(audio::rhythm.combo, audio::rhythm.comboMultiplier());

  trace("completion");

  trace("hud");
  ui->setTimer(totalTime);
  if (player && xpSystem)
    ui->setDashCooldown(player->classId != "tank" && player->dashIndicatorCooling(xpSystem->currentXP(), dashXpCost));

  trace("buffs");
  updateBuffHud(dt);
}

bool GameManager::hasFullHealthXpBonus() const { return player && player->health.hp >= player->health.maxHp; }

void GameManager::updateBuffHud(double dt) {
  buffHudTimer -= dt;
  if (buffHudTimer > 0) return;
  buffHudTimer = 0.2;
  std::vector<core::BuffEntry> rows;
  if (player) rows = player->passiveBuffs();
  ui->renderBuffs(rows);
}

void GameManager::updateMusicTempo(double dt) {
  double ratio = energyRatio.value_or(1);
  musicSpeedMult = std::min(1.25, std::max(0.85, 1 + 0.6 * (ratio - 1)));
  tempoAnnounceCooldown -= dt;
  std::string candidate = musicTempoState;
  if (ratio > 1.18) candidate = "fast";
  else if (ratio < 0.82) candidate = "slow";
  else if (ratio > 0.92 && ratio < 1.08) candidate = "normal";
  if (candidate == musicTempoState || tempoAnnounceCooldown > 0) return;
  musicTempoState = candidate;
  tempoAnnounceCooldown = 5;
  if (candidate == "fast") {
    ui->showToast(i18n::t("toast.tempoFast", {}, "Le rythme s'accélère !"), 2200, "alert.tempoFast");
    camera.addShake(0.15);
  } else if (candidate == "slow") {
    ui->showToast(i18n::t("toast.tempoSlow", {}, "Accalmie..."), 2200, "alert.tempoSlow");
  }
}

// The world layers only ever read the game object's current members, so they are made once.
arena::WorldLayers GameManager::makeWorldLayers() {
  arena::WorldLayers layers;
  layers.arenaObjects = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& o : arenaObjects) o->draw(c, *f.theme);
  };
  layers.enemyHazards = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    enemies::drawEnemyHazards(c, enemyHazards);
  };
  layers.crystals = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    if (xpSystem) xpSystem->draw(c);
  };
  layers.enemies = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& e : enemies) e->draw(c, {f.audioViz.treble, f.audioViz.impact});
  };
  layers.projectiles = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& p : projectiles) p->draw(c);
  };
  layers.enemyProjectiles = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& s : enemyProjectiles) s->draw(c);
  };
  layers.weapons = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& w : weapons) w->draw(c);
  };
  layers.player = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    if (player) player->draw(c, f.time, f.pulse, f.theme->accent);
  };
  return layers;
}

void GameManager::render(double t) {
  renderInput.camera = &camera;
  renderInput.theme = &theme;
  renderInput.floor = std::max(1, floor);
  renderInput.time = t;
  renderInput.pulse = pulse;
  renderInput.treble = bands ? bands->treble : 0;
  renderInput.impact = impact.value_or(0);
  renderInput.fogActive = fogActive;
  renderInput.effects = effects.get();
  renderInput.player.reset();
  if (player)
    renderInput.player =
        arena::PlayerView{player->x, player->y, player->radius, player->stats.armor, player->statCaps.armor};
  renderInput.joystick.reset();
  if (auto joy = input->getJoystickState())
    renderInput.joystick = arena::JoystickView{joy->origin.x, joy->origin.y, joy->vector.x, joy->vector.y, joy->radius};
  renderer.render(ctx, renderInput);
}

}  // namespace frame
