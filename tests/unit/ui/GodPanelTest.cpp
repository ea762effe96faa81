/*
 * Drives the developer-mode toggle in the menu and the panel it belongs to through a UIManager
 * built on a fake platform that holds the real index.html. The first test wires the devMode
 * callbacks to two flags of the fixture and checks that each renderToggle reads them again. The
 * second opens the panel during a run, clicks its buttons and compares the handler calls gathered
 * in a list. Results are read from the fake DOM as classes, texts and listener counts.
 */
#include <gtest/gtest.h>

#include "core/GameState.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

class GodPanelTest : public ::testing::Test {
 protected:
  fakes::FakeDom& dom() { return platform.dom; }
  Element toggle() { return ui.godPanel.godToggleBtn; }

  // Declaration order matters here: the platform must exist before the markup is loaded into it,
  // and the page must be loaded before the UIManager binds to its elements.
  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  // The devMode callbacks capture the fixture and use these flags, so assigning one changes what
  // the next render sees.
  bool available = true, on = false;
};

TEST_F(GodPanelTest, TheMenuToggleShowsOnlyWhereTheModeIsAvailable) {
  int rebuilds = 0;
  ui.godPanel.renderToggle([&] { ++rebuilds; });
  EXPECT_TRUE(dom().hasClass(toggle(), "hidden"));  // not wired: never available

  ui.devMode.available = [this] { return available; };
  ui.devMode.enabled = [this] { return on; };
  // The assignment yields the new value, so the callback flips the flag and reports the resulting
  // state in one step.
  ui.devMode.toggle = [this] { return on = !on; };
  ui.godPanel.renderToggle([&] { ++rebuilds; });
  EXPECT_FALSE(dom().hasClass(toggle(), "hidden"));
  EXPECT_EQ(dom().el(toggle()).text, "⚡ GOD MODE OFF");
  ui.godPanel.renderToggle([&] { ++rebuilds; });  // rendered again: still one handler
  EXPECT_EQ(dom().listenerCount(toggle(), "click"), 1);
  dom().click(toggle());
  EXPECT_TRUE(on);
  // Three renders were given a callback, yet the count is 1: rendering does not run it, and the
  // single click runs it once.
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(dom().allText(ui.toasts.toast), "⚡ GOD MODE LOCAL ACTIVÉ");
  platform.timers.advance(1800);
  EXPECT_FALSE(dom().hasClass(ui.toasts.toast, "visible"));
  // A null callback is accepted. The label now reads ON because the click above left the flag
  // true.
  ui.godPanel.renderToggle(nullptr);
  EXPECT_EQ(dom().el(toggle()).text, "⚡ GOD MODE ON");
  EXPECT_TRUE(dom().hasClass(toggle(), "active"));

  // The mode is still on here, so this shows that availability alone decides whether the toggle is
  // hidden.
  available = false;
  ui.godPanel.renderToggle(nullptr);
  EXPECT_TRUE(dom().hasClass(toggle(), "hidden"));
}

TEST_F(GodPanelTest, ThePanelsSectionsAndHostileNames) {
  UIManager::GodPanelConfig config;
  // The last field, not the id, is what onObjective receives, as the recorded calls show at the
  // end.
  config.objectives = {{"rift", "objective.rift", "Failles", "◎", "RiftObjective"}};
  config.enemies = {{"walker", "<img src=x onerror=alert(1)>", "<b>masse</b>", "■"}};
  std::vector<std::string> calls;
  UIManager::GodPanelHandlers handlers;
  handlers.onObjective = [&](const std::string& cls) { calls.push_back("objective " + cls); };
  handlers.onSpawnEnemy = [&](const std::string& id) { calls.push_back("spawn " + id); };
  handlers.onForceEnemy = [&](const std::optional<std::string>& id) {
    calls.push_back("force " + id.value_or("auto"));
  };
  ui.showState(core::GameState::Running);  // the panel opens over a run
  ui.showGodPanel(config, handlers);
  Element cards = ui.godPanel.objCards;
  std::vector<std::string> titles;
  for (Element t : dom().querySelectorAll(cards, ".god-section-title")) titles.push_back(dom().allText(t));
  EXPECT_EQ(titles, (std::vector<std::string>{"Objectifs", "Spawn mob", "Forcer le spawn", "SYNERGIE !"}));
  // The enemy's name and description hold img and b tags. Finding no such element proves they were
  // shown as text and not parsed as markup.
  for (Element e : dom().descendants(cards)) {
    EXPECT_NE(dom().el(e).tag, "img");
    EXPECT_NE(dom().el(e).tag, "b");
  }
  auto objective = dom().querySelectorAll(cards, ".god-obj-btn")[0];
  dom().click(objective);  // closes, then acts
  EXPECT_TRUE(dom().hasClass(ui.godPanel.panel, "hidden"));
  ui.showGodPanel(config, handlers);
  // Spawning leaves the panel open, so the same enemy can be added twice in a row. The button is
  // looked up again for each click, which holds even if the panel redraws its cards.
  dom().click(dom().querySelectorAll(cards, ".god-enemy-btn")[0]);
  dom().click(dom().querySelectorAll(cards, ".god-enemy-btn")[0]);
  EXPECT_FALSE(dom().hasClass(ui.godPanel.panel, "hidden"));
  dom().click(dom().querySelectorAll(cards, ".god-test-btn")[0]);  // no handler: it only closes
  EXPECT_TRUE(dom().hasClass(ui.godPanel.panel, "hidden"));
  EXPECT_EQ(calls, (std::vector<std::string>{"objective RiftObjective", "spawn walker", "spawn walker"}));
  ui.showGodPanel({}, handlers);  // no lists: the titles, the automatic card and the test card
  EXPECT_EQ(dom().querySelectorAll(cards, ".god-obj-btn").size(), 2u);
  dom().click(ui.godPanel.closeBtn);
  EXPECT_TRUE(dom().hasClass(ui.godPanel.panel, "hidden"));
  // Closing must also empty the gamepad's list, or the pad could still land on controls of a
  // hidden panel.
  EXPECT_TRUE(ui.focus().items.empty());
}

}  // namespace
