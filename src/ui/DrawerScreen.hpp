#pragma once
// The menu's drawers: the leaderboard and the archives.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct DrawerElements {
  using Element = platform::Element;

  Element lbPanel = 0, archivesPanel = 0;

  static std::span<const IdBinding<DrawerElements>> idBindings();
};

}  // namespace ui
