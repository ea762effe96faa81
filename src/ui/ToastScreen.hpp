#pragma once
// The announcements' elements: the toast line and the centre banner of an unlocked synergy.
#include <span>
#include <string>
#include <string_view>

#include "ui/ElementBinding.hpp"

namespace ui {

struct ToastElements {
  using Element = platform::Element;

  Element toast = 0, synergyUnlock = 0, synergyUnlockIcon = 0, synergyUnlockKicker = 0;
  Element synergyUnlockName = 0, synergyUnlockDesc = 0;

  static std::span<const IdBinding<ToastElements>> idBindings();
};

// The longest leading run of characters that are neither letters nor digits, removed.
std::string stripLeadingSymbols(std::string_view text);

}  // namespace ui
