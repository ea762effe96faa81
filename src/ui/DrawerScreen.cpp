// The menu's drawers: the leaderboard and the archives.
#include "ui/DrawerScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = DrawerElements;
}  // namespace

std::span<const IdBinding<DrawerElements>> DrawerElements::idBindings() {
  static const IdBinding<DrawerElements> TABLE[] = {
      {"lb-panel", &E::lbPanel},
      {"archives-panel", &E::archivesPanel},
  };
  return TABLE;
}

void UIManager::toggleArchives() {
  // the drawers fills this
}

void UIManager::toggleLeaderboard() {
  // the drawers fills this
}

}  // namespace ui
