#include "ui/Navigator.hpp"

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "ui/GamepadFocus.hpp"

namespace ui {

namespace {
constexpr Navigator::RootMask bit(Root r) { return Navigator::RootMask{1} << static_cast<unsigned>(r); }
template <class... R>
constexpr Navigator::RootMask roots(R... r) {
  return (Navigator::RootMask{0} | ... | bit(r));
}

using Hud = Navigator::Hud;
using Focus = Navigator::Focus;
using Row = Navigator::Row;

// Every state the page can be in. The HUD lies under the overlays, so the screens of a run
// keep it; the consoles opened from the pause screen take its place, those of the menu lie
// over it (the menu carries the console's class). The developer panel's row lies above any
// other row: opening a layer under it leaves it open.
constexpr Row TABLE[] = {
    {Layer::Menu, std::nullopt, roots(Root::Menu), Hud::Off, Hud::Off, Focus::Layer},
    {Layer::Menu, Console::Help, roots(Root::Menu, Root::Help), Hud::Off, Hud::Off, Focus::Console},
    {Layer::Menu, Console::Options, roots(Root::Menu, Root::Options), Hud::Off, Hud::Off, Focus::Console},
    {Layer::Menu, Console::Leaderboard, roots(Root::Menu, Root::Leaderboard), Hud::Off, Hud::Off, Focus::Layer},
    {Layer::Menu, Console::Archives, roots(Root::Menu, Root::Archives), Hud::Off, Hud::Off, Focus::Console},
    {Layer::Hud, std::nullopt, roots(), Hud::On, Hud::On, Focus::None},
    {Layer::Pause, std::nullopt, roots(Root::Pause), Hud::On, Hud::On, Focus::Layer},
    {Layer::Pause, Console::Help, roots(Root::Help), Hud::On, Hud::On, Focus::Console},
    {Layer::Pause, Console::Options, roots(Root::Options), Hud::On, Hud::On, Focus::Console},
    {Layer::LevelUp, std::nullopt, roots(Root::LevelUp), Hud::On, Hud::On, Focus::Layer},
    {Layer::Choice, std::nullopt, roots(Root::Choice), Hud::InRun, Hud::InRun, Focus::Layer},
    {Layer::FloorClear, std::nullopt, roots(Root::FloorClear), Hud::On, Hud::On, Focus::None},
    {Layer::GameOver, std::nullopt, roots(Root::GameOver), Hud::On, Hud::On, Focus::Layer},
    {Layer::GodPanel, std::nullopt, roots(Root::GodPanel), Hud::On, Hud::On, Focus::Layer, true},
};

struct ConsoleLook {
  Root root;
  std::string_view menuClass;  // on the menu while it is open there
  bool context;                // carries menu-context or pause-context
};
constexpr ConsoleLook CONSOLES[] = {
    {Root::Help, "help-open", true},
    {Root::Options, "options-open", true},
    {Root::Leaderboard, "leaderboard-open", false},
    {Root::Archives, "archives-open", false},
};

constexpr int CONSOLE_OWNER = 16;  // focus owners: layers from 0, consoles from here

// The layer of each game state, in the order of the states.
constexpr Layer STATE_LAYERS[] = {Layer::Menu,    Layer::Hud,        Layer::Pause,
                                  Layer::LevelUp, Layer::FloorClear, Layer::GameOver};
static_assert(std::size(STATE_LAYERS) == std::size(core::GAME_STATES), "one layer per game state");
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(core::GAME_STATES); ++i)
        if (static_cast<std::size_t>(core::GAME_STATES[i]) != i) return false;
      return true;
    }(),
    "the states in their order");
}  // namespace

std::span<const Navigator::Row> Navigator::table() { return TABLE; }

const Navigator::Row* Navigator::rowOf(Layer layer, std::optional<Console> console) {
  for (const Row& row : TABLE)
    if (row.layer == layer && row.console == console) return &row;
  return nullptr;
}

Layer Navigator::layerOf(core::GameState state) { return STATE_LAYERS[static_cast<std::size_t>(state)]; }

