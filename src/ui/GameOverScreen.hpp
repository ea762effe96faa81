#pragma once
// The game over screen's elements.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ui/ElementBinding.hpp"
#include "ui/HudTypes.hpp"
#include "ui/ScreenShell.hpp"

namespace records {
struct RankPosition;
}  // namespace records

namespace ui {

struct GameOverElements {
  using Element = platform::Element;
  using E = GameOverElements;

  Element screen = 0, title = 0, body = 0, runStats = 0, deathLeaderboard = 0, restartBtn = 0;

  static std::span<const IdBinding<GameOverElements>> idBindings();
  static std::span<const SelectorBinding<GameOverElements>> selectorBindings();
};

// The game over screen: the run's statistics and the leaderboard console.
class GameOverScreen : public GameOverElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  GameOverScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // Builds the leaderboard console into the container on its first tab, the run of that
  // date marked (UIManager wires the menu drawer's).
  std::function<void(Element container, std::optional<double> highlightDate)> renderBoard;

  // Fills it, in the game-over state (Navigator::showState shows it).
  void show(const GameOverInfo& info);
  void focusButton() { setGamepadItems({restartBtn}, 0); }
  void setGlobalRank(const records::RankPosition& position);
  // The title's key: a death and a run given up read differently.
  const std::string& titleKey() const { return titleKey_; }

 private:
  std::string titleKey_ = "gameover";
};

}  // namespace ui
