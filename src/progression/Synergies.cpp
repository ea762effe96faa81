// The synergy table, the cards' tag chips and the rings of the active synergies.
#include "progression/Synergies.hpp"

#include <algorithm>

#include "player/ClassKind.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace progression {

namespace {

int countOf(const TagCounts& counts, std::string_view tag) {
  auto it = counts.find(tag);
  return it == counts.end() ? 0 : it->second;
}

// The class synergy of the run's class is this one.
bool classHolds(const UpgradeContext& c, std::string_view synergy) {
  const player::ClassKind* kind = player::findClassKind(c.classId);
  return kind && kind->classSynergy && kind->classSynergy == synergy;
}

bool holdsTeslaAndVortexMines(const UpgradeContext& c) {
  return c.weapons && weapons::findWeapon<weapons::TeslaWeapon>(*c.weapons) &&
         weapons::findWeapon<weapons::VortexMineWeapon>(*c.weapons);
}

struct RingRow {
  const char* id;
  SynergyRing ring;
};

const std::array<RingRow, SYNERGY_COUNT>& ringTable() {
  static const std::array<RingRow, SYNERGY_COUNT> TABLE = {{
      {"brutal3", {"#ff8a43", 24, -1.8}},
      {"tactique3", {"#ffd166", 29, 1.25}},
      {"tech3", {"#8e7dff", 34, -0.9}},
      {"survie3", {"#5ce1e6", 39, 0.55}},
      {"incendiaire2", {"#ff4d3d", 31, 1.65}},
      {"conductorVortex", {"#8df7ff", 44, -1.35}},
      {"mobileBastion", {"#a3e1ff", 49, 0.75}},
  }};
  return TABLE;
}

}  // namespace

const std::array<SynergyDef, SYNERGY_COUNT> SYNERGY_DEFS = {{
    {"brutal3", "synergy.brutal3", "brutal", "BRUTAL", 3, "💥", "Synergie Brutal", "Mêlée : portée +10, recul +10 %"},
    {"tactique3", "synergy.tactique3", "tactique", "TACTIQUE", 3, "🎯", "Synergie Tactique",
     "Pistolet : portée +10 %, vitesse projectile +10 %"},
    {"tech3", "synergy.tech3", "tech", "TECH", 3, "⚡", "Synergie Tech",
     "Tesla/mines/scies/vortex : +1 chaîne, mine ou rebond"},
    {"survie3", "synergy.survie3", "survie", "SURVIE", 3, "🛡️", "Synergie Survie",
     "PV max +10, soin +10, armure +5 %"},
    {"incendiaire2", "synergy.incendiaire2", "incendiaire", "INCENDIAIRE", 2, "🔥", "Synergie Incendiaire",
     "Molotov : zone +12 %, dégâts +12 %"},
    {"conductorVortex", "synergy.conductorVortex", nullptr, "CONDUCTEUR", 0, "⚡", "Conducteur vortex",
     "Tesla : les impacts attirent les ennemis proches.",
     [](const UpgradeContext& c, const TagCounts&) {
       return classHolds(c, "conductorVortex") && holdsTeslaAndVortexMines(c);
     }},
    {"mobileBastion", "synergy.mobileBastion", nullptr, "BASTION", 0, "🛡️", "Bastion mobile",
     "Charge réussie : laisse une zone protectrice.",
     [](const UpgradeContext& c, const TagCounts& counts) {
       return classHolds(c, "mobileBastion") && countOf(counts, "survie") >= 3;
     }},
}};

const SynergyDef* findSynergy(std::string_view id) {
  for (const auto& def : SYNERGY_DEFS)
    if (def.id == id) return &def;
  return nullptr;
}

const SynergyDef* synergyForTag(std::string_view tag) {
  for (const auto& def : SYNERGY_DEFS)
    if (def.tag && def.tag == tag) return &def;
  return nullptr;
}

TagProgress tagProgress(std::string_view tag, const TagCounts& counts) {
  TagProgress p;
  p.tag = std::string(tag);
  p.current = countOf(counts, tag);
  if (const SynergyDef* def = synergyForTag(tag)) {
    p.label = def->label;
    p.threshold = def->threshold;
  }
  p.next = std::min(p.current + 1, p.threshold);
  p.active = p.current >= p.threshold;
  p.willComplete = p.current < p.threshold && p.next >= p.threshold;
  return p;
}

std::vector<SynergyRing> getSynergyVisuals(std::span<const std::string> activeSynergies) {
  std::vector<SynergyRing> rings;
  for (const auto& row : ringTable())
    if (std::find(activeSynergies.begin(), activeSynergies.end(), row.id) != activeSynergies.end())
      rings.push_back(row.ring);
  return rings;
}

}  // namespace progression
