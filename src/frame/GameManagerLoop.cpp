// The frame: the music read, the update in its fixed order and the render.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "arena/Arena.hpp"
#include "audio/RhythmClock.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "objectives/IndicatorInset.hpp"
#include "ui/HudInset.hpp"
#include "ui/UIManager.hpp"

namespace frame {

void GameManager::loop(double now) {
  // A timestamp from before the last clock reading (taken on resume) counts as no time.
  double dt = std::clamp((now - lastFrame) / 1000.0, 0.0, MAX_FRAME_TIME);
  lastFrame = now;
  double t = now / 1000.0;

  input->updateGamepad(now);
  if (input->gamepad.pressedNow) {
    input->gamepad.pressedNow = false;
    music->onGesture();
    sound->ensureContext();
  }
  // Read before this frame writes to the page, so the read finds the layout already done.
  if (state == State::RUNNING) objectives::indicatorTopInset = ui::hudTopInset(*ui, camera.height);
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
  offerHeldLevelUp();
  trace("clocks");
  floor_.state().runTime += dt;
  run.totalTime += dt;

  trace("thump");
  run.thumpCooldown -= dt;
  if (run.thumpCooldown <= 0 && impact.value_or(0) > 0.75) {
    run.thumpCooldown = 0.25;
    camera.addShake(0.12);
  }

  trace("tempo");
  updateMusicTempo(dt);

  // Each step below is filled in by its subsystem as it lands.
  trace("powers");
  updateSuperPowers(dt);
  trace("camping");
  floor_.updateCampingPressure(dt);
  trace("worldDt");
  const double worldDt = dt * timeScale;
  trace("player");
  if (player) {
    const core::Vec2 from{player->x, player->y};
    player->update(dt);
    arena::keepPlayerInArena(player.get(), floor_.plan().playerBoundary(player->radius));
    arena::pushCircleOutOfObjects(*player, floor_.arenaObjects());
    handleShieldChargeHits(from);
    updateBastionZones(dt);
    player->updateClassPassives(floor_.enemies());
  }

  trace("targets");
  const weapons::TargetList combatTargets = floor_.combatTargets();

  trace("weapons");
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    auto w = weapons[i];
    w->update(dt, combatTargets, floor_.projectiles());
  }
  trace("spawner");
  floor_.updateSpawner(worldDt);

  trace("support");
  floor_.updateEnemySupport(worldDt);

  trace("enemies");
  floor_.updateEnemies(dt, worldDt, tempo.musicSpeedMult, run.fusionTimer, [this] { return state == State::RUNNING; });
  trace("playerShots");
  floor_.updatePlayerShots(dt, combatTargets);

  trace("enemyShots");
  floor_.updateEnemyShots(worldDt);

  trace("removal");
  floor_.removeDead();

  trace("systems");
  if (xpSystem) xpSystem->update(dt);
  if (pickups) pickups->update(dt);
  if (effects) effects->update(dt);
  if (player) camera.follow(*player, dt);
  trace("objective");
  // The boss objective does this for its own boss; a boss placed directly is tracked here.
  floor_.trackBoss();
  floor_.updateObjective(dt, worldDt);
  trace("objectiveHud");
  floor_.showObjectiveStatus();

  trace("combo");
  ui->setCombo(audio::rhythm.combo, audio::rhythm.comboMultiplier());

  trace("completion");
  if (handleObjectiveCompletion()) return;

  trace("hud");
  ui->setTimer(run.totalTime);
  if (player && xpSystem) ui->setDashCooldown(player->dashIndicatorCooling(xpSystem->currentXP(), dashXpCost));

  trace("buffs");
  updateBuffHud(dt);
  updateLiveRank(dt);
}

bool GameManager::hasFullHealthXpBonus() const { return player && player->health.hp >= player->health.maxHp; }

void GameManager::updateBuffHud(double dt) {
  run.buffHudTimer -= dt;
  if (run.buffHudTimer > 0) return;
  run.buffHudTimer = 0.2;
  std::vector<core::BuffEntry> rows;
  if (player) rows = player->passiveBuffs();
  for (auto& row : progressionBuffs()) rows.push_back(std::move(row));
  ui->renderBuffs(rows);
}

