// The frame: the music read, the update in its fixed order and the render.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "arena/Arena.hpp"
#include "audio/AudioManager.hpp"
#include "audio/RhythmClock.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "player/Pickups.hpp"
#include "ui/HudInset.hpp"
#include "ui/UIManager.hpp"

namespace frame {

void GameManager::loop(double now) {
  // A timestamp from before the last clock reading (taken on resume) counts as no time.
  double dt = std::clamp((now - lastFrame_) / 1000.0, 0.0, MAX_FRAME_TIME);
  // Keeps the raw timestamp, so time cut off by the clamp is lost, not caught up: after a stall of
  // 2 s the game advances by 0.05 s.
  lastFrame_ = now;
  double t = now / 1000.0;

  input_->updateGamepad(now);
  // Browsers hold sound back until the user acts; a pad press is passed on as that act, and
  // clearing the flag makes it count once.
  if (input_->gamepad.pressedNow) {
    input_->gamepad.pressedNow = false;
    music_->onGesture();
    sound_->ensureContext();
  }
  if (state_ == GameState::Running) floor_->setHudTopInset(hudInset_);
  handleGamepadInput();

  auto& w = services_.window;
  if (camera_.width != w.innerWidth() || camera_.height != w.innerHeight()) handleResize();

  // Read once and kept in members, so the update and the render of a frame react to the same
  // music. Bands of 0.6, 0.3 and 0.3 make a level of 0.4. Paused states read it too, because the
  // scene is still rendered then.
  if (state_ != GameState::Menu) {
    pulse_ = music_->beatPulse(t);
    bands_ = music_->getBands(t);
    impact_ = music_->getImpact(t);
    double level = (bands_->bass + bands_->mid + bands_->treble) / 3;
    energyRatio_ = music_->getEnergyRatio(level, t);
  }
  if (state_ == GameState::Running) update(dt);
  camera_.update(dt);
  // The state is tested afresh, since the update can change it. In the menu there may be no run or
  // floor for render to read.
  if (state_ != GameState::Menu) render(t);
  ctx_.flush();
  if (state_ == GameState::Running) readHudInsetAfterFrame();
  frameRequest();
}

// Read in a task of its own after the frame: the browser has laid the page out by then, while
// at a frame's start the HUD's running transitions have made its layout stale again, and a
// read there made the browser lay the page out twice a frame.
void GameManager::readHudInsetAfterFrame() {
  // At most one read is waiting: frames drawn before the timer fires add no second one.
  if (hudInsetPending_) return;
  hudInsetPending_ = true;
  services_.timers.setTimeout(0, [this] {
    hudInsetPending_ = false;
    hudInset_ = ui::hudTopInset(*ui_, camera_.height);
  });
}

void GameManager::update(double dt) {
  offerHeldLevelUp();
  trace("clocks");
  // Both clocks take real time, so slow motion does not change the run's recorded time.
  floor_->state().runTime += dt;
  run_->record.totalTime += dt;

  trace("thump");
  run_->record.thumpCooldown -= dt;
  // A strong impact shakes the camera at most about four times a second; without a reading the
  // impact counts as 0.
  if (run_->record.thumpCooldown <= 0 && impact_.value_or(0) > 0.75) {
    run_->record.thumpCooldown = 0.25;
    camera_.addShake(0.12);
  }

  trace("tempo");
  updateMusicTempo(dt);

  trace("powers");
  updateSuperPowers(dt);
  trace("camping");
  Run& run = *run_;
  floor_->updateCampingPressure(dt);
  // Carries real and slowed time side by side: at a scale of 0.4, a dt of 0.05 becomes 0.02. The
  // player and the weapons take the plain dt, so slow motion does not slow them.
  const StepTime step{dt, dt * timeScale_};
  trace("player");
  player::PlayerController& p = *run.player;
  // Kept before the move for the charge sweep, which runs after the arena's edge and the objects
  // have corrected the position, so the sweep ends where the player really stands.
  const core::Vec2 from{p.x, p.y};
  p.update(dt);
  arena::keepPlayerInArena(&p, floor_->plan().playerBoundary(p.radius));
  arena::pushCircleOutOfObjects(p, floor_->arenaObjects());
  handleShieldChargeHits(from);
  updateBastionZones(dt);
  p.updateClassPassives(floor_->enemies());

  trace("targets");
  const weapons::TargetList combatTargets = floor_->combatTargets();

  trace("weapons");
  // By index and with a copied pointer, so the loop holds if the list grows during a weapon's
  // update.
  for (std::size_t i = 0; i < run.weapons.size(); ++i) {
    auto w = run.weapons[i];
    w->update(dt, combatTargets, floor_->deployed(), rhythm_);
  }
  trace("spawner");
  floor_->updateSpawner(step);

  trace("support");
  floor_->updateEnemySupport(step);

  trace("enemies");
  // The loop enters the update only while running, so this flag is false when an earlier step of
  // the same frame changed the state.
  floor_->updateEnemies(step, tempo_.musicSpeedMult, state_ == GameState::Running);
  trace("playerShots");
  floor_->updatePlayerShots(step, combatTargets);

  trace("enemyShots");
  floor_->updateEnemyShots(step);

  trace("removal");
  // Waits until weapons, enemies and shots are done: an enemy killed earlier in the frame can
  // still be in its list, marked dead, until this step.
  floor_->removeDead();

  trace("systems");
  run.xp->update(dt);
  run.pickups->update(dt);
  run.effects->update(dt);
  camera_.follow(*run.player, dt);
  trace("objective");
  floor_->updateObjective(step);
  trace("objectiveHud");
  floor_->showObjectiveStatus();

  trace("combo");
  ui_->setCombo(rhythm_.combo, rhythm_.comboMultiplier());

  trace("completion");
  if (handleObjectiveCompletion()) return;

  trace("hud");
  ui_->setTimer(run_->record.totalTime);
  ui_->setDashCooldown(run_->player->dashIndicatorCooling(run_->xp->currentXP(), dashXpCost_));

  trace("buffs");
  updateBuffHud(dt);
  updateLiveRank(dt);
}

bool GameManager::hasFullHealthXpBonus() const { return run_->player->health.hp >= run_->player->health.maxHp; }

void GameManager::updateBuffHud(double dt) {
  run_->record.buffHudTimer -= dt;
  if (run_->record.buffHudTimer > 0) return;
  run_->record.buffHudTimer = 0.2;
  std::vector<core::BuffEntry> rows = run_->player->passiveBuffs();
  for (auto& row : progressionBuffs()) rows.push_back(std::move(row));
  ui_->renderBuffs(rows);
}

void GameManager::updateMusicTempo(double dt) {
  // Without a music reading the ratio counts as 1. This runs before the enemies step, which reads
  // tempo_.musicSpeedMult in the same frame.
  switch (tempo_.update(dt, energyRatio_.value_or(1))) {
    case audio::TempoRule::Announcement::Fast:
      ui_->showToast(i18n::t("toast.tempoFast", {}, "⚡ Le rythme s'accélère !"), 2200, "alert.tempoFast");
      camera_.addShake(0.15);
      break;
    case audio::TempoRule::Announcement::Slow:
      ui_->showToast(i18n::t("toast.tempoSlow", {}, "🌙 Accalmie..."), 2200, "alert.tempoSlow");
      break;
    case audio::TempoRule::Announcement::None: break;
  }
}

// The world layers only ever read the game object's current members, so they are made once.
arena::WorldLayers GameManager::makeWorldLayers() {
  // Each layer looks up floor_ or run_ when it draws, so a new floor needs no new layers. Drawing
  // requires both to exist, which is why the loop does not render in the menu.
  arena::WorldLayers layers;
  layers.arenaObjects = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& o : floor_->arenaObjects()) o->draw(c, *f.theme);
  };
  layers.bastionZones = [this](platform::Canvas2D& c, const arena::RenderFrame&) { drawBastionZones(c); };
  layers.medkits = [this](platform::Canvas2D& c, const arena::RenderFrame&) { run_->pickups->draw(c); };
  layers.enemyHazards = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    enemies::drawEnemyHazards(c, floor_->enemyHazards(), f.time);
  };
  layers.objective = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    if (objectives::FloorObjective* objective = floor_->objective()) objective->draw(c);
  };
  layers.crystals = [this](platform::Canvas2D& c, const arena::RenderFrame&) { run_->xp->draw(c); };
  layers.enemies = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& e : floor_->enemies()) {
      // Bosses and beacons draw themselves their own way: only plain enemies out of sight are left.
      if (!e->isBoss && !e->isAnchor && !f.camera->sees(e->x, e->y, e->drawReach())) continue;
      e->draw(c, {f.audioViz.treble, f.audioViz.impact, f.time, f.audioViz.steady});
    }
  };
  layers.projectiles = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& p : floor_->projectiles()) p->draw(c);
  };
  layers.enemyProjectiles = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& s : floor_->enemyProjectiles()) {
      // a plain shot reaches its pulsing radius and its glow (blur 12); other shots draw their own way
      const auto& shot = *s;
      // The exact type is compared, so a derived shot is not taken for a plain one and is drawn
      // even when off screen.
      if (typeid(shot) == typeid(enemies::EnemyProjectile) && !f.camera->sees(s->x, s->y, s->radius + 22)) continue;
      s->draw(c);
    }
  };
  layers.weapons = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& w : run_->weapons) w->draw(c, floor_->deployed());
  };
  layers.player = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    run_->player->draw(c, f.time, f.pulse, f.theme->accent);
  };
  return layers;
}

