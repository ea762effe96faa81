#pragma once
// The game over screen's elements.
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

  Element screen = 0, title = 0, runStats = 0, deathLeaderboard = 0, restartBtn = 0;

  static std::span<const IdBinding<GameOverElements>> idBindings();
  static std::span<const SelectorBinding<GameOverElements>> selectorBindings();
};

class ChoiceScreen;
class LevelUpScreen;
class DevPanelScreen;
class DrawerScreen;

// The game over screen: the run's statistics and the leaderboard console.
class GameOverScreen : public GameOverElements, private ScreenBase {
 public:
  struct Neighbours {
    ChoiceScreen& choice;
    LevelUpScreen& levelUp;
    DevPanelScreen& devPanel;
    DrawerScreen& drawers;
  };
  GameOverScreen(ScreenShell& shell, const UnlockStore& unlockStore, const Neighbours& neighbours)
      : ScreenBase(shell), unlockStore_(unlockStore), nb_(neighbours) {}
  void show(const GameOverInfo& info);
  void hide();
  void setGlobalRank(const records::RankPosition& position);
  // The title's key: a death and a run given up read differently.
  const std::string& titleKey() const { return titleKey_; }

 private:
  void showOwnRow();
  const UnlockStore& unlockStore_;
  Neighbours nb_;
  std::string titleKey_ = "gameover";
};

}  // namespace ui
