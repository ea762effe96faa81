// The developer panel.
#include "ui/DevPanelScreen.hpp"

#include <memory>

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = DevPanelElements;
}  // namespace

std::span<const IdBinding<DevPanelElements>> DevPanelElements::idBindings() {
  static const IdBinding<DevPanelElements> TABLE[] = {
      {"god-panel", &E::panel},
      {"god-obj-cards", &E::objCards},
      {"god-close-btn", &E::closeBtn},
  };
  return TABLE;
}

// Builds the panel anew from the config: the former cards are released first, then each section
// gets its heading and its buttons. The buttons go into one list in the order they are built,
// which becomes the pad's list at the end.
void UIManager::showGodPanel(const GodPanelConfig& config, const GodPanelHandlers& handlers) {
  using platform::SafeHtml;
  releaseCards(godCards_);
  if (devPanel.objCards) dom_.setTextContent(devPanel.objCards, "");
  // The handlers are copied into one shared block that the click closures hold, since the caller's
  // object need not last as long as the panel.
  auto h = std::make_shared<GodPanelHandlers>(handlers);
  auto section = [this](std::string_view title) {
    Element el = makeCard(godCards_, devPanel.objCards, "god-section-title", SafeHtml::fill("{}", {title}));
    return el;
  };
  std::vector<Element> buttons;
  // Registers a button twice: in godCards_, so that the next opening releases it with its
  // listener, and in `buttons`, for the pad. Section headings are not put in the second list, so
  // the pad does not stop on them.
  auto button = [&](std::string_view classes, const SafeHtml& inner, std::function<void()> fn) {
    Element b = dom_.createElement("button");
    dom_.setAttribute(b, "type", "button");
    dom_.setAttribute(b, "class", classes);
    dom_.setInnerHtml(b, inner);
    if (devPanel.objCards) dom_.appendChild(devPanel.objCards, b);
    godCards_.elements.push_back(b);
    godCards_.listeners.push_back(dom_.addEventListener(b, "click", [fn](platform::DomEvent& e) {
      e.preventDefault = true;
      fn();
    }));
    buttons.push_back(b);
  };

  section("Objectifs");
  for (const auto& row : config.objectives) {
    std::string name = i18n::t("objective." + row.id + ".name", {}, row.name);
    button("god-obj-btn",
           SafeHtml::fill("<span class=\"god-obj-icon\">{}</span><span class=\"god-obj-name\">{}</span>",
                          {iconHtml(row.iconId, row.icon), name}),
           [this, h, cls = row.cls] {
             // Closed before the handler runs, so whatever the handler shows comes after the pad's
             // list has been handed back.
             hideGodPanel();
             if (h->onObjective) h->onObjective(cls);
           });
  }
  section("Spawn mob");
  for (const auto& enemy : config.enemies)
    button("god-obj-btn god-enemy-btn",
           SafeHtml::fill("<span class=\"god-obj-icon\">{}</span><span class=\"god-obj-name\">{}</span>"
                          "<span class=\"god-obj-role\">{}</span>",
                          {enemy.icon, enemy.name, enemy.role}),
           [h, id = enemy.id] {
             // No hide here: the panel stays open, so several enemies can be spawned in a row.
             if (h->onSpawnEnemy) h->onSpawnEnemy(id);
           });
  section("Forcer le spawn");
  // With no forced enemy AUTO is the active button; otherwise the enemy whose id equals
  // forcedEnemyId is. An empty optional equals no id, so AUTO and an enemy never light together.
  button(config.forcedEnemyId ? "god-obj-btn god-force-btn" : "god-obj-btn god-force-btn active",
         SafeHtml::literal("<span class=\"god-obj-icon\">∞</span><span class=\"god-obj-name\">AUTO</span>"), [this, h] {
           if (h->onForceEnemy) h->onForceEnemy(std::nullopt);
           hideGodPanel();
         });
  for (const auto& enemy : config.enemies)
    button(config.forcedEnemyId == enemy.id ? "god-obj-btn god-force-btn active" : "god-obj-btn god-force-btn",
           SafeHtml::fill("<span class=\"god-obj-icon\">{}</span><span class=\"god-obj-name\">{}</span>",
                          {enemy.icon, enemy.name}),
           [this, h, id = enemy.id] {
             if (h->onForceEnemy) h->onForceEnemy(id);
             hideGodPanel();
           });
  section(t("synergy"));
  button("god-obj-btn god-test-btn",
         SafeHtml::fill("<span class=\"god-obj-icon\">{}</span><span class=\"god-obj-name\">{}</span>",
                        {iconHtml("alert.synergy", "✦"), t("synergyTest")}),
         [this, h] {
           hideGodPanel();
           if (h->onTestSynergy) h->onTestSynergy();
         });

  if (devPanel.panel) dom_.removeClass(devPanel.panel, "hidden");
  // The close button comes last in the pad's list, while the focus starts at index 0, the first
  // button built: an objective when the config has some.
  buttons.push_back(devPanel.closeBtn);
  setGamepadItems(buttons, 0);
}

// Only hides: the buttons stay built until the next showGodPanel releases them.
void UIManager::hideGodPanel() {
  if (devPanel.panel) dom_.addClass(devPanel.panel, "hidden");
  // Over the pause screen the pad goes back to its buttons; over a running game it has none.
  if (pause.screen && !dom_.hasClass(pause.screen, "hidden")) showPause();
  else clearGamepadFocus();
}

void UIManager::renderGodToggle(std::function<void()> rebuildMenu) {
  Element toggle = menu.godToggleBtn;
  if (!toggle) return;
  // An unwired hook counts as no, so the toggle stays hidden until the game provides one that
  // answers true.
  const bool available = devMode.available && devMode.available();
  dom_.toggleClass(toggle, "hidden", !available);
  if (!available) return;
  const bool on = devMode.enabled && devMode.enabled();
  dom_.setTextContent(toggle, t("godToggle", {{"state", on ? "ON" : "OFF"}}));
  dom_.toggleClass(toggle, "active", on);
  // One handler at a time: each render replaces the last.
  if (godToggleListener_) dom_.removeEventListener(godToggleListener_);
  godToggleListener_ = dom_.addEventListener(toggle, "click", [this, rebuildMenu](platform::DomEvent& e) {
    e.preventDefault = true;
    // The hook's answer is taken as the new state and picks the toast. The label is not changed
    // here, so it follows only when the toggle is rendered again.
    const bool nowOn = devMode.toggle && devMode.toggle();
    showToast(t(nowOn ? "godEnabled" : "godDisabled"), 1800);
    if (rebuildMenu) rebuildMenu();
  });
}

}  // namespace ui
