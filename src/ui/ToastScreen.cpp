// The announcements: the toast line and the synergy banner.
#include "ui/ToastScreen.hpp"

#include "platform/Platform.hpp"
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

// The plainest toast, text only, until the announcements bring their own.
void UIManager::showToast(std::string_view text, double durationMs, std::optional<std::string_view>) {
  if (!toasts.toast) return;
  dom_.setTextContent(toasts.toast, text);
  dom_.addClass(toasts.toast, "visible");
  auto& timers = platform::current().timers;
  if (toastTimer) timers.clearTimeout(*toastTimer);
  toastTimer = timers.setTimeout(durationMs, [this] {
    toastTimer.reset();
    dom_.removeClass(toasts.toast, "visible");
  });
}

void UIManager::showSynergyUnlock(std::string_view, std::string_view, std::string_view, std::string_view) {
  // the announcements fill this
}

}  // namespace ui
