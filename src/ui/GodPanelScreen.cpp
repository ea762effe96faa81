// The developer panel.
#include "ui/GodPanelScreen.hpp"

#include <memory>

#include "i18n/I18n.hpp"

namespace ui {

// Builds the developer panel's sections and buttons from a config, and runs the title menu's
// developer toggle. show empties the card container, creates the buttons anew and records them
// with their click listeners in cards_, which the next show passes to releaseCards. The handlers
// are copied once into a shared pointer held by the click closures, so they outlive the caller's
// argument. The finished list goes to buttons_, from which focusButtons feeds the pad.
// renderToggle works apart from all this and asks the devMode_ hooks at render time and again at
// the click.
std::span<const IdBinding<GodPanelElements>> GodPanelElements::idBindings() {
  // Static, because the returned span only points at the table and has to stay valid after the
  // call.
  static const IdBinding<GodPanelElements> TABLE[] = {
      {"god-panel", &E::panel},
      {"god-obj-cards", &E::objCards},
      {"god-close-btn", &E::closeBtn},
      {"god-toggle-btn", &E::godToggleBtn},
  };
  return TABLE;
}

void GodPanelScreen::show(const GodPanelConfig& config, const GodPanelHandlers& handlers) {
  using platform::SafeHtml;
  releaseCards(cards_);
  if (objCards) dom().setTextContent(objCards, "");
  auto h = std::make_shared<GodPanelHandlers>(handlers);
  auto section = [this](std::string_view title) {
    Element el = makeCard(cards_, objCards, "god-section-title", SafeHtml::fill("{}", {title}));
    return el;
  };
  std::vector<Element> buttons;
  auto button = [&](std::string_view classes, const SafeHtml& inner, std::function<void()> fn) {
    Element b = dom().createElement("button");
    dom().setAttribute(b, "type", "button");
    dom().setAttribute(b, "class", classes);
    dom().setInnerHtml(b, inner);
    // Without a container the button is still built and recorded, just not attached.
    if (objCards) dom().appendChild(objCards, b);
    cards_.elements.push_back(b);
    cards_.listeners.push_back(dom().addEventListener(b, "click", [fn = std::move(fn)](platform::DomEvent& e) {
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
             // The panel closes before the handler runs. The class is captured by value, since
             // config need not live until the click.
             hide();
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
  button(config.forcedEnemyId ? "god-obj-btn god-force-btn" : "god-obj-btn god-force-btn active",
         SafeHtml::literal("<span class=\"god-obj-icon\">∞</span><span class=\"god-obj-name\">AUTO</span>"), [this, h] {
           if (h->onForceEnemy) h->onForceEnemy(std::nullopt);
           hide();
         });
  // An empty optional equals no id, so with nothing forced AUTO alone is active; once an id is
  // forced, AUTO loses the mark and the enemy with that id takes it.
  for (const auto& enemy : config.enemies)
    button(config.forcedEnemyId == enemy.id ? "god-obj-btn god-force-btn active" : "god-obj-btn god-force-btn",
           SafeHtml::fill("<span class=\"god-obj-icon\">{}</span><span class=\"god-obj-name\">{}</span>",
                          {enemy.icon, enemy.name}),
           [this, h, id = enemy.id] {
             if (h->onForceEnemy) h->onForceEnemy(id);
             hide();
           });
  section(t("synergy"));
  button("god-obj-btn god-test-btn",
         SafeHtml::fill("<span class=\"god-obj-icon\">{}</span><span class=\"god-obj-name\">{}</span>",
                        {iconHtml("alert.synergy", "✦"), t("synergyTest")}),
         [this, h] {
           hide();
           if (h->onTestSynergy) h->onTestSynergy();
         });

  // The close button belongs to the page, so it joins the pad's list but not cards_.
  buttons.push_back(closeBtn);
  buttons_ = std::move(buttons);
  nav().show(Layer::GodPanel);
}

void GodPanelScreen::renderToggle(std::function<void()> rebuildMenu) {
  Element toggle = godToggleBtn;
  if (!toggle) return;
  // A hook may be unset, and calling an empty std::function throws, so it is tested first; an
  // unset one counts as unavailable.
  const bool available = devMode_.available && devMode_.available();
  dom().toggleClass(toggle, "hidden", !available);
  if (!available) return;
  const bool on = devMode_.enabled && devMode_.enabled();
  dom().setTextContent(toggle, t("godToggle", {{"state", on ? "ON" : "OFF"}}));
  dom().toggleClass(toggle, "active", on);
  // One handler at a time: each render replaces the last.
  if (toggleListener_) dom().removeEventListener(toggleListener_);
  toggleListener_ =
      dom().addEventListener(toggle, "click", [this, rebuildMenu = std::move(rebuildMenu)](platform::DomEvent& e) {
        e.preventDefault = true;
        // The hook's result is taken as the state after the switch and picks the message;
        // rebuildMenu runs after that.
        const bool nowOn = devMode_.toggle && devMode_.toggle();
        announce(t(nowOn ? "godEnabled" : "godDisabled"), 1800);
        if (rebuildMenu) rebuildMenu();
      });
}

}  // namespace ui
