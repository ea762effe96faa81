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

struct DevPanelElements {
  using Element = platform::Element;

  Element panel = 0, objCards = 0, closeBtn = 0;

  static std::span<const IdBinding<DevPanelElements>> idBindings();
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

class PauseScreen;
class ToastScreen;
class MenuScreen;

// The developer panel and the title menu's developer toggle.
class DevPanelScreen : public DevPanelElements, private ScreenBase {
 public:
  DevPanelScreen(ScreenShell& shell, const DevModeHooks& devMode, const MenuScreen& menu, PauseScreen& pause,
                 ToastScreen& toasts)
      : ScreenBase(shell), devMode_(devMode), menu_(menu), pause_(pause), toasts_(toasts) {}
  void show(const GodPanelConfig& config, const GodPanelHandlers& handlers);
  void hide();
  // Hidden without touching the pad's list (the game over screen takes it).
  void close();
  bool isShowing() const;
  // The title menu's developer toggle: shown while the mode is available; a click switches it
  // and calls rebuildMenu.
  void renderToggle(std::function<void()> rebuildMenu);

 private:
  const DevModeHooks& devMode_;
  const MenuScreen& menu_;
  PauseScreen& pause_;
  ToastScreen& toasts_;
  BuiltElements cards_;
  platform::ListenerId toggleListener_ = 0;
};

}  // namespace ui
