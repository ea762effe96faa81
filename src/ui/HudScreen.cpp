// The HUD: its elements and the operations that keep it in step with the run.
#include "ui/HudScreen.hpp"

#include <algorithm>
#include <cmath>

#include "core/JsSemantics.hpp"
#include "i18n/I18n.hpp"
#include "platform/Platform.hpp"
#include "player/Powers.hpp"
#include "records/Contracts.hpp"
#include "ui/HudInset.hpp"
#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = HudElements;
using platform::SafeHtml;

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
  static const SelectorBinding<HudElements> TABLE[] = {
      {&E::root, "#hp-bar-wrap", &E::hpBarWrap},
      {&E::powerABtn, ".power-icon", &E::powerABtnIcon},
      {&E::powerEBtn, ".power-icon", &E::powerEBtnIcon},
  };
  return TABLE;
}

std::string UIManager::fmtTime(double seconds) {
  double s = std::isnan(seconds) ? 0 : std::max(0.0, std::floor(seconds));
  long long whole = static_cast<long long>(s);
  long long secs = whole % 60;
  return std::to_string(whole / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

void UIManager::setHP(double hp, double maxHp) {
  // A maximum of 0 or less shows an empty bar rather than a division by zero.
  const double ratio = maxHp > 0 ? clamp01(hp / maxHp) : 0;
  writes_.style(hud.hpBar, "width", percent(ratio));
  writes_.text(hud.hpLabel, num(std::ceil(hp)) + " / " + num(maxHp));
  writes_.cls(hud.hpBarWrap, "low", ratio <= 0.3);
  if (lastHP && hp < *lastHP) writes_.replayClass(hud.hpBarWrap, "hit");
  lastHP = hp;
}

void UIManager::setXP(double current, double required, int level, bool fullHealthBonus) {
  // A requirement of 0 or less shows a full bar.
  const double ratio = required > 0 ? clamp01(current / required) : 1;
  writes_.style(hud.xpBar, "width", percent(ratio));
  std::string label = t("level", {{"level", level}});
  if (fullHealthBonus) label += " · " + t("fullHealthXp");
  writes_.text(hud.levelLabel, label);
  writes_.cls(hud.levelLabel, "xp-bonus", fullHealthBonus);
}

void UIManager::setTimer(double seconds) { writes_.text(hud.timerLabel, fmtTime(seconds)); }

void UIManager::setFloor(int floor, std::optional<std::string_view> sectorName) {
  std::string label = t("floorLabel", {{"floor", floor}});
  if (sectorName) label += " · " + std::string(*sectorName);
  writes_.text(hud.floorLabel, label);
}

void UIManager::setContract(const records::DisplayedContract* contract, int progress, bool complete) {
  if (!contract) {
    writes_.cls(hud.contractLabel, "hidden", true);
    return;
  }
  writes_.cls(hud.contractLabel, "hidden", false);
  const auto& def = contract->def;
  std::string name = i18n::t("contract." + std::string(def.id) + ".name", {}, contract->name);
  std::string count = std::to_string(std::min(progress, def.target)) + "/" + std::to_string(def.target);
  SafeHtml line = iconHtml(def.iconId, def.icon, "game-picto--inline") +
                  SafeHtml::fill(" {} · {} {}{}", {i18n::t("contract.label"), name, count, complete ? " ✓" : ""});
  writes_.html(hud.contractLabel, line);
  writes_.cls(hud.contractLabel, "complete", complete);
}

void UIManager::setObjectiveText(std::string_view text) {
  writes_.cls(hud.objectiveLabel, "danger", false);
  writes_.cls(hud.objectiveLabel, "word-objective", false);
  writes_.cls(hud.objectiveLabel, "ascension-objective", false);
  if (writes_.text(hud.objectiveLabel, text)) {
    objectiveKey_.clear();
    if (objectiveBar_) dom_.release(objectiveBar_);
    writes_.forget(objectiveBar_);
    objectiveBar_ = 0;
  }
}

void UIManager::setObjective(const objectives::ObjectiveStatus& status, const objectives::FloorRuleStatus* modifier,
                             std::optional<std::string_view> objectiveIconId) {
  const double p = clamp01(status.progress.value_or(0));
  const bool word = status.type == "word";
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
    for (const auto& letter : status.letters)
      tiles += letter.collected ? SafeHtml::fill("<span class=\"word-tile collected\">{}</span>", {letter.ch})
                                : SafeHtml::literal("<span class=\"word-tile pending\"></span>");
    markup = SafeHtml::fill("<div class=\"objective-main word-main\">{}{}{}</div>", {picture, kicker, title}) +
             SafeHtml::fill("<div class=\"word-board\" aria-label=\"{}\">{}</div>", {status.detail, tiles}) + track +
             rule;
  } else if (gate) {
    const double left = std::max(0.0, std::ceil(*status.countdown));
    markup = SafeHtml::fill(
                 "<div class=\"objective-main ascension-main\">{}<div class=\"ascension-copy\">{}{}"
                 "<span class=\"objective-detail\">{}</span></div>"
                 "<div class=\"objective-countdown\" aria-label=\"{}\"><strong>{}</strong><small>s</small></div></div>",
                 {picture, kicker, title, status.detail, status.detail, num(left)}) +
             track + rule;
  } else {
    markup = SafeHtml::fill(
                 "<div class=\"objective-main\">{}{}{}<span class=\"objective-separator\">·</span>"
                 "<span class=\"objective-detail\">{}</span></div>",
                 {picture, kicker, title, status.detail}) +
             track + rule;
  }

  writes_.cls(hud.objectiveLabel, "danger", status.danger);
  writes_.cls(hud.objectiveLabel, "word-objective", word);
  writes_.cls(hud.objectiveLabel, "ascension-objective", gate);
  if (markup.str() != objectiveKey_ || !objectiveBar_) {
    writes_.html(hud.objectiveLabel, markup);
    objectiveKey_ = markup.str();
    if (objectiveBar_) {
      dom_.release(objectiveBar_);
      writes_.forget(objectiveBar_);
    }
    objectiveBar_ = findIn(hud.objectiveLabel, ".objective-progress-bar");
  }
  writes_.style(objectiveBar_, "width", percent(p));
}

void UIManager::setCombo(int combo, double mult) {
  if (combo < 3) {
    writes_.cls(hud.comboLabel, "hidden", true);
    lastCombo = combo;
    return;
  }
  writes_.cls(hud.comboLabel, "hidden", false);
  writes_.text(hud.comboLabel, t("combo", {{"combo", combo}, {"bonus", core::js::round((mult - 1) * 100)}}));
  if (combo > lastCombo) writes_.replayClass(hud.comboLabel, "pop");
  lastCombo = combo;
}

void UIManager::setPowerCharges(const PowerChargeInfo& info) {
  writes_.style(hud.powerABar, "width",
                percent(std::isnan(info.aRatio) ? 0 : std::max(0.0, std::min(info.aRatio, 1.0))));
  writes_.style(hud.powerEBar, "width",
                percent(std::isnan(info.eRatio) ? 0 : std::max(0.0, std::min(info.eRatio, 1.0))));
  writes_.cls(hud.powerASlot, "ready", info.aReady);
  writes_.cls(hud.powerABtn, "ready", info.aReady);
  writes_.cls(hud.powerESlot, "ready", info.eReady);
  writes_.cls(hud.powerEBtn, "ready", info.eReady);
}

void UIManager::setDashMode(std::string_view mode) {
  if (mode == "charge") {
    writes_.text(hud.dashBtn, t("charge"));
    writes_.cls(hud.dashBtn, "charge", true);
  } else {
    writes_.html(hud.dashBtn, SafeHtml::fill("{}<span class=\"cost\">-2 XP</span>", {t("dash")}));
    writes_.cls(hud.dashBtn, "charge", false);
  }
}

void UIManager::setDashCooldown(bool onCooldown) { writes_.cls(hud.dashBtn, "cooldown", onCooldown); }

void UIManager::setEquippedPower(const player::PowerDef* power) {
  if (!power) return;
  writes_.html(hud.powerEBtnIcon, iconHtml(power->iconId, power->icon, "game-picto--power"));
}

void UIManager::renderBuffs(const std::vector<BuffEntry>& list) {
  buffList = list;
  if (list.empty()) poppedBuffs_.clear();  // a new run: its first picks pop again
  const bool compact = dom_.matchMedia("(max-width: 620px) and (pointer: coarse)");

  // The short list: the new entries in order, then the last ones that are not new.
  std::vector<const BuffEntry*> shortList;
  for (const auto& e : list)
    if (e.isNew && shortList.size() < 3) shortList.push_back(&e);
  const std::size_t fresh = shortList.size();
  if (fresh < 3) {
    std::vector<const BuffEntry*> old;
    for (const auto& e : list)
      if (!e.isNew) old.push_back(&e);
    std::size_t take = std::min(old.size(), 3 - fresh);
    for (std::size_t i = old.size() - take; i < old.size(); ++i) shortList.push_back(old[i]);
  }
  std::vector<const BuffEntry*> visible;
  if (compact && !buffsExpanded) visible = shortList;
  else
    for (const auto& e : list) visible.push_back(&e);
  const std::size_t hiddenCount = list.size() - visible.size();

  writes_.cls(hud.buffs, "compact", compact);
  writes_.cls(hud.buffs, "expanded", compact && buffsExpanded);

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
    if (compact && list.size() > 3) {
      std::string label =
          buffsExpanded ? t("buffsLess") : t("buffsMore", {{"count", static_cast<double>(hiddenCount)}});
      std::string symbol = buffsExpanded ? "−" : "+" + std::to_string(hiddenCount);
      out += SafeHtml::fill(
          "<button class=\"buff-summary\" type=\"button\" aria-expanded=\"{}\" aria-label=\"{}\">{}</button>",
          {buffsExpanded ? "true" : "false", label, symbol});
    }
    return out;
  };
  std::string content = build(false).str();
  if (content == buffContentKey_) return;
  buffContentKey_ = content;
  writes_.html(hud.buffs, build(true));
}

