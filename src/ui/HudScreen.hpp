#pragma once
// The HUD's elements: health and experience, floor, timer and contract, dash and power buttons,
// buffs, combo, the live rank panel and the boss bar.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct HudElements {
  using Element = platform::Element;

  Element root = 0, hpBarWrap = 0, hpBar = 0, hpLabel = 0, xpBar = 0, levelLabel = 0, timerLabel = 0, floorLabel = 0;
  Element objectiveLabel = 0, contractLabel = 0, dashBtn = 0, buffs = 0;
  Element powerABtn = 0, powerEBtn = 0, powerASlot = 0, powerESlot = 0, powerABar = 0, powerEBar = 0;
  Element powerABtnIcon = 0, powerEBtnIcon = 0, comboLabel = 0, pauseBtn = 0;
  // live rank
  Element liveRank = 0, lrRank = 0, lrRankLabel = 0, lrBest = 0, lrRecordLabel = 0, lrFloor = 0;
  Element lrFloorLabel = 0, lrFloorBest = 0, lrFloorTime = 0, lrTimeLabel = 0;
  // boss bar
  Element bossBarWrap = 0, bossBar = 0, bossName = 0;

  static std::span<const IdBinding<HudElements>> idBindings();
  static std::span<const SelectorBinding<HudElements>> selectorBindings();
};

}  // namespace ui
