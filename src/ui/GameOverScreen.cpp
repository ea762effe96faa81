// The game over screen.
#include "ui/GameOverScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = GameOverElements;
}  // namespace

std::span<const IdBinding<GameOverElements>> GameOverElements::idBindings() {
  static const IdBinding<GameOverElements> TABLE[] = {
      {"gameover-screen", &E::screen},
      {"run-stats", &E::runStats},
      {"death-leaderboard", &E::deathLeaderboard},
      {"restart-btn", &E::restartBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<GameOverElements>> GameOverElements::selectorBindings() {
  static const SelectorBinding<GameOverElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
  };
  return TABLE;
}

void UIManager::hideGameOver() {
  // the game over screen fills this
}

}  // namespace ui
