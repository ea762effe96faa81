#pragma once
// What is on screen: one layer at a time (the title menu, the running game, or one of the
// screens over it), at most one console over the menu or the pause screen, and the developer
// panel above them all, which stays open whatever opens under it. The navigator
// alone shows and hides the screens' roots, the HUD and its controls, puts the menu's and the
// consoles' state classes, and hands the pad's focus list to the screen that holds it, all
// from one table of (layer, console) rows.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/GameState.hpp"
#include "platform/Dom.hpp"

namespace ui {

class GamepadFocus;

enum class Layer : std::uint8_t { Menu, Hud, Pause, LevelUp, Choice, FloorClear, GameOver, GodPanel };
// The page has room for one console at a time: opening one closes the one open.
enum class Console : std::uint8_t { Help, Options, Leaderboard, Archives };

// The elements the navigator shows and hides, each a screen's root.
enum class Root : std::uint8_t {
  Menu,
  Hud,
  Help,
  Options,
  Leaderboard,
  Archives,
  Pause,
  LevelUp,
  Choice,
  FloorClear,
  GameOver,
  GodPanel,
  Count
};

class Navigator {
 public:
  using Element = platform::Element;
  using RootMask = std::uint32_t;

  // Whether the HUD (or its controls) shows: never, always, or while a run is on (the second
  // power's choice comes before the run, the relic and passage choices during it).
  enum class Hud : std::uint8_t { Off, On, InRun };
  // Whose focus list the pad drives: none, the layer's, or the console's. A row whose focus
  // owner is the one before keeps the list and its place (the leaderboard keeps the menu's).
  enum class Focus : std::uint8_t { None, Layer, Console };

  struct Row {
    Layer layer;
    std::optional<Console> console;
    RootMask roots;
    Hud hud;       // the HUD panel
    Hud controls;  // its touch buttons, pause button and live rank
    Focus focus;
    // Above every layer and console, which stay as they are under it (the developer panel): it
    // holds the pad's list while it is open.
    bool over = false;
  };
  static std::span<const Row> table();
  // The row of (layer, console); null when that console does not open over that layer.
  static const Row* rowOf(Layer layer, std::optional<Console> console);

  Navigator(platform::Dom& dom, GamepadFocus& focus) : dom_(dom), focus_(focus) {}
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  // ---- wiring (the interface object, once its elements are bound) --------------------------
  void setRoot(Root root, Element el) { roots_[static_cast<std::size_t>(root)] = el; }
  void setHudControls(std::vector<Element> controls) { hudControls_ = std::move(controls); }
  // The operation that hands the pad a layer's or a console's list.
  void setFocus(Layer layer, std::function<void()> fill) { layerFocus_[index(layer)] = std::move(fill); }
  void setFocus(Console console, std::function<void()> fill) { consoleFocus_[index(console)] = std::move(fill); }

  // The layer that shows the game in that state.
  static Layer layerOf(core::GameState state);

  // ---- what the game object and the screens ask -------------------------------------------
  // Shows the layer of the game's state, the one writer of those layers: their screens only
  // fill themselves. The choice screen and the developer panel are shown by their own screens.
  void showState(core::GameState state);
  // Shows the layer (a console open closes) and hands the pad its list, even when it already
  // showed; the developer panel opens above whatever shows and keeps the list while open.
  void show(Layer layer);
  // The layer shown, shown again: its screen rebuilt itself in place (the menu's cards).
  void reshow() { show(layer_); }
  // Leaves the layer for the one under it (the running game during a run, else the menu);
  // nothing when it is not shown. The developer panel closes onto what lies under it.
  void hide(Layer layer);
  // Opens the console over the menu or the pause screen; nothing over any other layer.
  void open(Console console);
  void close(Console console);
  // Closes what Escape and the pad's back close: the developer panel on top, else the help or
  // options console; false when none is open.
  bool back();
  // The pad's list again from the screen that holds it (its controls were rebuilt).
  void refocus();

  // The layer shown, whether or not the developer panel lies over it.
  Layer layer() const { return layer_; }
  bool panelOpen() const { return panelOpen_; }
  std::optional<Console> console() const { return console_; }
  bool isOpen(Console console) const { return console_ == console; }
  bool runOn() const { return runOn_; }

 private:
  static constexpr std::size_t index(Layer l) { return static_cast<std::size_t>(l); }
  static constexpr std::size_t index(Console c) { return static_cast<std::size_t>(c); }
  Layer base() const { return runOn_ ? Layer::Hud : Layer::Menu; }
  // Writes the current rows to the page; the focus list only when its owner changed or force.
  void apply(bool forceFocus);
  static const Row& panelRow();
  void emitMenuSection(bool opened) const;

  platform::Dom& dom_;
  GamepadFocus& focus_;
  std::array<Element, static_cast<std::size_t>(Root::Count)> roots_{};
  std::vector<Element> hudControls_;
  std::array<std::function<void()>, 8> layerFocus_;
  std::array<std::function<void()>, 4> consoleFocus_;

  // The page opens on the title menu.
  Layer layer_ = Layer::Menu;
  std::optional<Console> console_;
  bool panelOpen_ = false;
  bool runOn_ = false;
  int focusOwner_ = -1;
};

}  // namespace ui