void Navigator::showState(core::GameState state) { show(layerOf(state)); }

void Navigator::show(Layer layer) {
  if (layer == Layer::GodPanel) {
    panelOpen_ = true;
    apply(true);
    return;
  }
  // The choice screen opens before a run (the second power) and during it; every other
  // layer but the menu belongs to a run.
  if (layer != Layer::Choice) runOn_ = layer != Layer::Menu;
  console_.reset();
  layer_ = layer;
  // Under the developer panel the layer waits for the pad's list until the panel closes.
  apply(!panelOpen_);
}

void Navigator::hide(Layer layer) {
  if (layer == Layer::GodPanel) {
    if (!panelOpen_) return;
    panelOpen_ = false;
    apply(false);
    return;
  }
  // The menu and the running game lie under every other layer: they are left, not hidden.
  if (layer == Layer::Menu || layer == Layer::Hud || layer_ != layer) return;
  layer_ = base();
  console_.reset();
  apply(false);
}

void Navigator::open(Console console) {
  if (!rowOf(layer_, console)) return;
  console_ = console;
  apply(false);
  if (layer_ == Layer::Menu) emitMenuSection(true);
}

void Navigator::close(Console console) {
  if (console_ != console) return;
  console_.reset();
  apply(false);
  if (layer_ == Layer::Menu) emitMenuSection(false);
}

bool Navigator::back() {
  // What lies on top closes first; the drawers close only by their own buttons.
  if (panelOpen_) {
    hide(Layer::GodPanel);
    return true;
  }
  if (console_ == Console::Help || console_ == Console::Options) {
    close(*console_);
    return true;
  }
  return false;
}

void Navigator::refocus() {
  if (focusOwner_ < 0) return;
  const std::function<void()>& fill =
      focusOwner_ >= CONSOLE_OWNER ? consoleFocus_[focusOwner_ - CONSOLE_OWNER] : layerFocus_[focusOwner_];
  if (fill) fill();
  else focus_.clear();
}

const Navigator::Row& Navigator::panelRow() { return *rowOf(Layer::GodPanel, std::nullopt); }

void Navigator::apply(bool forceFocus) {
  const Row* row = rowOf(layer_, console_);
  if (!row) return;
  auto on = [this](Hud h) { return h == Hud::On || (h == Hud::InRun && runOn_); };

  // The developer panel lies over the state shown, which it leaves as it is.
  RootMask mask = row->roots | (panelOpen_ ? panelRow().roots : 0);
  if (on(row->hud)) mask |= bit(Root::Hud);
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]) dom_.toggleClass(roots_[i], "hidden", !(mask & bit(static_cast<Root>(i))));
  const bool controls = on(row->controls);
  for (Element el : hudControls_)
    if (el) dom_.toggleClass(el, "hidden", !controls);

  const Element menu = roots_[static_cast<std::size_t>(Root::Menu)];
  for (std::size_t i = 0; i < std::size(CONSOLES); ++i) {
    const ConsoleLook& look = CONSOLES[i];
    const bool open = console_ == static_cast<Console>(i);
    if (menu) dom_.toggleClass(menu, look.menuClass, open && layer_ == Layer::Menu);
    const Element el = roots_[static_cast<std::size_t>(look.root)];
    if (!look.context || !el) continue;
    dom_.toggleClass(el, "menu-context", open && layer_ == Layer::Menu);
    dom_.toggleClass(el, "pause-context", open && layer_ == Layer::Pause);
  }

  int owner = -1;
  if (panelOpen_) owner = static_cast<int>(index(Layer::GodPanel));
  else if (row->focus == Focus::Layer) owner = static_cast<int>(index(layer_));
  else if (row->focus == Focus::Console && console_) owner = CONSOLE_OWNER + static_cast<int>(index(*console_));
  if (!forceFocus && owner == focusOwner_) return;
  focusOwner_ = owner;
  if (owner < 0) focus_.clear();
  else refocus();
}

void Navigator::emitMenuSection(bool opened) const {
  core::events.emit(core::ev::MenuSection{opened ? "archive" : "main"});
}

}  // namespace ui
