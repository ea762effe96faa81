// The announcements: the toast line and the synergy banner.
#include "ui/ToastScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = ToastElements;
}  // namespace

std::span<const IdBinding<ToastElements>> ToastElements::idBindings() {
  static const IdBinding<ToastElements> TABLE[] = {
      {"toast", &E::toast},
      {"synergy-unlock", &E::synergyUnlock},
      {"synergy-unlock-icon", &E::synergyUnlockIcon},
      {"synergy-unlock-kicker", &E::synergyUnlockKicker},
      {"synergy-unlock-name", &E::synergyUnlockName},
      {"synergy-unlock-desc", &E::synergyUnlockDesc},
  };
  return TABLE;
}

void UIManager::showToast(std::string_view, double, std::optional<std::string_view>) {
  // the announcements fill this
}

void UIManager::showSynergyUnlock(std::string_view, std::string_view, std::string_view, std::string_view) {
  // the announcements fill this
}

}  // namespace ui
