#pragma once
// The announcements' elements: the toast line and the centre banner of an unlocked synergy.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Timers.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/HudTypes.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct ToastElements {
  using Element = platform::Element;
  using E = ToastElements;

  Element toast = 0, synergyUnlock = 0, synergyUnlockIcon = 0, synergyUnlockKicker = 0;
  Element synergyUnlockName = 0, synergyUnlockDesc = 0;

  static std::span<const IdBinding<ToastElements>> idBindings();
};

// The toast line and the centre banner (boss arrival, synergy, ascension gate): a new one
// replaces the one showing at once.
class ToastScreen : public ToastElements, private ScreenBase {
 public:
  ToastScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  void show(std::string_view text, double durationMs = 2200, std::optional<std::string_view> iconId = std::nullopt);
  void showSynergyUnlock(std::string_view icon, std::string_view iconId, std::string_view name, std::string_view desc);
  void showBossArrival(const BossArrivalInfo& info);
  void showAscensionGate(double timeLimit);

 private:
  std::optional<platform::TimerId> toastTimer_;
  std::optional<platform::TimerId> bannerTimer_;
};

}  // namespace ui
