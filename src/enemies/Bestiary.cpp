#include "enemies/Bestiary.hpp"

#include <algorithm>

namespace enemies {

double enemyWeight(const EnemyDef& def, double effectiveTime, int floor) {
  if (floor < def.appearsFloor) return 0;
  if (def.appearsAt <= 0 || effectiveTime <= def.appearsAt) return 0;
  const double ramp = def.ramp > 0 ? def.ramp : 240;
  return std::min((effectiveTime - def.appearsAt) / ramp, 1.0) * def.maxWeight;
}

namespace {
template <std::size_t N>
const EnemyDef* findIn(const EnemyDef (&table)[N], std::string_view id) {
  for (const auto& def : table)
    if (id == def.id) return &def;
  return nullptr;
}
}  // namespace

const EnemyDef* findStandardDef(std::string_view id) { return findIn(BESTIARY, id); }
const EnemyDef* findEliteDef(std::string_view id) { return findIn(ELITE_BESTIARY, id); }

const EnemyDef* findEnemyDef(std::string_view id) {
  if (const EnemyDef* def = findStandardDef(id)) return def;
  return findEliteDef(id);
}

}  // namespace enemies
