#pragma once
// The HUD's elements: health and experience, floor, timer and contract, dash and power buttons,
// buffs, combo, the live rank panel and the boss bar.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ElementBinding.hpp"
#include "ui/HudTypes.hpp"
#include "ui/ScreenShell.hpp"

namespace player {
struct PowerDef;
}  // namespace player
namespace records {
struct DisplayedContract;
}  // namespace records

namespace ui {

struct HudElements {
  using Element = platform::Element;
  using E = HudElements;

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

// The HUD, kept in step with the run every frame: it writes only what changed.
class HudScreen : public HudElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  HudScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}

  void setHP(double hp, double maxHp);
  void setXP(double current, double required, int level, bool fullHealthBonus = false);
  void setTimer(double seconds);
  void setFloor(int floor, std::optional<std::string_view> sectorName = std::nullopt);
  // None hides the contract line.
  void setContract(const records::DisplayedContract* contract, int progress = 0, bool complete = false);
  // A status record, or (setObjectiveText) the objective's plain text.
  void setObjective(const objectives::ObjectiveStatus& status, const objectives::FloorRuleStatus* modifier = nullptr,
                    std::optional<std::string_view> objectiveIconId = std::nullopt);
  void setObjectiveText(std::string_view text);
  void setCombo(int combo, double mult);
  void setPowerCharges(const PowerChargeInfo& info);
  void setDashMode(DashMode mode = DashMode::Dash);
  void setDashCooldown(bool onCooldown);
  void setEquippedPower(const player::PowerDef* power);
  void renderBuffs(const std::vector<BuffEntry>& list);
  // A click on the buff list: only one inside its summary button expands or collapses it.
  void handleBuffsClick(Element target);
  void setLiveRank(const LiveRankInfo& info);
  void showBossBar(std::string_view name);
  void setBossHP(double ratio);
  void hideBossBar();
  // The lowest bottom edge among the HUD block, the live rank panel and the buff list, counting
  // those shown in the upper half of a window `viewHeight` high; 0 while none shows.
  double topInset(double viewHeight) const;
  static std::string fmtTime(double seconds);

 private:
  std::vector<BuffEntry> buffList_;
  bool buffsExpanded_ = false;
  int lastCombo_ = 0;
  std::optional<double> lastHP_;
  // What the objective panel and the buff list last showed.
  std::string objectiveKey_;
  Element objectiveBar_ = 0;
  Element objectiveDetail_ = 0;  // the plain look's detail, written apart from the markup
  std::string buffContentKey_;
  std::vector<std::string> poppedBuffs_;
};

}  // namespace ui
