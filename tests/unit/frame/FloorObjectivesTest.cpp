// The game object's side of the floor objectives: the floor build's objective and rule with
// the floor toast, the objective's clock, its status on the HUD, the hand-over to the gate and
// the floor's completion, the developer panel's forcing, and the drawing layers.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/Boss.hpp"
#include "frame/DevMode.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/BossObjective.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/Icons.hpp"

namespace {

using frame::GameManager;

// An objective that records what the game object asks of it.
class ProbeObjective final : public objectives::FloorObjective {
 public:
  ProbeObjective(objectives::FloorContext& floor, std::vector<std::string>& log) : FloorObjective(floor, 1), log_(log) {
    intro = "sonde";
  }
  std::string_view kindId() const override { return "relay"; }
  void update(double dt) override {
    steps.push_back(dt);
    if (finishNow) completed = true;
  }
  void draw(platform::Canvas2D&) override { log_.push_back("draw"); }
  void drawHUD(platform::Canvas2D&, const arena::Camera&) override { log_.push_back("drawHUD"); }
  objectives::ObjectiveStatus hudStatus() override {
    objectives::ObjectiveStatus s;
    s.title = "Titre sonde";
    s.detail = "détail";
    s.progress = 0.5;
    return s;
  }
  void dispose() override { log_.push_back("dispose"); }
  std::vector<double> steps;
  bool finishNow = false;

 private:
  std::vector<std::string>& log_;
};

class FloorObjectivesTest : public gametest::GameTest {
 protected:
  FloorObjectivesTest() {
    platform.canvas.keepFrames = 0;
    g();
    game->startRun("gunner", "p", "magnet");
  }
  // The game goes first: its floor disposes of the probe objective, which writes to the log.
  ~FloorObjectivesTest() override {
    game.reset();
    core::setDrawObserver();
  }
  ProbeObjective& probe() {
    auto p = std::make_unique<ProbeObjective>(floor(), log);
    ProbeObjective& ref = *p;
    objective() = std::move(p);
    return ref;
  }
  // Completes the floor and takes a route of the passage choice.
  void pass(ui::RiskRoute route) {
    completeFloor();
    platform.timers.advance(2600);
    probe::pickRisk(*game, route);
  }
  std::string toastHtml() { return platform.dom.el(ui()->toasts.toast).html; }
  std::string toastText() { return platform.dom.allText(ui()->toasts.toast); }
  bool toastVisible() { return platform.dom.hasClass(ui()->toasts.toast, "visible"); }
  static std::string picto(std::string_view id) { return ui::iconHtml(id, "", "game-picto--toast").str(); }

