#pragma once
// The catalogue of objective kinds and the floor's choice among them.
#include <array>
#include <memory>
#include <string_view>

#include "objectives/FloorObjective.hpp"

namespace objectives {

using ObjectiveFactory = std::unique_ptr<FloorObjective> (*)(FloorContext& context, int floor);

struct ObjectiveDef {
  std::string_view id;
  std::string_view iconId;
  std::string_view name;  // French fallback of objective.<id>.name
  std::string_view icon;
  ObjectiveFactory make;
};

// One factory per kind, each defined beside its kind.
std::unique_ptr<FloorObjective> makeRiftObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeRelayObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeZoneObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeWordObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeEscortObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeMirrorObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeInvertedObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeHazardZonesObjective(FloorContext& context, int floor);
std::unique_ptr<FloorObjective> makeBossObjective(FloorContext& context, int floor);

inline constexpr int OBJECTIVE_KIND_COUNT = 9;
inline constexpr int NON_BOSS_KIND_COUNT = 8;

inline const std::array<ObjectiveDef, OBJECTIVE_KIND_COUNT> OBJECTIVE_DEFS = {{
    {"rift", "objective.rift", "Failles", "🌀", &makeRiftObjective},
    {"relay", "objective.relay", "Relais", "◈", &makeRelayObjective},
    {"zone", "objective.zone", "Zone sûre", "⭕", &makeZoneObjective},
    {"word", "objective.word", "Mot à épeler", "🔤", &makeWordObjective},
    {"escort", "objective.escort", "Escorte", "🤝", &makeEscortObjective},
    {"mirror", "objective.mirror", "Reflet", "👻", &makeMirrorObjective},
    {"inverted", "objective.inverted", "Inversées", "🔄", &makeInvertedObjective},
    {"hazard", "objective.hazard", "Vagues", "💥", &makeHazardZonesObjective},
    {"boss", "objective.boss", "Boss", "☠️", &makeBossObjective},
}};

// The eight kinds without the boss, in the catalogue's order, as rows of OBJECTIVE_DEFS.
using KindPool = std::array<const ObjectiveDef*, NON_BOSS_KIND_COUNT>;
KindPool nonBossObjectives();

// The row of a kind id; null for an unknown id (and for the gate's empty id).
const ObjectiveDef* findObjectiveDef(std::string_view id);

// x - floor(x) with x = sin(seed) * 43758.5453.
double seededRandom(double seed);
// The eight kinds in the order of that cycle (a Fisher-Yates shuffle on seededRandom).
KindPool shuffledPool(int cycle);
// The floor's objective: the boss on every third floor, else the cycle's kind; no run draw.
std::unique_ptr<FloorObjective> pickObjective(FloorContext& context, int floor);

}  // namespace objectives