void GameManager::render(double t) {
  // The input object is reused from frame to frame while its pointers lead into the current floor
  // and run, so they are set again each time; otherwise a new floor would leave them dangling.
  renderInput_.camera = &camera_;
  renderInput_.theme = &floor_->plan().theme;
  renderInput_.floor = floor_->plan().floor;
  renderInput_.time = t;
  renderInput_.pulse = pulse_;
  renderInput_.treble = bands_ ? bands_->treble : 0;
  renderInput_.impact = impact_.value_or(0);
  renderInput_.fogActive = floor_->state().fogActive;
  renderInput_.effects = run_->effects.get();
  renderInput_.player = arena::PlayerView{run_->player->x, run_->player->y, run_->player->radius,
                                          run_->player->stats.armor, run_->player->statCaps.armor};
  // Emptied first, or the rings of earlier frames would pile up.
  renderInput_.synergyRings.clear();
  for (const auto& ring : progression::getSynergyVisuals(run_->upgrades->activeSynergies))
    renderInput_.synergyRings.push_back(arena::SynergyRing{ring.color, ring.radius, ring.speed});
  // Without an active stick, the previous frame's would otherwise still be drawn.
  renderInput_.joystick.reset();
  if (auto joy = input_->getJoystickState())
    renderInput_.joystick =
        arena::JoystickView{joy->origin.x, joy->origin.y, joy->vector.x, joy->vector.y, joy->radius};
  // Set once; it asks for the current floor's objective at each draw, and there may be none.
  if (!renderInput_.objectiveHud)
    renderInput_.objectiveHud = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
      if (objectives::FloorObjective* objective = floor_->objective()) objective->drawHUD(c, camera_);
    };
  renderer_.render(ctx_, renderInput_);
}

}  // namespace frame