void GameManager::updateMusicTempo(double dt) {
  switch (tempo.update(dt, energyRatio.value_or(1))) {
    case audio::TempoRule::Announcement::Fast:
      ui->showToast(i18n::t("toast.tempoFast", {}, "⚡ Le rythme s'accélère !"), 2200, "alert.tempoFast");
      camera.addShake(0.15);
      break;
    case audio::TempoRule::Announcement::Slow:
      ui->showToast(i18n::t("toast.tempoSlow", {}, "🌙 Accalmie..."), 2200, "alert.tempoSlow");
      break;
    case audio::TempoRule::Announcement::None: break;
  }
}

// The world layers only ever read the game object's current members, so they are made once.
arena::WorldLayers GameManager::makeWorldLayers() {
  arena::WorldLayers layers;
  layers.arenaObjects = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& o : floor_.arenaObjects()) o->draw(c, *f.theme);
  };
  layers.bastionZones = [this](platform::Canvas2D& c, const arena::RenderFrame&) { drawBastionZones(c); };
  layers.medkits = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    if (pickups) pickups->draw(c);
  };
  layers.enemyHazards = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    enemies::drawEnemyHazards(c, floor_.enemyHazards(), f.time);
  };
  layers.objective = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    if (objectives::FloorObjective* objective = floor_.objective()) objective->draw(c);
  };
  layers.crystals = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    if (xpSystem) xpSystem->draw(c);
  };
  layers.enemies = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& e : floor_.enemies()) {
      // Bosses and beacons draw themselves their own way: only plain enemies out of sight are left.
      if (!e->isBoss && !e->isAnchor && !f.camera->sees(e->x, e->y, e->drawReach())) continue;
      e->draw(c, {f.audioViz.treble, f.audioViz.impact, f.time});
    }
  };
  layers.projectiles = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
    for (const auto& p : floor_.projectiles()) p->draw(c);
  };
  layers.enemyProjectiles = [this](platform::Canvas2D& c, const arena::RenderFrame& f) {
    for (const auto& s : floor_.enemyProjectiles()) {
      // a plain shot reaches its pulsing radius and its glow (blur 12); other shots draw their own way
      const auto& shot = *s;
      if (typeid(shot) == typeid(enemies::EnemyProjectile) && !f.camera->sees(s->x, s->y, s->radius + 22)) continue;
      s->draw(c);
    }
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
  renderInput_.camera = &camera;
  renderInput_.theme = &floor_.plan().theme;
  renderInput_.floor = floor_.plan().floor;
  renderInput_.time = t;
  renderInput_.pulse = pulse;
  renderInput_.treble = bands ? bands->treble : 0;
  renderInput_.impact = impact.value_or(0);
  renderInput_.fogActive = floor_.state().fogActive;
  renderInput_.effects = effects.get();
  renderInput_.player.reset();
  if (player)
    renderInput_.player =
        arena::PlayerView{player->x, player->y, player->radius, player->stats.armor, player->statCaps.armor};
  renderInput_.synergyRings.clear();
  if (upgradeSystem)
    for (const auto& ring : progression::getSynergyVisuals(upgradeSystem->activeSynergies))
      renderInput_.synergyRings.push_back(arena::SynergyRing{ring.color, ring.radius, ring.speed});
  renderInput_.joystick.reset();
  if (auto joy = input->getJoystickState())
    renderInput_.joystick =
        arena::JoystickView{joy->origin.x, joy->origin.y, joy->vector.x, joy->vector.y, joy->radius};
  if (!renderInput_.objectiveHud)
    renderInput_.objectiveHud = [this](platform::Canvas2D& c, const arena::RenderFrame&) {
      if (objectives::FloorObjective* objective = floor_.objective()) objective->drawHUD(c, camera);
    };
  renderer.render(ctx, renderInput_);
}

}  // namespace frame
