#pragma once
// What every floor objective and the ascension gate share: the game object drives them
// through this interface, once per running frame, and reads `completed` after each update.
#include <optional>
#include <string>
#include <string_view>

#include "arena/Camera.hpp"
#include "platform/Canvas2D.hpp"
#include "ui/HudTypes.hpp"

namespace frame {
class GameManager;
}

namespace objectives {

class FloorObjective {
 public:
  // The game object outlives every objective; the objective reads its members afresh each
  // frame and never keeps one of its lists.
  FloorObjective(frame::GameManager& game, int floor) : game(game), floor(floor) {}
  virtual ~FloorObjective() = default;
  FloorObjective(const FloorObjective&) = delete;
  FloorObjective& operator=(const FloorObjective&) = delete;

  // The catalogue id of the kind ("rift", "boss", ...); empty for the ascension gate.
  virtual std::string_view kindId() const = 0;
  // The gate runs on real time, every other kind on world time; the loop asks, never guesses.
  virtual bool usesRealTime() const { return false; }

  virtual void update(double dt) = 0;
  // World coordinates, camera transform applied; called in every state but the menu.
  virtual void draw(platform::Canvas2D& ctx) = 0;
  // Screen coordinates: arrows towards off-screen targets.
  virtual void drawHUD(platform::Canvas2D& /*ctx*/, const arena::Camera& /*camera*/) {}
  virtual ui::ObjectiveStatus hudStatus() = 0;
  virtual std::optional<std::string> hudText() const { return std::nullopt; }
  // Releases what the objective holds outside itself, before it is replaced.
  virtual void dispose() {}

  // Localised announcement for the floor toast; empty for the gate.
  std::string intro;
  bool completed = false;

 protected:
  frame::GameManager& game;
  int floor;
};

}  // namespace objectives
