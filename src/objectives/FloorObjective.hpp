#pragma once
// What every floor objective and the ascension gate share: the floor drives them
// through this interface, once per running frame, and reads `completed` after each update.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arena/Camera.hpp"
#include "core/BossType.hpp"
#include "objectives/FloorContext.hpp"
#include "objectives/ObjectiveStatus.hpp"
#include "platform/Canvas2D.hpp"

namespace objectives {

// Where an objective writes what a scripted player may read of it (the developer scene): named
// numbers, flags and texts, and small records of numbers such as a point and its radius.
class SceneWriter {
 public:
  virtual ~SceneWriter() = default;
  virtual void number(std::string_view key, double value) = 0;
  virtual void flag(std::string_view key, bool value) = 0;
  virtual void text(std::string_view key, std::string_view value) = 0;
  virtual void record(std::string_view key, std::initializer_list<std::pair<std::string_view, double>> fields) = 0;
};

class FloorObjective {
 public:
  // The floor outlives every objective it runs.
  FloorObjective(FloorContext& context, int floor) : context(context), floor(floor) {}
  virtual ~FloorObjective() = default;
  FloorObjective(const FloorObjective&) = delete;
  FloorObjective& operator=(const FloorObjective&) = delete;

  // The catalogue id of the kind ("rift", "boss", ...); empty for the ascension gate.
  virtual std::string_view kindId() const = 0;
  // The gate runs on real time, every other kind on world time; the loop asks, never guesses.
  virtual bool usesRealTime() const { return false; }
  // The ascension gate, whose completion ends the floor rather than opening a gate.
  virtual bool isGate() const { return false; }
  // The type of the boss this objective has brought in; none for the other kinds.
  virtual std::optional<core::BossType> bossType() const { return std::nullopt; }
  // What a player sees of the task on screen, for the developer scene; the kind's id and
  // completion are written by the caller.
  virtual void describe(SceneWriter& /*out*/) const {}

  virtual void update(double dt) = 0;
  // World coordinates, camera transform applied; called in every state but the menu.
  virtual void draw(platform::Canvas2D& ctx) = 0;
  // Screen coordinates: arrows towards off-screen targets.
  virtual void drawHUD(platform::Canvas2D& /*ctx*/, const arena::Camera& /*camera*/) {}
  virtual ObjectiveStatus hudStatus() = 0;
  virtual std::optional<std::string> hudText() const { return std::nullopt; }
  // Releases what the objective holds outside itself, before it is replaced.
  virtual void dispose() {}

  // Localised announcement for the floor toast; empty for the gate.
  std::string intro;
  bool completed = false;

 protected:
  FloorContext& context;
  int floor;
};

}  // namespace objectives
