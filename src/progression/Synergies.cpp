// The synergy table with its effects, the cards' tag chips and the rings of the active synergies.
#include "progression/Synergies.hpp"

#include <algorithm>

#include "player/ClassKind.hpp"

namespace progression {

namespace {

// Looks up with find because the map is const and a tag not yet picked has no entry; that counts
// as 0.
int countOf(const TagCounts& counts, std::string_view tag) {
  auto it = counts.find(tag);
  return it == counts.end() ? 0 : it->second;
}

// The class synergy of the run's class is this one.
bool classHolds(const UpgradeContext& c, std::string_view synergy) {
  // The run may have no class kind, and a class may have no synergy; both are ruled out before the
  // comparison.
  const player::ClassKind* kind = c.classKind();
  return kind && kind->classSynergy && kind->classSynergy == synergy;
}

using weapons::WeaponKind;

// An effect on the tunables of kind K, as a weapon effect's give.
template <WeaponKind K, void (*F)(weapons::TunablesOf<K>&)>
void onKind(weapons::Tunables& t) {
  // Tunables that do not yield kind K are left unchanged.
  if (auto* k = weapons::tunablesAs<K>(t)) F(*k);
}
// Builds a table entry from one K, so the kind it names and the type its function expects cannot
// disagree. F is a template argument and not a captured value, which lets the result fit the plain
// function pointer in WeaponEffect.
template <WeaponKind K, void (*F)(weapons::TunablesOf<K>&)>
constexpr WeaponEffect effectOn() {
  return {K, &onKind<K, F>};
}

// The range stops at the weapon's own maximum: with 115 and a maximum of 120 it gains 5, not 10.
// The knockback has no such limit.
void brutalMelee(weapons::MeleeTunables& m) {
  m.range = std::min(m.range + 10, m.maxRange);
  m.knockback *= 1.1;
}
// Range and speed grow by the same factor, so the time a shot needs to cover its range stays the
// same.
void tactiquePistol(weapons::PistolTunables& p) {
  p.range *= 1.1;
  p.projectileSpeed *= 1.1;
}
// The tech effects add a whole unit to an integer count, each on the field that its weapon kind
// has.
void techTesla(weapons::TeslaTunables& t) { t.chainTargets += 1; }
void techMines(weapons::MineTunables& m) { m.maxMines += 1; }
void techSaw(weapons::RicochetTunables& r) { r.bounces += 1; }
void techVortex(weapons::VortexMineTunables& v) { v.maxMines += 1; }
// The two factors compound: 1.12 on the radius makes the area about 1.25 times larger, and with
// 1.12 on dps the damage summed over the pool's area grows by about 1.4.
void incendiaireMolotov(weapons::MolotovTunables& m) {
  m.poolRadius *= 1.12;
  m.dps *= 1.12;
}

// Brutal reaches the tank's charge, its melee.
bool chargesWithShield(const UpgradeContext& c) {
  // Serves as playerTakes for the brutal synergy, so a class without the charge is not given
  // brutalCharge.
  const player::ClassKind* kind = c.classKind();
  return kind && kind->shieldCharge;
}
// Multiplies the current values, so earlier upgrades are kept; from the defaults, damage goes from
// 14 to 15.4 and knockback from 48 to 52.8.
void brutalCharge(UpgradeContext& c) {
  auto& p = c.playerTunables();
  p.shieldChargeDamage *= 1.1;
  p.shieldChargeKnockback *= 1.1;
}
// The healing named in the card's text comes from addMaxHp, which in the run's context raises
// current health along with the maximum; a separate heal would count it twice.
void survieBody(UpgradeContext& c) {
  c.addArmor(0.05);
  c.addMaxHp(10);
}
void conductVortex(UpgradeContext& c) { c.playerTunables().vortexConductorEnabled = true; }
void leaveBastions(UpgradeContext& c) { c.playerTunables().mobileBastionEnabled = true; }

struct RingRow {
  const char* id;
  SynergyRing ring;
};

// Built at the first call, since the colours are strings made at run time. It needs a row per
// synergy: a missing one would leave a null id, which getSynergyVisuals cannot compare with a
// string.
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

// clang-format off
const std::array<SynergyDef, SYNERGY_COUNT> SYNERGY_DEFS = {{
    {.id = "brutal3", .iconId = "synergy.brutal3", .tag = "brutal", .label = "BRUTAL", .threshold = 3, .icon = "💥",
     .name = "Synergie Brutal", .desc = "Mêlée : portée +10, recul +10 %",
     .playerEffect = brutalCharge, .playerMark = "brutal3:tank", .playerTakes = chargesWithShield,
     .weaponEffects = {effectOn<WeaponKind::Melee, brutalMelee>()}},
    {.id = "tactique3", .iconId = "synergy.tactique3", .tag = "tactique", .label = "TACTIQUE", .threshold = 3,
     .icon = "🎯", .name = "Synergie Tactique", .desc = "Pistolet : portée +10 %, vitesse projectile +10 %",
     .weaponEffects = {effectOn<WeaponKind::Pistol, tactiquePistol>()}},
    {.id = "tech3", .iconId = "synergy.tech3", .tag = "tech", .label = "TECH", .threshold = 3, .icon = "⚡",
     .name = "Synergie Tech", .desc = "Tesla/mines/scies/vortex : +1 chaîne, mine ou rebond",
     .weaponEffects = {effectOn<WeaponKind::Tesla, techTesla>(), effectOn<WeaponKind::Mines, techMines>(),
                       effectOn<WeaponKind::Ricochet, techSaw>(), effectOn<WeaponKind::VortexMines, techVortex>()}},
    {.id = "survie3", .iconId = "synergy.survie3", .tag = "survie", .label = "SURVIE", .threshold = 3, .icon = "🛡️",
     .name = "Synergie Survie", .desc = "PV max +10, soin +10, armure +5 %",
     .playerEffect = survieBody, .playerMark = "survie3"},
    {.id = "incendiaire2", .iconId = "synergy.incendiaire2", .tag = "incendiaire", .label = "INCENDIAIRE",
     .threshold = 2, .icon = "🔥", .name = "Synergie Incendiaire", .desc = "Molotov : zone +12 %, dégâts +12 %",
     .weaponEffects = {effectOn<WeaponKind::Molotov, incendiaireMolotov>()}},
    {.id = "conductorVortex", .iconId = "synergy.conductorVortex", .tag = nullptr, .label = "CONDUCTEUR",
     .threshold = 0, .icon = "⚡", .name = "Conducteur vortex", .desc = "Tesla : les impacts attirent les ennemis proches.",
     .condition = [](const UpgradeContext& c, const TagCounts&) {
       // Both weapons must be held at the same time; tag counts play no part.
       return classHolds(c, "conductorVortex") && c.holds(WeaponKind::Tesla) && c.holds(WeaponKind::VortexMines);
     },
     .playerEffect = conductVortex, .playerMark = "conductorVortex"},
    {.id = "mobileBastion", .iconId = "synergy.mobileBastion", .tag = nullptr, .label = "BASTION", .threshold = 0,
     .icon = "🛡️", .name = "Bastion mobile", .desc = "Charge réussie : laisse une zone protectrice.",
     .condition = [](const UpgradeContext& c, const TagCounts& counts) {
       // The 3 is written here apart from survie3's threshold, so changing one does not move the
       // other.
       return classHolds(c, "mobileBastion") && countOf(counts, "survie") >= 3;
     },
     .playerEffect = leaveBastions, .playerMark = "mobileBastion"},
}};
// clang-format on

const SynergyDef* findSynergy(std::string_view id) {
  // The id is compared by its text, not by address. The result points into the constant table, so
  // callers may keep it.
  for (const auto& def : SYNERGY_DEFS)
    if (def.id == id) return &def;
  return nullptr;
}

const SynergyDef* synergyForTag(std::string_view tag) {
  // The class synergies have a null tag, which must be tested before the comparison because a
  // string view cannot be made from null. They are therefore not found by tag.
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
  // Capped so a chip does not count past its goal. With a threshold of 3, a count of 2 gives next
  // 3, not active, willComplete true; a count of 4 gives next 3, active, willComplete false.
  p.next = std::min(p.current + 1, p.threshold);
  p.active = p.current >= p.threshold;
  p.willComplete = p.current < p.threshold && p.next >= p.threshold;
  return p;
}

std::vector<SynergyRing> getSynergyVisuals(std::span<const std::string> activeSynergies) {
  std::vector<SynergyRing> rings;
  // Walking the table and not the active ids fixes the order; a repeated id still gives one ring,
  // and an id without a row gives none.
  for (const auto& row : ringTable())
    if (std::find(activeSynergies.begin(), activeSynergies.end(), row.id) != activeSynergies.end())
      rings.push_back(row.ring);
  return rings;
}

}  // namespace progression
