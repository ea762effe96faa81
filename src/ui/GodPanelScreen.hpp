#pragma once
// The developer panel's elements.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct GodPanelElements {
  using Element = platform::Element;
  using E = GodPanelElements;

  Element panel = 0, objCards = 0, closeBtn = 0;
  // the title menu's developer toggle
  Element godToggleBtn = 0;

  static std::span<const IdBinding<GodPanelElements>> idBindings();
};

struct GodObjectiveRow {
  std::string id, iconId, name, icon, cls;
};
struct GodEnemyRow {
  std::string id, name, role, icon;
};
struct GodPanelConfig {
  std::vector<GodObjectiveRow> objectives;
  std::vector<GodEnemyRow> enemies;
  std::optional<std::string> forcedEnemyId;
};
struct GodPanelHandlers {
  std::function<void(const std::string& cls)> onObjective;
  std::function<void(const std::string& enemyId)> onSpawnEnemy;
  std::function<void(std::optional<std::string> enemyId)> onForceEnemy;
  std::function<void()> onTestSynergy;
};
// The developer mode as the game object reports it (off until it is wired).
struct DevModeHooks {
  std::function<bool()> available, enabled, toggle;
};

// The developer panel and the title menu's developer toggle.
class GodPanelScreen : public GodPanelElements, private ScreenBase {
 public:
  GodPanelScreen(ScreenShell& shell, Navigator& nav, const DevModeHooks& devMode)
      : ScreenBase(shell, nav), devMode_(devMode) {}
  // Over the running game or the pause screen; it stays open over whatever opens under it (a
  // level-up, the pause, a floor clear), which the pad goes back to when it closes.
  void show(const GodPanelConfig& config, const GodPanelHandlers& handlers);
  void hide() { nav().hide(Layer::GodPanel); }
  bool isShowing() const { return nav().panelOpen(); }
  // The pad's list of its buttons, the close button last.
  void focusButtons() { setGamepadItems(buttons_, 0); }
  // The title menu's developer toggle: shown while the mode is available; a click switches it
  // and calls rebuildMenu.
  void renderToggle(std::function<void()> rebuildMenu);

 private:
  const DevModeHooks& devMode_;
  BuiltElements cards_;
  std::vector<Element> buttons_;
  platform::ListenerId toggleListener_ = 0;
};

}  // namespace ui
