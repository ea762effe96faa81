// The HUD: its elements and the operations that keep it in step with the run.
#include "ui/HudScreen.hpp"

#include "player/Powers.hpp"
#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = HudElements;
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
      {&E::powerABtn, ".power-icon", &E::powerABtnIcon},
      {&E::powerEBtn, ".power-icon", &E::powerEBtnIcon},
  };
  return TABLE;
}

void UIManager::setHP(double, double) {
  // the HUD fills this
}

void UIManager::handleBuffsClick(Element) {
  // the HUD fills this
}

void UIManager::setXP(double, double, int, bool) {
  // the HUD fills this
}

void UIManager::setTimer(double) {
  // the HUD fills this
}

void UIManager::setFloor(int, std::optional<std::string_view>) {
  // the HUD fills this
}

void UIManager::setCombo(int, double) {
  // the HUD fills this
}

void UIManager::setDashCooldown(bool) {
  // the HUD fills this
}

void UIManager::setDashMode(std::string_view) {
  // the HUD fills this
}

void UIManager::setPowerCharges(const PowerChargeInfo&) {
  // the HUD fills this
}

void UIManager::setEquippedPower(const player::PowerDef* power) {
  if (!power || !hud.powerEBtnIcon) return;
  dom_.setInnerHtml(hud.powerEBtnIcon, iconHtml(power->iconId, power->icon, "game-picto--power"));
}

void UIManager::renderBuffs(const std::vector<BuffEntry>&) {
  // the HUD fills this
}

void UIManager::showBossBar(std::string_view) {
  // the HUD fills this
}

void UIManager::setBossHP(double) {
  // the HUD fills this
}

void UIManager::hideBossBar() {
  // the HUD fills this
}

void UIManager::setContract(const records::DisplayedContract*, int, bool) {
  // the HUD fills this
}

void UIManager::setLiveRank(const LiveRankInfo&) {
  // the live rank panel fills this
}

}  // namespace ui
