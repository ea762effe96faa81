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

}  // namespace ui
