// The game over screen.
#include "ui/GameOverScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = GameOverElements;
}  // namespace

std::span<const IdBinding<GameOverElements>> GameOverElements::idBindings() {
  static const IdBinding<GameOverElements> table[] = {
      {"gameover-screen", &E::screen},
      {"run-stats", &E::runStats},
      {"death-leaderboard", &E::deathLeaderboard},
      {"restart-btn", &E::restartBtn},
  };
  return table;
}

std::span<const SelectorBinding<GameOverElements>> GameOverElements::selectorBindings() {
  static const SelectorBinding<GameOverElements> table[] = {
      {&E::screen, "h2", &E::title},
  };
  return table;
}

void UIManager::hideGameOver() {
  // the game over screen fills this
}

}  // namespace ui
