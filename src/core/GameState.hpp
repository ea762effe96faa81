#pragma once
// Where the game stands; the frame updates the world in the running state alone. The game
// object holds it, and the interface shows the screen of each state from it.
#include <cstdint>
#include <string_view>

namespace core {

enum class GameState : std::uint8_t { Menu, Running, Paused, LevelUp, FloorClear, GameOver };

inline constexpr GameState GAME_STATES[] = {
    GameState::Menu,    GameState::Running,    GameState::Paused,
    GameState::LevelUp, GameState::FloorClear, GameState::GameOver,
};

// The state as the developer hook prints it ("menu", "running", "levelup", ...).
constexpr std::string_view gameStateName(GameState state) {
  switch (state) {
    case GameState::Menu: return "menu";
    case GameState::Running: return "running";
    case GameState::Paused: return "paused";
    case GameState::LevelUp: return "levelup";
    case GameState::FloorClear: return "floorclear";
    case GameState::GameOver: return "gameover";
  }
  return "";
}

}  // namespace core
