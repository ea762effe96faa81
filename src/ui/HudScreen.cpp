// The HUD: its elements and the operations that keep it in step with the run.
#include "ui/HudScreen.hpp"

#include <algorithm>
#include <cmath>

#include "core/JsSemantics.hpp"
#include "i18n/I18n.hpp"
#include "platform/Platform.hpp"
#include "player/PlayerController.hpp"
#include "player/Powers.hpp"
#include "records/Contracts.hpp"

namespace ui {

namespace {
using platform::SafeHtml;

// Writes the run's state into the HUD's elements. The setters work out a text, a class, a width or
// some markup and hand it to writes(), so they can be called every frame; the last health and
// combo are kept to decide when the hit and pop animations replay. The objective panel and the
// buff list cost more to rebuild, so both compare their new markup with a stored key first. The
// objective panel also keeps handles to two elements inside its markup, which have to be renewed
// whenever that markup is replaced.
std::string num(double v) { return core::js::numberToString(v); }
std::string percent(double ratio) { return num(ratio * 100) + "%"; }
// A ratio for a fill: NaN reads as empty.
double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

std::span<const IdBinding<HudElements>> HudElements::idBindings() {
  static const IdBinding<HudElements> TABLE[] = {
      {"hud", &E::root},
      {"hp-bar", &E::hpBar},
      {"hp-label", &E::hpLabel},
      {"xp-bar", &E::xpBar},
      {"level-label", &E::levelLabel},
      {"timer", &E::timerLabel},
      {"floor-label", &E::floorLabel},
      {"objective-label", &E::objectiveLabel},
      {"contract-label", &E::contractLabel},
      {"dash-btn", &E::dashBtn},
      {"buffs", &E::buffs},
      {"power-a-btn", &E::powerABtn},
      {"power-e-btn", &E::powerEBtn},
      {"power-a-slot", &E::powerASlot},
      {"power-e-slot", &E::powerESlot},
      {"power-a-bar", &E::powerABar},
      {"power-e-bar", &E::powerEBar},
      {"combo-label", &E::comboLabel},
      {"pause-btn", &E::pauseBtn},
      {"live-rank", &E::liveRank},
      {"lr-rank", &E::lrRank},
      {"lr-rank-label", &E::lrRankLabel},
      {"lr-best", &E::lrBest},
      {"lr-record-label", &E::lrRecordLabel},
      {"lr-floor", &E::lrFloor},
      {"lr-floor-label", &E::lrFloorLabel},
      {"lr-floor-best", &E::lrFloorBest},
      {"lr-floor-time", &E::lrFloorTime},
      {"lr-time-label", &E::lrTimeLabel},
      {"boss-bar-wrap", &E::bossBarWrap},
      {"boss-bar", &E::bossBar},
      {"boss-name", &E::bossName},
  };
  return TABLE;
}

std::span<const SelectorBinding<HudElements>> HudElements::selectorBindings() {
  // Both power buttons hold an icon of the same class, so each icon is bound through its own
  // button rather than by the class alone.
  static const SelectorBinding<HudElements> TABLE[] = {
      {&E::root, "#hp-bar-wrap", &E::hpBarWrap},
      {&E::powerABtn, ".power-icon", &E::powerABtnIcon},
      {&E::powerEBtn, ".power-icon", &E::powerEBtnIcon},
  };
  return TABLE;
}

// Minutes and two-digit seconds, rounded down: 125.9 gives "2:05". There is no hour part, so 3661
// gives "61:01"; NaN and negative times give "0:00".
std::string HudScreen::fmtTime(double seconds) {
  double s = std::isnan(seconds) ? 0 : std::max(0.0, std::floor(seconds));
  long long whole = static_cast<long long>(s);
  long long secs = whole % 60;
  return std::to_string(whole / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

void HudScreen::setHP(double hp, double maxHp) {
  // A maximum of 0 or less shows an empty bar rather than a division by zero.
  const double ratio = maxHp > 0 ? clamp01(hp / maxHp) : 0;
  writes().style(hpBar, "width", percent(ratio));
  // Rounded up, so 0.4 health left reads 1 and not 0, while the bar's width follows the exact
  // value.
  writes().text(hpLabel, num(std::ceil(hp)) + " / " + num(maxHp));
  // The limit is included: 30 of 100 already counts as low, and so does the empty bar of a maximum
  // of 0.
  writes().cls(hpBarWrap, "low", ratio <= 0.3);
  // Replays on a drop only. The first call has no earlier value to compare with, so it cannot
  // trigger a hit.
  if (lastHP_ && hp < *lastHP_) writes().replayClass(hpBarWrap, "hit");
  lastHP_ = hp;
}

void HudScreen::setXP(double current, double required, int level, bool fullHealthBonus) {
  // A requirement of 0 or less shows a full bar.
  const double ratio = required > 0 ? clamp01(current / required) : 1;
  writes().style(xpBar, "width", percent(ratio));
  std::string label = t("level", {{"level", level}});
  if (fullHealthBonus) label += " · " + t("fullHealthXp");
  writes().text(levelLabel, label);
  writes().cls(levelLabel, "xp-bonus", fullHealthBonus);
}

void HudScreen::setTimer(double seconds) { writes().text(timerLabel, fmtTime(seconds)); }

void HudScreen::setFloor(int floor, std::optional<std::string_view> sectorName) {
  std::string label = t("floorLabel", {{"floor", floor}});
  if (sectorName) label += " · " + std::string(*sectorName);
  writes().text(floorLabel, label);
}

void HudScreen::setContract(const records::DisplayedContract* contract, int progress, bool complete) {
  if (!contract) {
    writes().cls(contractLabel, "hidden", true);
    return;
  }
  writes().cls(contractLabel, "hidden", false);
  const auto& def = contract->def;
  std::string name = i18n::t("contract." + std::string(def.id) + ".name", {}, contract->name);
  // The count stops at the target: a progress of 7 for a target of 5 reads "5/5".
  std::string count = std::to_string(std::min(progress, def.target)) + "/" + std::to_string(def.target);
  SafeHtml line = iconHtml(def.iconId, def.icon, "game-picto--inline") +
                  SafeHtml::fill(" {} · {} {}{}", {i18n::t("contract.label"), name, count, complete ? " ✓" : ""});
  writes().html(contractLabel, line);
  writes().cls(contractLabel, "complete", complete);
}

void HudScreen::setObjectiveText(std::string_view text) {
  writes().cls(objectiveLabel, "danger", false);
  writes().cls(objectiveLabel, "word-objective", false);
  writes().cls(objectiveLabel, "ascension-objective", false);
  // Plain text replaces the panel's markup, and with it the bar and the detail element. Clearing
  // the key and both handles makes the next setObjective build the panel again, even for a status
  // it has shown before.
  if (writes().text(objectiveLabel, text)) {
    objectiveKey_.clear();
    for (Element* kept : {&objectiveBar_, &objectiveDetail_}) {
      if (*kept) dom().release(*kept);
      writes().forget(*kept);
      *kept = 0;
    }
  }
}

// Picks one of three looks: the word board, the countdown, or the plain line. It builds that
// look's markup, replaces the panel if the markup differs from the last, then writes the bar's
// width and the plain detail separately.
void HudScreen::setObjective(const objectives::ObjectiveStatus& status, const objectives::FloorRuleStatus* modifier,
                             std::optional<std::string_view> objectiveIconId) {
  const double p = clamp01(status.progress.value_or(0));
  const bool word = status.type == objectives::StatusType::Word;
  // A word objective stays a word board even with a countdown, and a countdown that is not finite
  // falls back to the plain line.
  const bool gate = !word && status.countdown && std::isfinite(*status.countdown);

  SafeHtml rule;
  if (modifier)
    rule = SafeHtml::fill(
        "<div class=\"objective-mod\">{} {} · {}</div>",
        {iconHtml(modifier->iconId, modifier->icon, "game-picto--inline"), modifier->name, modifier->desc});
  SafeHtml picture;
  if (objectiveIconId) picture = iconHtml(*objectiveIconId, "", "game-picto--objective");
  const SafeHtml kicker = SafeHtml::fill("<span class=\"objective-kicker\">{}</span>", {i18n::t("objective.kicker")});
  const SafeHtml title = SafeHtml::fill("<span class=\"objective-title\">{}</span>", {status.title});
  // The fill's width is set apart from the markup, so that it eases instead of being rebuilt.
  const SafeHtml track =
      SafeHtml::literal("<div class=\"objective-progress\"><div class=\"objective-progress-bar\"></div></div>");

  SafeHtml markup;
  if (word) {
    SafeHtml tiles;
    // A letter not yet collected gives an empty tile, so the markup does not reveal it.
    for (const auto& letter : status.letters)
      tiles += letter.collected ? SafeHtml::fill("<span class=\"word-tile collected\">{}</span>", {letter.ch})
                                : SafeHtml::literal("<span class=\"word-tile pending\"></span>");
    markup = SafeHtml::fill("<div class=\"objective-main word-main\">{}{}{}</div>", {picture, kicker, title}) +
             SafeHtml::fill("<div class=\"word-board\" aria-label=\"{}\">{}</div>", {status.detail, tiles}) + track +
             rule;
  } else if (gate) {
    // Whole seconds, rounded up and not below 0: 4.2 shows 5. As the number is part of the markup,
    // a fraction here would rebuild the panel far more often.
    const double left = std::max(0.0, std::ceil(*status.countdown));
    markup = SafeHtml::fill(
                 "<div class=\"objective-main ascension-main\">{}<div class=\"ascension-copy\">{}{}"
                 "<span class=\"objective-detail\">{}</span></div>"
                 "<div class=\"objective-countdown\" aria-label=\"{}\"><strong>{}</strong><small>s</small></div></div>",
                 {picture, kicker, title, status.detail, status.detail, num(left)}) +
             track + rule;
  } else {
    // The detail (a distance, a count) changes from frame to frame: it is written into its own
    // element, so the panel is not rebuilt and laid out again for it.
    markup = SafeHtml::fill(
                 "<div class=\"objective-main\">{}{}{}<span class=\"objective-separator\">·</span>"
                 "<span class=\"objective-detail\"></span></div>",
                 {picture, kicker, title}) +
             track + rule;
  }

  writes().cls(objectiveLabel, "danger", status.danger);
  writes().cls(objectiveLabel, "word-objective", word);
  writes().cls(objectiveLabel, "ascension-objective", gate);
  // The missing bar is tested too, since the key alone does not prove that the kept handles exist.
  if (markup.str() != objectiveKey_ || !objectiveBar_) {
    writes().html(objectiveLabel, markup);
    objectiveKey_ = markup.str();
    // The old handles point at elements the new markup has just replaced. They are released and
    // dropped from writes() before findIn overwrites them, or they would be lost unreleased.
    for (Element* kept : {&objectiveBar_, &objectiveDetail_}) {
      if (*kept) {
        dom().release(*kept);
        writes().forget(*kept);
      }
    }
    objectiveBar_ = findIn(objectiveLabel, ".objective-progress-bar");
    // The other two looks carry the detail inside their markup, so they keep no element for it.
    objectiveDetail_ = word || gate ? 0 : findIn(objectiveLabel, ".objective-detail");
  }
  writes().text(objectiveDetail_, status.detail);
  // Neither the progress nor the plain detail is in the key, so both are written on each call,
  // rebuilt or not.
  writes().style(objectiveBar_, "width", percent(p));
}

void HudScreen::setCombo(int combo, double mult) {
  if (combo < 3) {
    writes().cls(comboLabel, "hidden", true);
    // Recorded while hidden as well, so that a rise from 2 to 3 pops as the label appears, and a
    // new chain is not measured against the old one's peak.
    lastCombo_ = combo;
    return;
  }
  writes().cls(comboLabel, "hidden", false);
  // The multiplier is shown as its gain in percent: 1.25 gives a bonus of 25.
  writes().text(comboLabel, t("combo", {{"combo", combo}, {"bonus", core::js::round((mult - 1) * 100)}}));
  // A falling combo, say from 6 to 4, updates the text without a pop.
  if (combo > lastCombo_) writes().replayClass(comboLabel, "pop");
  lastCombo_ = combo;
}

void HudScreen::setPowerCharges(const PowerChargeInfo& info) {
  // Ratios are held between 0 and 1, so 1.4 fills the bar to 100% and NaN leaves it empty.
  writes().style(powerABar, "width", percent(std::isnan(info.aRatio) ? 0 : std::max(0.0, std::min(info.aRatio, 1.0))));
  writes().style(powerEBar, "width", percent(std::isnan(info.eRatio) ? 0 : std::max(0.0, std::min(info.eRatio, 1.0))));
  writes().cls(powerASlot, "ready", info.aReady);
  writes().cls(powerABtn, "ready", info.aReady);
  writes().cls(powerESlot, "ready", info.eReady);
  writes().cls(powerEBtn, "ready", info.eReady);
}

// Each mode writes the button's whole content, so switching to the charge also removes the cost
// that the dash shows.
void HudScreen::setDashMode(DashMode mode) {
  if (mode == DashMode::Charge) {
    writes().text(dashBtn, t("charge"));
    writes().cls(dashBtn, "charge", true);
  } else {
    const std::string cost = "-" + std::to_string(player::DASH_XP_COST) + " XP";
    writes().html(dashBtn, SafeHtml::fill("{}<span class=\"cost\">{}</span>", {t("dash"), cost}));
    writes().cls(dashBtn, "charge", false);
  }
}

void HudScreen::setDashCooldown(bool onCooldown) { writes().cls(dashBtn, "cooldown", onCooldown); }

void HudScreen::setEquippedPower(const player::PowerDef* power) {
  // No power leaves the last icon in place rather than clearing it.
  if (!power) return;
  writes().html(powerEBtnIcon, iconHtml(power->iconId, power->icon, "game-picto--power"));
}

void HudScreen::renderBuffs(const std::vector<BuffEntry>& list) {
  // Kept so that a click on the summary button can draw the list again without the caller.
  buffList_ = list;
  if (list.empty()) poppedBuffs_.clear();  // a new run: its first picks pop again
  const bool compact = dom().matchMedia("(max-width: 620px) and (pointer: coarse)");

  // The short list: the new entries in order, then the last ones that are not new.
  std::vector<const BuffEntry*> shortList;
  for (const auto& e : list)
    if (e.isNew && shortList.size() < 3) shortList.push_back(&e);
  const std::size_t fresh = shortList.size();
  // Old entries fill the free places up to three, latest ones first chosen but still in list
  // order. With P, Q and S old and R new, in the order P Q R S, the short list is R, Q, S.
  if (fresh < 3) {
    std::vector<const BuffEntry*> old;
    for (const auto& e : list)
      if (!e.isNew) old.push_back(&e);
    // Bounded by what exists, so the start index below cannot wrap under zero when there are few
    // old entries.
    std::size_t take = std::min(old.size(), 3 - fresh);
    for (std::size_t i = old.size() - take; i < old.size(); ++i) shortList.push_back(old[i]);
  }
  std::vector<const BuffEntry*> visible;
  if (compact && !buffsExpanded_) visible = shortList;
  else
    for (const auto& e : list) visible.push_back(&e);
  // visible holds a subset of list, so this unsigned difference cannot wrap.
  const std::size_t hiddenCount = list.size() - visible.size();

  writes().cls(buffs, "compact", compact);
  writes().cls(buffs, "expanded", compact && buffsExpanded_);

  // The count is part of the key, so taking the same upgrade again can pop its chip once more,
  // provided the entry is marked new.
  auto popKey = [](const BuffEntry& e) { return e.id.value_or("") + "|" + e.name + "|" + std::to_string(e.count); };
  // A new chip pops once: the list is written only when its content changes, and a chip
  // that already popped does not pop again when the list is rebuilt around it.
  auto build = [&](bool withPops) {
    SafeHtml out;
    for (const BuffEntry* e : visible) {
      bool pop = false;
      if (withPops && e->isNew) {
        std::string key = popKey(*e);
        pop = std::find(poppedBuffs_.begin(), poppedBuffs_.end(), key) == poppedBuffs_.end();
        // Recorded while the markup is being built, so a build with pops has a lasting effect and
        // must be made only for content that is really written.
        if (pop) poppedBuffs_.push_back(key);
      }
      std::string cls = "buff";
      if (e->maxed) cls += " maxed";
      if (pop) cls += " pop";
      SafeHtml chip =
          upgradeIconHtml(e->id.value_or(""), e->icon, "upgrade-picto--buff") + SafeHtml::fill(" {}", {e->name});
      if (e->count > 1) chip += SafeHtml::fill(" <span class=\"n\">×{}</span>", {std::to_string(e->count)});
      if (e->maxed) chip += SafeHtml::fill(" <span class=\"max\">{}</span>", {t("max")});
      out += SafeHtml::fill("<span class=\"{}\">{}</span>", {cls, chip});
    }
    // Up to three entries fit the short list whole and need no button. With five collapsed, three
    // are visible and the button reads "+2".
    if (compact && list.size() > 3) {
      std::string label =
          buffsExpanded_ ? t("buffsLess") : t("buffsMore", {{"count", static_cast<double>(hiddenCount)}});
      std::string symbol = buffsExpanded_ ? "−" : "+" + std::to_string(hiddenCount);
      out += SafeHtml::fill(
          "<button class=\"buff-summary\" type=\"button\" aria-expanded=\"{}\" aria-label=\"{}\">{}</button>",
          {buffsExpanded_ ? "true" : "false", label, symbol});
    }
    return out;
  };
  // The key comes from a build without pops, which leaves poppedBuffs_ alone. With pops in it, the
  // next identical call would differ by the missing class, rewrite the list and cut the animation
  // short.
  std::string content = build(false).str();
  if (content == buffContentKey_) return;
  buffContentKey_ = content;
  writes().html(buffs, build(true));
}

void HudScreen::handleBuffsClick(Element target) {
  if (!buffs || !target) return;
  bool inside = false;
  // The click may land on the button or on something inside it, and both count. Handles returned
  // by the query are released as the loop goes, except one equal to target, which belongs to the
  // caller.
  for (Element btn : dom().querySelectorAll(buffs, ".buff-summary")) {
    inside = inside || dom().contains(btn, target);
    if (btn != target) dom().release(btn);
  }
  if (!inside) return;
  buffsExpanded_ = !buffsExpanded_;
  // A copy is passed, so that the argument is not the very member renderBuffs assigns to. The
  // changed symbol and label alter the content key, which lets the redraw through.
  renderBuffs(std::vector<BuffEntry>(buffList_));
}

void HudScreen::setLiveRank(const LiveRankInfo& info) {
  writes().text(lrRank, "#" + std::to_string(info.rank) + "/" + std::to_string(info.total));
  // A best floor of 0 stands for an empty board and shows the "none" text instead of a number.
  writes().text(lrBest, info.bestFloor > 0 ? t("floor") + " " + std::to_string(info.bestFloor) : t("none"));
  writes().text(lrFloor, std::to_string(info.floor));
  writes().text(lrFloorBest,
                info.floorBest ? fmtTime(info.floorBest->time) + " (" + info.floorBest->name + ")" : std::string("—"));
  writes().text(lrFloorTime, fmtTime(info.floorTime));
  if (info.improved) writes().replayClass(liveRank, "flash");
}

void HudScreen::showBossBar(std::string_view name) {
  writes().text(bossName, name);
  writes().cls(bossBarWrap, "hidden", false);
}

void HudScreen::setBossHP(double ratio) {
  // NaN and negative ratios give an empty bar, so damage beyond the boss's last health point does
  // no harm to the width.
  writes().style(bossBar, "width", percent(std::isnan(ratio) ? 0 : std::max(0.0, ratio)));
}

// Measures the layout as it stands at the call. In a window 800 high, a panel at 10 with a height
// of 90 gives 100, while one whose top is at 400 is left out.
double HudScreen::topInset(double viewHeight) const {
  double inset = 0;
  for (platform::Element el : {root, liveRank, buffs}) {
    if (!el) continue;
    const platform::ElementRect r = dom().boundingRect(el);
    // Only the panels that hang from the top (a hidden one has no box): the wide window's
    // buff list stands at the bottom.
    if (r.width <= 0 || r.height <= 0 || r.top >= viewHeight / 2) continue;
    inset = std::max(inset, r.top + r.height);
  }
  return inset;
}

void HudScreen::hideBossBar() { writes().cls(bossBarWrap, "hidden", true); }

// Sets the captions of the live rank panel alone. Texts such as the level or the combo look up
// their words in their own setters, so they change language at the next call.
void HudScreen::applyLanguage() {
  setText(lrRankLabel, t("liveRank"));
  setText(lrRecordLabel, t("record"));
  setText(lrFloorLabel, t("floor"));
  setText(lrTimeLabel, t("chrono"));
}

}  // namespace ui
