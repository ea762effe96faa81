#include "objectives/ObjectiveDefs.hpp"

#include <cmath>
#include <utility>

namespace objectives {

KindPool nonBossObjectives() {
  KindPool pool{};
  for (int i = 0; i < NON_BOSS_KIND_COUNT; ++i) pool[i] = &OBJECTIVE_DEFS[i];
  return pool;
}

const ObjectiveDef* findObjectiveDef(std::string_view id) {
  for (const ObjectiveDef& def : OBJECTIVE_DEFS) {
    if (def.id == id) return &def;
  }
  return nullptr;
}

double seededRandom(double seed) {
  const double x = std::sin(seed) * 43758.5453;
  return x - std::floor(x);
}

KindPool shuffledPool(int cycle) {
  KindPool pool = nonBossObjectives();
  for (int i = NON_BOSS_KIND_COUNT - 1; i >= 1; --i) {
    const double r = seededRandom(double(cycle) * 97.13 + double(i) * 13.37);
    const int j = int(std::floor(r * (i + 1)));
    std::swap(pool[i], pool[j]);
  }
  return pool;
}

std::unique_ptr<FloorObjective> pickObjective(FloorContext& context, int floor) {
  if (floor % 3 == 0) return makeBossObjective(context, floor);
  const int nonBoss = floor - floor / 3;
  const int slot = nonBoss - 1;
  const KindPool pool = shuffledPool(slot / NON_BOSS_KIND_COUNT);
  return pool[slot % NON_BOSS_KIND_COUNT]->make(context, floor);
}

}  // namespace objectives
