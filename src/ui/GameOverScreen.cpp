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
  if (gameOver.screen) dom_.addClass(gameOver.screen, "hidden");
}

void UIManager::showGameOver(const GameOverInfo& info) {
  // The plain lines until the game over screen comes: title, floor and rank, records.
  if (!gameOver.screen) return;
  if (gameOver.title) setText(gameOver.title, t("gameover"));
  if (gameOver.runStats) {
    for (Element old : dom_.querySelectorAll(gameOver.runStats, "div")) {
      dom_.removeElement(old);
      dom_.release(old);
    }
    auto line = [this](const std::string& text) {
      Element el = dom_.createElement("div");
      dom_.setTextContent(el, text);
      dom_.appendChild(gameOver.runStats, el);
      dom_.release(el);
    };
    line(t("runFloor") + " : " + std::to_string(info.floor) + " · " + t("runRank") + " : " +
         (info.rank ? "#" + std::to_string(*info.rank) : std::string("—")));
    for (const auto& r : info.records) line(r);
    if (info.unrankedReason) line(*info.unrankedReason);
  }
  dom_.removeClass(gameOver.screen, "hidden");
}

void UIManager::setGlobalRank(const records::RankPosition& position) {
  if (!gameOver.screen || !gameOver.runStats || dom_.hasClass(gameOver.screen, "hidden")) return;
  Element el = dom_.createElement("div");
  dom_.addClass(el, "fragments-earned");
  dom_.setTextContent(el, t("globalRank", {{"rank", position.rank}, {"total", position.total}}));
  dom_.appendChild(gameOver.runStats, el);
  dom_.release(el);
}

}  // namespace ui