void UIManager::handleBuffsClick(Element target) {
  if (!hud.buffs || !target) return;
  bool inside = false;
  for (Element btn : dom_.querySelectorAll(hud.buffs, ".buff-summary")) {
    inside = inside || dom_.contains(btn, target);
    if (btn != target) dom_.release(btn);
  }
  if (!inside) return;
  buffsExpanded = !buffsExpanded;
  renderBuffs(std::vector<BuffEntry>(buffList));
}

void UIManager::setLiveRank(const LiveRankInfo& info) {
  writes_.text(hud.lrRank, "#" + std::to_string(info.rank) + "/" + std::to_string(info.total));
  writes_.text(hud.lrBest, info.bestFloor > 0 ? t("floor") + " " + std::to_string(info.bestFloor) : t("none"));
  writes_.text(hud.lrFloor, std::to_string(info.floor));
  writes_.text(hud.lrFloorBest,
               info.floorBest ? fmtTime(info.floorBest->time) + " (" + info.floorBest->name + ")" : std::string("—"));
  writes_.text(hud.lrFloorTime, fmtTime(info.floorTime));
  if (info.improved) writes_.replayClass(hud.liveRank, "flash");
}

void UIManager::showBossBar(std::string_view name) {
  writes_.text(hud.bossName, name);
  writes_.cls(hud.bossBarWrap, "hidden", false);
}

void UIManager::setBossHP(double ratio) {
  writes_.style(hud.bossBar, "width", percent(std::isnan(ratio) ? 0 : std::max(0.0, ratio)));
}

double hudTopInset(UIManager& ui, double viewHeight) {
  auto& dom = platform::current().dom;
  double inset = 0;
  for (platform::Element el : {ui.hud.root, ui.hud.liveRank, ui.hud.buffs}) {
    if (!el) continue;
    const platform::ElementRect r = dom.boundingRect(el);
    // Only the panels that hang from the top (a hidden one has no box): the wide window's
    // buff list stands at the bottom.
    if (r.width <= 0 || r.height <= 0 || r.top >= viewHeight / 2) continue;
    inset = std::max(inset, r.top + r.height);
  }
  return inset;
}

void UIManager::hideBossBar() { writes_.cls(hud.bossBarWrap, "hidden", true); }

}  // namespace ui
