// Screen operations that the shell already calls (fixed wiring, language pass) but whose
// screens are not built yet. Each moves to its screen's own file when that screen lands;
// until then they do nothing, so the shell runs on its own.
#include "ui/UIManager.hpp"

namespace ui {

void UIManager::setHP(double, double) {}
void UIManager::hideGodPanel() {}
void UIManager::showHelp(std::string_view) {}
void UIManager::hideHelp() {}
void UIManager::renderHelp() {}
void UIManager::showOptions(std::string_view) {}
void UIManager::hideOptions() {}
void UIManager::renderOptions() {}
void UIManager::toggleFullscreen() {}
void UIManager::confirmResetSave() {}
void UIManager::toggleArchives() {}
void UIManager::toggleLeaderboard() {}
void UIManager::startSelectedClass() {}
void UIManager::renderSelectedClass() {}
void UIManager::renderPlayerProfileName() {}
void UIManager::renderDailySummary() {}
void UIManager::refreshLeague() {}
void UIManager::toggleDailyPopover() {}
void UIManager::closeDailyPopoverOutside(Element) {}
void UIManager::handleBuffsClick(Element) {}
std::size_t UIManager::jukeboxAvailableCount() const { return 3; }

// Operations the game object calls; each screen's issue gives them their behaviour.
void UIManager::bindJukebox(audio::MusicManager&) {}
void UIManager::showMenu(std::span<const player::ClassDef>,
                         std::function<void(std::string_view, std::string_view)>) {}
void UIManager::hideMenu() {}
void UIManager::showPause() {}
void UIManager::hidePause() {}
void UIManager::setXP(double, double, int, bool) {}
void UIManager::setTimer(double) {}
void UIManager::setFloor(int, std::optional<std::string_view>) {}
void UIManager::setCombo(int, double) {}
void UIManager::setDashCooldown(bool) {}
void UIManager::setDashMode(std::string_view) {}
void UIManager::setPowerCharges(const PowerChargeInfo&) {}
void UIManager::renderBuffs(const std::vector<BuffEntry>&) {}
void UIManager::showToast(std::string_view, double, std::optional<std::string_view>) {}
void UIManager::showSynergyUnlock(std::string_view, std::string_view, std::string_view, std::string_view) {}
void UIManager::showBossBar(std::string_view) {}
void UIManager::setBossHP(double) {}
void UIManager::hideBossBar() {}
void UIManager::hideGameOver() {}
void UIManager::hideFloorClear() {}
void UIManager::hideLevelUp() {}
void UIManager::hidePowerSelect() {}
void UIManager::setContract(const records::DisplayedContract*, int, bool) {}
void UIManager::showFloorClear(int, bool, bool) {}
void UIManager::showRiskChoice(const std::vector<RiskChoice>&, std::function<void(const RiskChoice&)>) {}

}  // namespace ui