  // before the game: its floor tells the objective it is disposed as the game goes
  std::vector<std::string> log;
};

// ---- floor build ----

TEST_F(FloorObjectivesTest, TheFloorToastNamesTheObjectiveThenTheRule) {
  ASSERT_TRUE(objective());
  EXPECT_EQ(objective()->kindId(), "escort");
  EXPECT_FALSE(floor().ruleStatus());
  // first floor of its sector: the sector's name, the floor, the objective's announcement
  EXPECT_EQ(toastText(), "Sous-sol de récupération · ÉTAGE 1 — " + objective()->intro);
  EXPECT_EQ(toastHtml().rfind(picto("objective.escort"), 0), 0u);
  platform.timers.advance(2999);
  EXPECT_TRUE(toastVisible());
  platform.timers.advance(2);
  EXPECT_FALSE(toastVisible());

  // "rest" forces the frenzy onto floor 2: the rule's text, its picture, 3.8 s
  pass(ui::RiskRoute::Rest);
  ASSERT_EQ(run().floor, 2);
  EXPECT_EQ(objective()->kindId(), "zone");
  ASSERT_TRUE(floor().ruleStatus());
  EXPECT_EQ(toastText(), "ÉTAGE 2 — " + objective()->intro + " · Frénésie : Ennemis +18 % de vitesse");
  EXPECT_EQ(toastHtml().rfind(picto("modifier.frenzy"), 0), 0u);
  platform.timers.advance(3799);
  EXPECT_TRUE(toastVisible());
  platform.timers.advance(2);
  EXPECT_FALSE(toastVisible());
  EXPECT_EQ(floor().state().floorSpeedMult, 1.18);
  EXPECT_EQ(floor().state().floorModifier, objectives::FloorRule::Frenzy);
}

TEST_F(FloorObjectivesTest, AForcedRuleDrawsNothingAndAppliesOnABossFloorToo) {
  while (run().floor < 2) nextFloor();
  std::vector<std::string> sites;
  core::setDrawObserver([&](const char* site) { sites.emplace_back(site); });
  pass(ui::RiskRoute::Scavenge);
  ASSERT_EQ(run().floor, 3);
  EXPECT_EQ(std::count(sites.begin(), sites.end(), std::string("rollFloorModifier")), 0);
  EXPECT_EQ(floor().state().floorModifier, objectives::FloorRule::Armored);
  EXPECT_DOUBLE_EQ(spawner()->hpMult, enemies::EnemySpawner(&camera(), rhythm(), 3).hpMult * 1.25);
  // the boss keeps its own hit points
  auto* boss = dynamic_cast<objectives::BossObjective*>(objective().get());
  ASSERT_TRUE(boss);
  boss->delay = 0;
  update(0.016);
  ASSERT_TRUE(boss->boss);
  EXPECT_EQ(boss->boss->maxHp, enemies::Boss::baseHitPoints(xp().level, 1.28));
}

TEST_F(FloorObjectivesTest, WhatARuleSetLastsOneFloor) {
  const auto listeners = probe::listenerCount(core::ev::EnemyDied::NAME);
  run().pendingFloorModifier = objectives::FloorRule::Explosive;
  nextFloor();
  EXPECT_EQ(probe::listenerCount(core::ev::EnemyDied::NAME), listeners + 1);
  run().pendingFloorModifier = objectives::FloorRule::Fog;
  nextFloor();
  EXPECT_EQ(probe::listenerCount(core::ev::EnemyDied::NAME), listeners);
  EXPECT_TRUE(floor().state().fogActive);
  run().pendingFloorModifier = objectives::FloorRule::Goldrush;
  nextFloor();
  EXPECT_FALSE(floor().state().fogActive);
  EXPECT_EQ(xp().xpMult, 1.6);
  run().pendingFloorModifier = objectives::FloorRule::Frenzy;
  nextFloor();
  EXPECT_EQ(xp().xpMult, 1);
  EXPECT_EQ(floor().state().floorSpeedMult, 1.18);
  nextFloor();  // floor 6: a boss floor rolls nothing
  EXPECT_EQ(floor().state().floorSpeedMult, 1);
  EXPECT_FALSE(floor().ruleStatus());
  EXPECT_FALSE(floor().state().floorModifier);
}

TEST_F(FloorObjectivesTest, TheOutgoingObjectiveIsDisposedWhenTheNextFloorIsBuilt) {
  probe();
  nextFloor();
  EXPECT_EQ(log, (std::vector<std::string>{"dispose"}));
  EXPECT_EQ(objective()->kindId(), "zone");
}

// ---- the update ----

TEST_F(FloorObjectivesTest, ObjectivesTakeWorldTimeAndTheGateRealTime) {
  ProbeObjective& p = probe();
  probe::timeScale(*game) = 0.4;
  update(0.05);
  ASSERT_EQ(p.steps.size(), 1u);
  EXPECT_DOUBLE_EQ(p.steps[0], 0.05 * 0.4);
  // bullet time stretches the boss's wait
  while (run().floor < 3) nextFloor();
  probe::timeScale(*game) = 0.4;
  auto* boss = dynamic_cast<objectives::BossObjective*>(objective().get());
  ASSERT_TRUE(boss);
  update(0.05);
  EXPECT_DOUBLE_EQ(boss->delay, 80 - 0.02);
  // but not the gate's countdown
  probe::beginAscension(*game);
  auto* gate = dynamic_cast<objectives::AscensionGate*>(objective().get());
  ASSERT_TRUE(gate);
  update(0.05);
  EXPECT_DOUBLE_EQ(gate->timeRemaining, 20 - 0.05);
}

TEST_F(FloorObjectivesTest, TheHudShowsTheStatusTheRuleAndThePictureEveryFrame) {
  run().pendingFloorModifier = objectives::FloorRule::Fog;
  nextFloor();
  probe();
  update(0.016);
  const auto panel = ui()->hud.objectiveLabel;
  const std::string text = platform.dom.allText(panel);
  EXPECT_NE(text.find("Titre sonde"), std::string::npos) << text;
  EXPECT_NE(text.find("Brouillard"), std::string::npos) << text;
  EXPECT_NE(platform.dom.el(panel).html.find(ui::iconHtml("objective.relay", "", "game-picto--objective").str()),
            std::string::npos);
  probe::beginAscension(*game);
  update(0.016);
  EXPECT_TRUE(platform.dom.hasClass(panel, "ascension-objective"));
  EXPECT_NE(platform.dom.allText(panel).find("PORTE D'ASCENSION"), std::string::npos);
  EXPECT_EQ(floor().objectiveIconId(), "ui.ascension");
}

TEST_F(FloorObjectivesTest, ACompletedObjectiveGivesWayToTheGateAndTheGateToTheFloorClear) {
  ProbeObjective& p = probe();
  p.finishNow = true;
  std::vector<std::string> steps;
  probe::traceStep(*game) = [&](std::string_view s) { steps.emplace_back(s); };
  const auto enemiesBefore = floor().enemies().size();
  update(0.016);
  // the frame ends at the completion step: no timer, dash or buff refresh
  EXPECT_EQ(steps.back(), "completion");
  EXPECT_EQ(log, (std::vector<std::string>{"dispose"}));
  auto* gate = dynamic_cast<objectives::AscensionGate*>(objective().get());
  ASSERT_TRUE(gate);
  EXPECT_GT(floor().enemies().size(), enemiesBefore);  // its horde
  EXPECT_EQ(state(), frame::GameState::Running);
  // the gate's first update comes in the next frame
  EXPECT_EQ(gate->timeRemaining, 20);
  gate->completed = true;
  update(0.016);
  // a completed gate returned at once and the floor was completed
  EXPECT_EQ(gate->timeRemaining, 20);
  EXPECT_EQ(state(), frame::GameState::FloorClear);
  EXPECT_EQ(objective().get(), gate);
}

TEST_F(FloorObjectivesTest, ACompletionInTheFrameOfALevelUpWaitsForThePick) {
  ProbeObjective& p = probe();
  p.finishNow = true;
  probe::traceStep(*game) = [&](std::string_view s) {
    if (s == "combo" && state() == frame::GameState::Running) probe::enterLevelUp(*game);
  };
  update(0.016);
  EXPECT_EQ(state(), frame::GameState::LevelUp);
  EXPECT_EQ(objective().get(), &p);
  probe::traceStep(*game) = nullptr;
  probe::pickUpgrade(*game, currentRun().levelUp.number(), currentRun().levelUp.cards().front());
  ASSERT_EQ(state(), frame::GameState::Running);
  update(0.016);
  EXPECT_TRUE(dynamic_cast<objectives::AscensionGate*>(objective().get()));
}

TEST_F(FloorObjectivesTest, TheBossTypeIsKeptWhenTheBossObjectiveGivesWay) {
  while (run().floor < 6) nextFloor();
  auto* boss = dynamic_cast<objectives::BossObjective*>(objective().get());
  ASSERT_TRUE(boss);
  weapons().clear();
  boss->delay = 0;
  update(0.016);
  ASSERT_TRUE(boss->boss);
  boss->boss->takeDamage(boss->boss->hp);
  update(0.016);
  EXPECT_EQ(floor().state().defeatedBossType, core::BossType::Eye);
  EXPECT_TRUE(dynamic_cast<objectives::AscensionGate*>(objective().get()));
}

// ---- developer panel ----

TEST_F(FloorObjectivesTest, ForcingAnObjectiveDisposesTheOldOneAndResumesAPausedGame) {
  probe();
  togglePause();
  probe::forceObjective(*game, "word");
  EXPECT_EQ(log, (std::vector<std::string>{"dispose"}));
  ASSERT_TRUE(objective());
  EXPECT_EQ(objective()->kindId(), "word");
  EXPECT_EQ(toastText(), "OBJECTIF : " + objective()->intro);
  EXPECT_EQ(toastHtml().rfind(picto("objective.word"), 0), 0u);
  EXPECT_EQ(state(), frame::GameState::Running);
  // it replaces a running gate too; an unknown kind changes nothing
  probe::beginAscension(*game);
  probe::forceObjective(*game, "boss");
  EXPECT_EQ(objective()->kindId(), "boss");
  probe::forceObjective(*game, "nothing");
  EXPECT_EQ(objective()->kindId(), "boss");
}

TEST_F(FloorObjectivesTest, ForcingAwayTheInvertedControlsTurnsThemBackToNormal) {
  probe::forceObjective(*game, "inverted");
  EXPECT_TRUE(player().controlsInverted);
  probe::forceObjective(*game, "rift");
  EXPECT_FALSE(player().controlsInverted);
  // and so does the floor build that follows one
  probe::forceObjective(*game, "inverted");
  nextFloor();
  EXPECT_FALSE(player().controlsInverted);
}

TEST_F(FloorObjectivesTest, ThePanelListsTheNineKindsInTheCatalogueOrder) {
  platform.window.hostname = "localhost";
  platform.storage.items["zelmor_local_godmode"] = "1";
  probe::openGodPanel(*game);
  std::vector<platform::Element> buttons;
  for (auto b : platform.dom.querySelectorAll(ui()->godPanel.objCards, ".god-obj-btn"))
    if (!platform.dom.hasClass(b, "god-enemy-btn")) buttons.push_back(b);
  ASSERT_GE(buttons.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const auto& def = objectives::OBJECTIVE_DEFS[i];
    const std::string name = i18n::t("objective." + std::string(def.id) + ".name", {}, def.name);
    EXPECT_NE(platform.dom.allText(buttons[i]).find(name), std::string::npos) << platform.dom.allText(buttons[i]);
  }
  platform.dom.click(buttons[1]);
  EXPECT_EQ(objective()->kindId(), "relay");
}

// ---- drawing ----

TEST_F(FloorObjectivesTest, TheRenderDrawsTheObjectiveAndItsArrowsInTheirLayers) {
  probe();
  probe::render(*game, 1.0);
  // the arrows are drawn on the frame, then again into the bloom's buffer, so that they glow
  EXPECT_EQ(log, (std::vector<std::string>{"draw", "drawHUD", "drawHUD"}));
  probe::setState(*game, frame::GameState::Paused);
  platform.timers.runFrame();
  EXPECT_EQ(log.size(), 6u);  // drawn while paused as well
}

}  // namespace
