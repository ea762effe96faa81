// The choice screen: the second power, the relics and the routes between floors.
#include "ui/ChoiceScreen.hpp"

#include <memory>

#include "i18n/I18n.hpp"
#include "player/Powers.hpp"
#include "progression/RelicDef.hpp"

namespace ui {

namespace {
using platform::SafeHtml;
}  // namespace

// Pairs an element id with the member that receives it, so a new member found by id needs a row
// here. A member left unfilled stays 0, which the checks in setMode and the show methods test for.
// The table is static because the returned span only points at it.
std::span<const IdBinding<ChoiceElements>> ChoiceElements::idBindings() {
  static const IdBinding<ChoiceElements> TABLE[] = {
      {"power-select-screen", &E::screen},
      {"base-power-label", &E::powerBaseLabel},
      {"base-power-name", &E::powerBaseName},
      {"base-power-status", &E::powerBaseStatus},
      {"base-power-desc", &E::powerBaseDesc},
      {"base-power-icon", &E::powerBaseIcon},
      {"secondary-power-label", &E::powerSecondaryLabel},
      {"secondary-power-prompt", &E::powerSecondaryPrompt},
      {"secondary-power-recharge", &E::powerSecondaryRecharge},
      {"power-select-controls", &E::controls},
      {"power-cards", &E::powerCards},
  };
  return TABLE;
}

std::span<const SelectorBinding<ChoiceElements>> ChoiceElements::selectorBindings() {
  static const SelectorBinding<ChoiceElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

// A macro rather than a function because the paths are joined to the frame as adjacent string
// literals at compile time; the argument must therefore be a literal, not a variable.
#define KL_SVG96(paths)                                                                          \
  SafeHtml::literal(                                                                             \
      "<svg class=\"risk-drawing\" viewBox=\"0 0 96 96\" fill=\"none\" stroke=\"currentColor\" " \
      "stroke-width=\"5\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\" aria-hidden=\"true\">" paths "</svg>")
// The small frame. Its stroke of 1.8 on a 32-unit box is about 5.6% of the width, against 5 on 96,
// about 5.2%, so both drawings keep much the same weight when shown at one size.
#define KL_SVG32(paths)                                                                          \
  SafeHtml::literal(                                                                             \
      "<svg class=\"risk-drawing\" viewBox=\"0 0 32 32\" fill=\"none\" stroke=\"currentColor\" " \
      "stroke-width=\"1.8\" stroke-linejoin=\"bevel\" aria-hidden=\"true\">" paths "</svg>")

// Gives the 96-unit drawing first and the 32-unit one second; showRiskChoice puts one on the door
// and the other beside the next-floor line.
RiskIcons riskChoiceIcons(std::string_view id) {
  const RiskRoute route = riskRouteOf(id);
  if (route == RiskRoute::Rest)
    return {KL_SVG96("<path d=\"M34 14H62L82 34V62L62 82H34L14 62V34Z\"/><path d=\"M48 30V66M30 48H66\"/>"),
            KL_SVG32("<path d=\"M16 3L28 10V22L16 29L4 22V10Z\"/><path d=\"M11 11L18 15L12 18L20 22\"/>")};
  if (route == RiskRoute::Scavenge)
    return {KL_SVG96("<path d=\"M18 42H78V80H18Z\"/><path d=\"M22 42L28 22H68L74 42\"/><path d=\"M18 56H78\"/>"
                     "<path d=\"M44 52H52V62H44Z\"/><path d=\"M32 22V28M64 22V28\"/>"),
            KL_SVG32("<path d=\"M6 5H26L23 22L16 28L9 22Z\"/><path d=\"M11 9H21L19 19L16 22L13 19Z\"/>"
                     "<path d=\"M16 5V28\"/>")};
  // There is no test for the climb: whatever riskRouteOf gives other than Rest or Scavenge ends
  // here, so a new route would show these drawings until it has its own branch.
  return {KL_SVG96("<path d=\"M28 44L48 24L68 44\"/><path d=\"M28 62L48 42L68 62\"/><path d=\"M48 42V80\"/>"),
          KL_SVG32("<path d=\"M16 4L27 8V16C27 22 22 26 16 29C10 26 5 22 5 16V8Z\"/><path d=\"M16 6V27\"/>")};
}
#undef KL_SVG96
#undef KL_SVG32

// The id ties a route together: showRiskChoice builds its text keys, its card class and its
// drawings from it. The words here travel with the row to onPick but are not what the cards print,
// so changing 25 PV or 24 XP here alters no card.
std::vector<RiskChoice> riskChoices() {
  return {{"climb", "▲", "Monter", "Aucun détour. Prochain étage normal."},
          {"rest", "✚", "Se reposer", "Récupère 25 PV. Prochain étage : Frénésie."},
          {"scavenge", "✦", "Fouiller", "Gagne 24 XP. Prochain étage : Blindés."}};
}

// ---- cards of a rebuilt list ---------------------------------------------------------------

void ChoiceScreen::setMode(ChoiceMode mode) {
  // Kept before the screen check, so focusCards knows the mode even when no screen element is
  // bound.
  powerMode_ = mode == ChoiceMode::Power;
  if (!screen) return;
  // All four classes are set on each call, so nothing of the former mode stays. Relic, for
  // example, turns power-mode and risk-select off and simple-select and relic-select on;
  // simple-select is shared by the relic and the route modes.
  dom().toggleClass(screen, "power-mode", mode == ChoiceMode::Power);
  dom().toggleClass(screen, "simple-select", mode != ChoiceMode::Power);
  dom().toggleClass(screen, "relic-select", mode == ChoiceMode::Relic);
  dom().toggleClass(screen, "risk-select", mode == ChoiceMode::Risk);
}

// ---- power mode ----------------------------------------------------------------------------

void ChoiceScreen::showPowerSelect(std::vector<player::PowerDef> powers, std::function<void(std::string_view)> onPick) {
  // Both arguments come by value because a card's unlock calls this again with powerRows_ and
  // powerOnPick_ themselves: the copies are made before the members are overwritten, so the
  // rebuild does not lose its own input.
  powerRows_ = std::move(powers);
  powerOnPick_ = std::move(onPick);
  setMode(ChoiceMode::Power);
  if (title) dom().setTextContent(title, t("powerTitle"));
  if (subtitle) dom().setTextContent(subtitle, t("powerSubtitle"));
  if (controls) dom().setTextContent(controls, t("powerSelectControls"));
  renderPowerCards();
}

// Rebuilds the cards from powerRows_, reading the locks afresh. The new showing number retires the
// closures of the former cards, and picked_ is cleared so that the new ones can answer.
void ChoiceScreen::renderPowerCards() {
  releaseCards(cards_);
  const int showing = ++showing_;
  picked_ = false;
  for (const auto& row : powerRows_) {
    // An own string, since the closure below outlives this loop and must not lean on a row of
    // powerRows_, which the next showing replaces.
    const std::string id(row.id);
    const std::string unlockId = "power:" + id;
    const bool locked = !shell().meta.isUnlocked(unlockId);
    const std::string name = i18n::t("power." + id + ".name", {}, row.name);
    const std::string desc = i18n::t("power." + id + ".desc", {}, row.desc);
    SafeHtml picture = locked ? iconHtml("ui.lock", "🔒") : iconHtml(row.iconId, row.icon);
    SafeHtml text = SafeHtml::fill("<div class=\"name\">{}</div><div class=\"desc\">{}</div>", {name, desc});
    if (locked)
      text += SafeHtml::fill("<div class=\"unlock-cost\">{} {}</div>",
                             {iconHtml("ui.fragments", "🔩", "game-picto--inline"),
                              t("unlockCost", {{"cost", records::MetaProgression::costOf(unlockId)}})});
    Element card = makeCard(
        cards_, powerCards, locked ? "upgrade-card locked" : "upgrade-card",
        SafeHtml::fill("<div class=\"icon game-picto-slot\">{}</div><div class=\"text\">{}</div>", {picture, text}));
    dom().setAttribute(card, "aria-label", name);
    onActivate(cards_, card, true, [this, showing, id, unlockId, locked, name] {
      // A card answers only for the showing it was built in, and only until one is picked. After
      // an unlock rebuilds the list, say from showing 4 to 5, a late activation of an old card
      // compares 4 with 5 and does nothing.
      if (showing != showing_ || picked_) return;
      if (!locked) {
        // Set before the callback, not after: the callback may open another choice, which clears
        // picked_, and setting it afterwards would leave those new cards dead.
        picked_ = true;
        if (powerOnPick_) powerOnPick_(id);
        return;
      }
      // An unlock is not a pick: picked_ stays false, and the player still has to activate the
      // opened card.
      if (shell().meta.tryUnlock(unlockId)) {
        announce(t("unlocked", {{"name", name}}), 2200, "ui.lock");
        showPowerSelect(powerRows_, powerOnPick_);  // rebuilt: the card opens, focus back on the first
      } else {
        // The shortfall: with a cost of 50 and 30 fragments held, the message asks for 20. The
        // cards stay as they are, so the player can choose another.
        announce("🔩 " + t("unlockMissing",
                          {{"missing", records::MetaProgression::costOf(unlockId) - shell().meta.fragments()}}),
                 2200, "ui.fragments");
      }
    });
  }
  nav().show(Layer::Choice);
}

// The keyboard's focus too on the power choice: the hint's Enter picks the card the ring marks,
// the first at once, even when the screen was opened by a click that left the focus nowhere.
// In a run the relic and route cards wait for Tab: Space there is the dash.
void ChoiceScreen::focusCards() { setGamepadItems(cards_.elements, 0, powerMode_); }

// ---- relic mode ----------------------------------------------------------------------------

void ChoiceScreen::showRelicSelect(std::vector<progression::RelicDef> relics,
                                   std::function<void(const progression::RelicDef&)> onPick) {
  setMode(ChoiceMode::Relic);
  if (title) dom().setTextContent(title, i18n::t("relic.title", {}, "RELIQUE DE BOSS"));
  if (subtitle)
    dom().setTextContent(subtitle,
                         i18n::t("relic.subtitle", {}, "Choisissez une récompense permanente pour cette run"));
  releaseCards(cards_);
  const int showing = ++showing_;
  picked_ = false;
  // One callback shared by the closures of all the cards, so they need not each carry a copy; it
  // lives as long as the last of them.
  auto pick = std::make_shared<std::function<void(const progression::RelicDef&)>>(std::move(onPick));
  for (std::size_t i = 0; i < relics.size(); ++i) {
    const auto& row = relics[i];
    SafeHtml inner = SafeHtml::fill(
        "<span class=\"relic-index\" aria-hidden=\"true\">0{}</span>"
        "<div class=\"relic-sigil\" aria-hidden=\"true\"><div class=\"icon game-picto-slot\">{}</div></div>"
        "<div class=\"text\"><div class=\"relic-kicker\">ARTEFACT DE BOSS</div><div class=\"name\">{}</div>"
        "<div class=\"desc\">{}</div></div>"
        "<div class=\"relic-card-footer\" aria-hidden=\"true\"><span></span><i></i><span></span></div>",
        {std::to_string(i + 1), iconHtml(row.iconId, row.icon), row.name, row.desc});
    Element card = makeCard(cards_, powerCards, "upgrade-card relic-card relic-" + row.id, inner);
    dom().setAttribute(card, "aria-label", row.name);
    // The row is captured by value: `relics` is gone once this method has returned, while the card
    // waits for the player.
    onActivate(cards_, card, true, [this, showing, row, pick] {
      if (showing != showing_ || picked_) return;
      picked_ = true;
      if (*pick) (*pick)(row);
    });
  }
  nav().show(Layer::Choice);
}

// ---- passage mode --------------------------------------------------------------------------

void ChoiceScreen::showRiskChoice(const std::vector<RiskChoice>& choices,
                                  std::function<void(const RiskChoice&)> onPick) {
  setMode(ChoiceMode::Risk);
  if (title) dom().setTextContent(title, t("riskTitle"));
  if (subtitle) dom().setTextContent(subtitle, t("riskSubtitle"));
  if (controls) dom().setTextContent(controls, t("riskControls"));
  releaseCards(cards_);
  const int showing = ++showing_;
  picked_ = false;
  auto pick = std::make_shared<std::function<void(const RiskChoice&)>>(std::move(onPick));
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const RiskChoice& row = choices[i];
    const std::string key = "risk." + row.id;
    const RiskIcons icons = riskChoiceIcons(row.id);
    SafeHtml inner = SafeHtml::fill(
        "<div class=\"risk-card-top\"><span class=\"risk-kicker\">{}</span><span class=\"risk-route-index\">0{}</span>"
        "</div><h3 class=\"upgrade-name\">{}</h3><div class=\"risk-door-icon\">{}</div>"
        "<div class=\"risk-payoff\"><div class=\"risk-now\"><span>{}</span><strong>{}</strong></div>"
        "<div class=\"risk-flow\" aria-hidden=\"true\"><span></span></div>"
        "<div class=\"risk-next\">{}<span>{}</span><strong>{}</strong></div></div>",
        {t(key + ".label"), std::to_string(i + 1), t(key + ".name"), icons.main, t("riskNow"), t(key + ".gain"),
         icons.next, t("riskNext"), t(key + ".cost")});
    Element card = makeCard(cards_, powerCards, "upgrade-card risk-card risk-" + row.id, inner);
    dom().setAttribute(card, "aria-label", t(key + ".name"));
    onActivate(cards_, card, true, [this, showing, row, pick] {
      if (showing != showing_ || picked_) return;
      picked_ = true;
      if (*pick) (*pick)(row);
    });
  }
  nav().show(Layer::Choice);
}

// Touches the fixed texts only: cards already built keep the language they were made in. The title
// and subtitle are set again by the next show call, each mode with its own words.
void ChoiceScreen::applyLanguage() {
  // The second-power texts, whatever mode the screen is in.
  setText(title, t("powerTitle"));
  setText(subtitle, t("powerSubtitle"));
  setText(powerBaseLabel, t("powerBaseLabel"));
  setText(powerBaseName, t("powerBaseName"));
  setText(powerBaseStatus, t("powerBaseStatus"));
  setText(powerBaseDesc, t("powerBaseDesc"));
  setText(powerSecondaryLabel, t("powerSecondaryLabel"));
  setText(powerSecondaryPrompt, t("powerSecondaryPrompt"));
  setText(powerSecondaryRecharge, t("powerSecondaryRecharge"));
  setText(controls, t("powerSelectControls"));
}

}  // namespace ui
