// The game's answers to the bus, one row per event: the page's own listeners and the run's
// reactions through the game's hooks, each raised on a running game (or the state its row
// names) and its effect read back from the page, the view, the music and the run.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/bosses/SniperBoss.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;
using frame::GameState;
namespace ev = core::ev;

class PermanentListenersTest : public gametest::GameTest {
 protected:
  // A new game object on a clean bus, in the first floor of a run, the camera at rest.
  GameManager& freshRun() {
    remake();
    game->startRun("bare", "p", "bulletTime");
    camera().trauma = 0;
    return *game;
  }
  bool shown(const char* id) { return !platform.dom.hasClass(platform.dom.getElementById(id), "hidden"); }
  std::string toast() { return platform.dom.allText(ui()->toasts.toast); }
};

TEST_F(PermanentListenersTest, EachEventHasItsEffectOnTheGame) {
  struct Row {
    const char* event;
    std::function<void(GameManager&)> setup;  // may be empty
    std::function<void()> emit;
    std::function<void(GameManager&)> check;
  };
  const Row rows[] = {
      {"player:levelup", nullptr, [] { core::events.emit(ev::PlayerLevelUp{2}); },
       [this](GameManager& g) {
         EXPECT_EQ(probe::state(g), GameState::LevelUp);
         EXPECT_EQ(probe::currentRun(g).levelUp.cards().size(), 3u);
         EXPECT_TRUE(shown("levelup-screen"));
       }},
      {"player:died", nullptr, [] { core::events.emit<ev::PlayerDied>(); },
       [this](GameManager& g) {
         EXPECT_EQ(probe::state(g), GameState::GameOver);
         EXPECT_TRUE(shown("gameover-screen"));
       }},
      {"run:restart", nullptr, [] { core::events.emit<ev::RunRestart>(); },
       [this](GameManager& g) {
         EXPECT_EQ(probe::state(g), GameState::Menu);
         EXPECT_TRUE(shown("menu-screen"));
         EXPECT_FALSE(shown("hud"));
       }},
      {"xp:gained", nullptr,
       [] {
         core::events.emit(ev::XpGained{3, 3, 12, false});
       },
       [this](GameManager&) { EXPECT_EQ(platform.dom.byId("xp-bar").style["width"], "25%"); }},
      {"enemy:died", nullptr,
       [] {
         enemies::EnemyOptions o;
         core::events.emit((std::make_shared<enemies::Enemy>(o))->deathNotice());
       },
       [](GameManager& g) {
         EXPECT_EQ(probe::run(g).kills, 1);
         EXPECT_EQ(probe::run(g).eliteKills, 0);
       }},
      {"player:damaged", [](GameManager& g) { probe::run(g).powerEHitless = 4; },
       [] {
         core::events.emit(ev::PlayerDamaged{50, 100});
       },
       [](GameManager& g) {
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.45);
         EXPECT_EQ(probe::run(g).powerEHitless, 0);
       }},
      {"elite:spawned", nullptr, [] { core::events.emit<ev::EliteSpawned>(); },
       [this](GameManager& g) {
         EXPECT_NE(toast().find("Élite en approche"), std::string::npos) << toast();
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.3);
       }},
      {"horde:spawned", nullptr, [] { core::events.emit<ev::HordeSpawned>(); },
       [this](GameManager& g) {
         EXPECT_NE(toast().find("HORDE !"), std::string::npos) << toast();
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.25);
       }},
      {"boss:enraged", nullptr, [] { core::events.emit(ev::BossEnraged{}); },
       [this](GameManager& g) {
         EXPECT_NE(toast().find("S'ENRAGE"), std::string::npos) << toast();
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.5);
       }},
      {"synergy:unlocked", nullptr,
       [] {
         ev::SynergyUnlocked e;
         e.id = "tech3";
         e.icon = "⚡";
         e.synergyName = "Réseau";
         e.desc = "Tout se connecte.";
         e.label = "TECH";
         core::events.emit(e);
       },
       [this](GameManager& g) {
         EXPECT_NE(toast().find("SYNERGIE TECH"), std::string::npos) << toast();
         EXPECT_EQ(platform.dom.allText(probe::ui(g)->toasts.synergyUnlockName), "Réseau");
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.16);
       }},
      {"shield:bulwark", [](GameManager& g) { probe::player(g).mobileBastionEnabled = true; },
       [] {
         core::events.emit(ev::ShieldBulwark{10, 20, 3});
       },
       [](GameManager& g) {
         ASSERT_EQ(probe::floor(g).bastionZones().size(), 1u);
         EXPECT_EQ(probe::floor(g).bastionZones()[0].x, 10);
         EXPECT_EQ(probe::floor(g).bastionZones()[0].y, 20);
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.16);
       }},
      {"shield:bulwark (paused)",
       [](GameManager& g) {
         probe::player(g).mobileBastionEnabled = true;
         probe::togglePause(g);
       },
       [] {
         core::events.emit(ev::ShieldBulwark{10, 20, 3});
       },
       [](GameManager& g) {
         EXPECT_TRUE(probe::floor(g).bastionZones().empty());
         EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0);
       }},
      {"bomber:exploded", nullptr, [] { core::events.emit(ev::BomberExploded{}); },
       [](GameManager& g) { EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.2); }},
      {"mine:exploded", nullptr, [] { core::events.emit(ev::MineExploded{}); },
       [](GameManager& g) { EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.25); }},
      {"boss:impact", nullptr,
       [] {
         core::events.emit(ev::BossImpact{5, 5, std::nullopt});
       },
       [](GameManager& g) { EXPECT_DOUBLE_EQ(probe::camera(g).trauma, 0.22); }},
      {"boss:spawned", nullptr,
       [this] {
         ev::BossSpawned e;
         e.bossType = core::BossType::Eye;
         core::events.emit(e);
       },
       [](GameManager& g) {
         EXPECT_EQ(probe::music(g)->currentState, audio::MusicState::Boss);
         EXPECT_EQ(probe::music(g)->currentContext, audio::HeldContext(core::BossType::Eye));
       }},
      {"menu:section (running)", nullptr, [] { core::events.emit(ev::MenuSection{core::MenuSection::Archive}); },
       [](GameManager& g) {
         EXPECT_EQ(probe::music(g)->currentState, audio::MusicState::Run);
         EXPECT_EQ(probe::music(g)->currentContext, audio::HeldContext(audio::HeldSector{"recovery-basement"}));
       }},
      {"menu:section (menu)", [](GameManager& g) { probe::showMenu(g); },
       [] { core::events.emit(ev::MenuSection{core::MenuSection::Archive}); },
       [](GameManager& g) {
         EXPECT_EQ(probe::music(g)->currentState, audio::MusicState::Menu);
         EXPECT_EQ(probe::music(g)->currentContext, audio::HeldContext(audio::MenuSection::Archive));
       }},
      {"pause:toggle", nullptr, [] { core::events.emit<ev::PauseToggle>(); },
       [this](GameManager& g) {
         EXPECT_EQ(probe::state(g), GameState::Paused);
         EXPECT_TRUE(shown("pause-screen"));
       }},
      {"run:abandon", [](GameManager& g) { probe::togglePause(g); }, [] { core::events.emit<ev::RunAbandon>(); },
       [this](GameManager& g) {
         EXPECT_EQ(probe::state(g), GameState::GameOver);
         EXPECT_FALSE(shown("pause-screen"));
         EXPECT_TRUE(shown("gameover-screen"));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    GameManager& g = freshRun();
    if (row.setup) row.setup(g);
    row.emit();
    row.check(g);
  }
}

}  // namespace
