// The developer mode on the game object: its keys, and the god panel's services (forcing an
// objective, spawning and forcing enemies, replaying the synergy announcement).
#include <cmath>
#include <utility>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "ui/UIManager.hpp"

namespace frame {

namespace {
// What the panel shows and spawns of a bestiary row: its symbol, and how many come at once
// (the weak chasers in a group).
struct PanelEnemy {
  std::string_view id;
  const char* symbol;
  int group = 1;
};
constexpr PanelEnemy PANEL_ENEMIES[] = {
    {"walker", "■", 5},    {"sprinter", "▲", 5}, {"bomber", "◆"},   {"spitter", "⬟"},
    {"relay", "✣"},        {"seeder", "◈"},      {"sniper", "▸"},   {"brute", "■"},
    {"spitterElite", "⬟"}, {"guardian", "⬢"},    {"summoner", "✦"},
};
// Any other kind: the plain symbol, one at a time.
constexpr PanelEnemy OTHER_ENEMY{"", "●"};

const PanelEnemy& panelEnemy(std::string_view id) {
  for (const PanelEnemy& row : PANEL_ENEMIES)
    if (row.id == id) return row;
  return OTHER_ENEMY;
}
}  // namespace

std::vector<ui::GodEnemyRow> GameManager::godEnemyDefs() {
  std::vector<ui::GodEnemyRow> rows;
  for (const auto& def : enemies::BESTIARY) rows.push_back({def.id, def.name, def.role, panelEnemy(def.id).symbol});
  for (const auto& def : enemies::ELITE_BESTIARY)
    rows.push_back({def.id, def.name, def.role, panelEnemy(def.id).symbol});
  return rows;
}

void GameManager::handleDevKeys(platform::DomEvent& e) {
  if (!devMode_.available()) return;
  if (e.key == "F10") {
    e.preventDefault = true;
    const bool on = devMode_.toggle();
    ui_->showToast(i18n::t(on ? "ui.godEnabled" : "ui.godDisabled"), 2200);
    if (state_ == GameState::Menu) showMenu();
  } else if ((e.key == "g" || e.key == "G") && e.target != ui_->menu.nameInput) {
    // a "g" typed into the name field is a letter, not the key
    openGodPanel();
  }
}

void GameManager::openGodPanel() {
  if (!devMode_.enabled()) {
    if (devMode_.available())
      ui_->showToast(i18n::t("toast.enableGod", {}, "⚡ F10 pour activer le God Mode local"), 1800);
    return;
  }
  if (state_ != GameState::Running && state_ != GameState::Paused) return;
  ui::UIManager::GodPanelConfig config;
  for (const auto& def : objectives::OBJECTIVE_DEFS)
    config.objectives.push_back({std::string(def.id), std::string(def.iconId), std::string(def.name),
                                 std::string(def.icon), std::string(def.id)});
  config.enemies = godEnemyDefs();
  if (const enemies::EnemySpawner* spawner = floor_->spawner()) config.forcedEnemyId = spawner->forcedEnemyId;
  ui::UIManager::GodPanelHandlers handlers;
  handlers.onObjective = [this](const std::string& cls) { forceObjective(cls); };
  handlers.onSpawnEnemy = [this](const std::string& id) { spawnGodEnemy(id); };
  handlers.onForceEnemy = [this](std::optional<std::string> id) { forceEnemySpawn(std::move(id)); };
  handlers.onTestSynergy = [this] { testSynergyPresentation(); };
  ui_->showGodPanel(config, handlers);
}

void GameManager::forceObjective(const std::string& cls) {
  // The panel names a kind by its catalogue id.
  const objectives::ObjectiveDef* def = objectives::findObjectiveDef(cls);
  // The panel stays open past the run's end: with no run, its tools have nothing to act on.
  if (!def || !run_) return;
  // This also replaces a running ascension gate.
  floor_->forceObjective(*def, run_->record.floor);
  rhythm_.resetCombo();
  ui_->showToast(i18n::t("toast.objective", {{"intro", floor_->objective()->intro}}, "⚡ OBJECTIF : {intro}"), 2500,
                 def->iconId);
  if (state_ == GameState::Paused) togglePause();
}

void GameManager::spawnGodEnemy(const std::string& id) {
  const enemies::EnemyDef* def = enemies::findStandardDef(id);
  if (!def) def = enemies::findEliteDef(id);
  enemies::EnemySpawner* spawner = run_ ? floor_->spawner() : nullptr;
  if (!def || !spawner) return;
  const double minutes = spawner->effectiveTime(floor_->state().runTime) / 60;
  const int count = panelEnemy(id).group;
  const double base = core::random() * 2 * core::PI;
  for (int i = 0; i < count; ++i) {
    const double angle = base + (static_cast<double>(i) / count) * 2 * core::PI;
    const double distance = 300 + (i % 2) * 55;
    floor_->addEnemy(spawner->makeFromDef(*def, run_->player->x + distance * std::cos(angle),
                                          run_->player->y + distance * std::sin(angle), minutes));
  }
  ui_->showToast(std::string("⚡ Spawn : ") + def->name, 1200);
}

void GameManager::forceEnemySpawn(std::optional<std::string> id) {
  enemies::EnemySpawner* spawner = run_ ? floor_->spawner() : nullptr;
  if (!spawner) return;
  const enemies::EnemyDef* def = id ? enemies::findEnemyDef(*id) : nullptr;
  spawner->forcedEnemyId = def ? std::optional<std::string>(def->id) : std::nullopt;
  ui_->showToast(std::string("⚡ Spawn forcé : ") + (def ? def->name : "Auto"), 1400);
}

void GameManager::testSynergyPresentation() {
  core::ev::SynergyUnlocked e;
  e.id = "tech3";
  e.icon = "⚡";
  e.synergyName = i18n::t("synergy.tech3.name", {}, "Synergie Tech");
  e.desc = i18n::t("synergy.tech3.desc", {}, "Tesla/mines/scies/vortex : +1 chaîne, mine ou rebond");
  e.label = e.synergyName + " — " + e.desc;
  core::events.emit(e);
}

}  // namespace frame
